// The product uninstall through the real binaries: an installed copy of the program run
// with its "UninstallString" switches leaves nothing of the product once the clean-up
// program has ended.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/run_program.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

namespace fs = std::filesystem;

// The product as the setup leaves it in the prefix's "C:\Program Files\Quenderwick\Zentyp":
// its files and its all-users records.
fs::path InstallProduct(test::ScopedPlatform& machine,
                        const std::map<std::string, std::string>& env) {
  const fs::path folder = env.at("ZENTYP_PREFIX") + "/drive_c/Program Files/Quenderwick/Zentyp";
  fs::create_directories(folder);
  // The files the setup copies: links of the build are copied as the files they name.
  for (const char* name :
       {"ztshell.exe", "zentyp.exe", "zentyp32.dll", "ztuninst.bin", "zentyp.chm", "zlicence.htm"})
    fs::copy_file(fs::canonical(test::ProductBinary(name)), folder / name);
  const std::string reg = machine.Scratch("product.reg");
  test::WriteHostFile(reg,
                      "REGEDIT4\r\n\r\n"
                      "[HKEY_LOCAL_MACHINE\\Software\\Quenderwick\\Zentyp\\6.0]\r\n"
                      "\"root path\"=\"C:\\\\Program Files\\\\Quenderwick\\\\Zentyp\\\\\"\r\n\r\n"
                      "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
                      "\\Quenderwick Zentyp 6.0]\r\n"
                      "\"UninstallString\"=\"\\\"C:\\\\Program Files\\\\Quenderwick\\\\Zentyp\\\\"
                      "ztshell.exe\\\" -pru\"\r\n");
  EXPECT_EQ(test::RunProgram({test::ProductBinary("ztreg"), "import", reg}, env).exitCode, 0);
  return folder;
}

std::map<std::string, std::string> Env(test::ScopedPlatform& machine, const char* rights) {
  return {{"ZENTYP_PREFIX", machine.Root() + "/prefix"},
          {"XDG_RUNTIME_DIR", machine.Root() + "/run"},
          {"DISPLAY", ""},
          {"WAYLAND_DISPLAY", ""},
          {"ZENTYP_WINVER", ""},
          {"ZENTYP_RIGHTS", rights}};
}

TEST(ProductUninstallEndToEnd, TheInstalledProgramAndTheCleanupProgramLeaveNothing) {
  test::ScopedPlatform machine;
  const std::map<std::string, std::string> env = Env(machine, "");
  const std::string prefix = env.at("ZENTYP_PREFIX");
  const fs::path folder = InstallProduct(machine, env);

  auto result = test::RunProgram({(folder / "ztshell.exe").string(), "-pru", "-s"}, env, 90);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The clean-up program waits for the uninstalling program to end, then removes the rest.
  for (int i = 0; i < 300 && fs::exists(folder); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(folder)) << result.err;
  EXPECT_FALSE(fs::exists(folder.parent_path())) << "its empty parent goes too";
  std::string product =
      test::RunProgram({test::ProductBinary("ztreg"), "export", "HKLM\\Software"}, env).out;
  EXPECT_EQ(product.find("Quenderwick"), std::string::npos) << product;
  bool cleanupLeft = false;
  for (const auto& entry : fs::recursive_directory_iterator(prefix + "/drive_c"))
    if (entry.path().filename() == "ztuninst.exe") cleanupLeft = true;
  EXPECT_FALSE(cleanupLeft);
}

// A normal user is refused with status 1 before anything is removed.
TEST(ProductUninstallEndToEnd, ANormalUserIsRefused) {
  test::ScopedPlatform machine;
  const std::map<std::string, std::string> env = Env(machine, "user");
  const fs::path folder = InstallProduct(machine, env);
  const auto before =
      test::RunProgram({test::ProductBinary("ztreg"), "export", "HKLM\\Software"}, env).out;
  auto result = test::RunProgram({(folder / "ztshell.exe").string(), "-pru", "-s"}, env, 90);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("You must be an administrator to uninstall Zentyp."), std::string::npos)
      << result.err;
  EXPECT_EQ(test::RunProgram({test::ProductBinary("ztreg"), "export", "HKLM\\Software"}, env).out,
            before);
  for (const char* name : {"ztshell.exe", "zentyp.exe", "zentyp32.dll", "ztuninst.bin"})
    EXPECT_TRUE(fs::exists(folder / name)) << name;
}

TEST(CleanupProgram, RemovesTheFilesAndTheirEmptyFoldersAsksForTheRestartAndGoesItself) {
  test::ScopedPlatform machine;
  const std::string prefix = machine.Root() + "/prefix";
  const fs::path folder = prefix + "/drive_c/Apps/Vendor/Product";
  fs::create_directories(folder);
  // Only prog.exe is made. The command below also names lpng.dll, which does not exist, and the
  // run must still exit with 0.
  test::WriteHostFile((folder / "prog.exe").string(), "x");
  // Run from a copy: it deletes the file it runs from.
  const fs::path self = machine.Scratch("ztuninst.exe");
  fs::copy_file(fs::canonical(test::ProductBinary("ztuninst.bin")), self);
  auto result = test::RunProgram({self.string(), "-R", "C:\\Apps\\Vendor\\Product\\prog.exe",
                                  "C:\\Apps\\Vendor\\Product\\lpng.dll"},
                                 {{"ZENTYP_PREFIX", prefix},
                                  {"XDG_RUNTIME_DIR", machine.Root() + "/run"},
                                  {"DISPLAY", ""},
                                  {"WAYLAND_DISPLAY", ""}});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // Product, Vendor and Apps each become empty in turn, so finding the topmost one gone proves
  // that the removal climbed all three levels.
  EXPECT_FALSE(fs::exists(prefix + "/drive_c/Apps")) << "the emptied parents go too";
  EXPECT_NE(result.err.find("Some files were in use"), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(self));

  // copy_file refuses to overwrite, so this second copy works only because the first run deleted
  // itself.
  fs::copy_file(fs::canonical(test::ProductBinary("ztuninst.bin")), self);
  result = test::RunProgram({self.string(), "only-one"}, {{"ZENTYP_PREFIX", prefix}});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("Usage: ztuninst"), std::string::npos);
}

// A normal user may neither delete the product's files nor schedule them for the restart: each
// is named, it stays, no restart is asked for, and the run fails.
TEST(CleanupProgram, AFileItCannotScheduleIsNamedAndFailsTheRun) {
  test::ScopedPlatform machine;
  const std::string prefix = machine.Root() + "/prefix";
  const fs::path folder = prefix + "/drive_c/Program Files/Vendor";
  fs::create_directories(folder);
  test::WriteHostFile((folder / "prog.exe").string(), "x");
  const fs::path self = machine.Scratch("ztuninst.exe");
  fs::copy_file(fs::canonical(test::ProductBinary("ztuninst.bin")), self);
  auto result = test::RunProgram(
      {self.string(), "C:\\Program Files\\Vendor\\prog.exe", "C:\\Program Files\\Vendor\\lpng.dll"},
      {{"ZENTYP_PREFIX", prefix},
       {"ZENTYP_RIGHTS", "user"},
       {"XDG_RUNTIME_DIR", machine.Root() + "/run"},
       {"DISPLAY", ""},
       {"WAYLAND_DISPLAY", ""}});
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_NE(result.err.find("'C:\\Program Files\\Vendor\\prog.exe' is in use and could not be "
                            "scheduled for deletion"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(result.err.find("Some files were in use"), std::string::npos) << result.err;
  EXPECT_TRUE(fs::exists(folder / "prog.exe"));
}

}  // namespace
}  // namespace zt
