// The product's setup through the real binaries: the build's output folder is the
// installation set, "-pri -s" installs it into Program Files, the installed program installs
// a keyboard, and the uninstall entry it wrote removes everything again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/run_program.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/x_session.h"
#include "tests/support/ztx_writer.h"

namespace zt {
namespace {

namespace fs = std::filesystem;

class ProductSetupEndToEnd : public testing::Test {
 protected:
  test::ProgramResult Run(std::vector<std::string> argv, int timeout = 90) {
    return test::RunProgram(argv, env_, timeout);
  }
  std::string Export(const std::string& key) {
    return Run({test::ProductBinary("ztreg"), "export", key}).out;
  }
  void Import(const std::string& text) {
    const std::string reg = machine_.Scratch("fixture.reg");
    test::WriteHostFile(reg, text);
    ASSERT_EQ(Run({test::ProductBinary("ztreg"), "import", reg}).exitCode, 0);
  }

  test::ScopedPlatform machine_;
  const std::string prefix_ = machine_.Root() + "/prefix";
  const std::map<std::string, std::string> env_ = {{"ZENTYP_PREFIX", prefix_},
                                                   {"XDG_RUNTIME_DIR", machine_.Root() + "/run"},
                                                   {"DISPLAY", ""},
                                                   {"WAYLAND_DISPLAY", ""},
                                                   {"ZENTYP_WINVER", ""},
                                                   {"ZENTYP_RIGHTS", ""}};
  const fs::path folder_ = prefix_ + "/drive_c/Program Files/Quenderwick/Zentyp";
};

TEST_F(ProductSetupEndToEnd, InstallsUsesAndUninstallsTheProduct) {
  auto setup = Run({test::ProductBinary("ztshell"), "-pri", "-s"});
  ASSERT_EQ(setup.exitCode, 0) << setup.err;
  for (const char* name : {"ztshell.exe", "zentyp.exe", "zentyp32.dll", "zentyp.chm",
                           "zlicence.htm", "ztuninst.bin", "zthelp", "ztinput", "zt60inst.log"})
    EXPECT_TRUE(fs::exists(folder_ / name)) << name;
  const std::string machine = Export("HKLM\\Software");
  EXPECT_NE(machine.find("\"root path\"=\"C:\\\\Program Files\\\\Quenderwick\\\\Zentyp\\\\\""),
            std::string::npos)
      << machine;
  // Quoted: split by the rules of a Windows command line it names the installed program.
  const std::string uninstall =
      "\"UninstallString\"=\"\\\"C:\\\\Program Files\\\\Quenderwick\\\\Zentyp\\\\ztshell.exe\\\" "
      "-pru\"";
  EXPECT_NE(machine.find(uninstall), std::string::npos) << machine;
  const std::string classes = Export("HKCR\\Zentyp.File.Package\\Shell\\open\\Command");
  EXPECT_NE(classes.find("@=\"\\\"C:\\\\Program Files\\\\Quenderwick\\\\Zentyp\\\\ztshell.exe\\\" "
                         "-i \\\"%1\\\"\""),
            std::string::npos)
      << classes;
  EXPECT_TRUE(fs::exists(prefix_ + "/drive_c/Documents and Settings/All Users/Start Menu/Programs/"
                                   "Quenderwick Zentyp/Uninstall Zentyp.lnk"));

  // The installed program, not the build's, installs a keyboard.
  const std::string keyboard = machine_.Scratch("Greek.ztx");
  test::WriteHostFile(keyboard,
                      test::ZtxWriter().Texts("Greek", "(c) Test", "").LanguageID(0x0408).Build());
  auto install = Run({(folder_ / "ztshell.exe").string(), "-i", keyboard, "-s"});
  EXPECT_EQ(install.exitCode, 0) << install.err;
  EXPECT_NE(Export("HKLM\\Software\\Quenderwick\\Zentyp\\6.0\\Installed Keyboards").find("Greek"),
            std::string::npos);

  // The uninstall entry's command with "-s" leaves nothing of the product or the keyboard.
  auto removal = Run({(folder_ / "ztshell.exe").string(), "-pru", "-s"});
  EXPECT_EQ(removal.exitCode, 0) << removal.err;
  for (int i = 0; i < 300 && fs::exists(folder_); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(folder_));
  const std::string after = Export("HKLM");
  EXPECT_EQ(after.find("Quenderwick"), std::string::npos) << after;
  // The keyboard's own Windows layout goes with it; the machine's Greek layouts stay.
  for (const char* left : {"Greek.ztx", "zentyp32.dll"})
    EXPECT_EQ(after.find(left), std::string::npos) << left;
  for (const auto& entry : fs::recursive_directory_iterator(prefix_ + "/drive_c")) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name.find("Greek") == std::string::npos && name != "Quenderwick Zentyp" &&
                name != "ztuninst.exe")
        << entry.path();
  }
}

// A 5.0 installation: the setup installs into its folder and carries its all-users
// keyboards over.
TEST_F(ProductSetupEndToEnd, ASilentSetupOver50InstallsIntoItsFolderAndMigratesIt) {
  Import(
      "REGEDIT4\r\n\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Quenderwick\\Zentyp\\5.0]\r\n"
      "\"root path\"=\"C:\\\\Zentyp50\\\\\"\r\n\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Quenderwick\\Zentyp\\5.0\\Installed Keyboards\\Greek]\r\n"
      "\"zentyp file\"=\"C:\\\\Zentyp50\\\\Greek.ztx\"\r\n");
  auto setup = Run({test::ProductBinary("ztshell"), "-pri", "-s"});
  ASSERT_EQ(setup.exitCode, 0) << setup.err;
  EXPECT_TRUE(fs::exists(prefix_ + "/drive_c/Zentyp50/ztshell.exe"));
  EXPECT_FALSE(fs::exists(folder_));
  const std::string product = Export("HKLM\\Software\\Quenderwick\\Zentyp");
  EXPECT_NE(product.find("\"root path\"=\"C:\\\\Zentyp50\\\\\""), std::string::npos) << product;
  EXPECT_NE(product.find("6.0\\Installed Keyboards\\Greek]"), std::string::npos) << product;
}

// A setup that stops ends the run with 1: here its folder names no drive.
TEST_F(ProductSetupEndToEnd, ASilentSetupThatStopsFails) {
  Import(
      "REGEDIT4\r\n\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Quenderwick\\Zentyp\\6.0]\r\n"
      "\"root path\"=\"Zentyp\\\\\"\r\n");
  auto setup = Run({test::ProductBinary("ztshell"), "-pri", "-s"});
  EXPECT_EQ(setup.exitCode, 1);
  EXPECT_NE(setup.err.find("You must specify a valid directory name."), std::string::npos)
      << setup.err;
}

// The wizard as a desktop user meets it under a window manager: centred on the screen and
// focused; Escape asks first, in a question that belongs to the wizard and
// takes the focus; the wizard stays when the question is cancelled and ends with nothing
// installed when it is confirmed.
TEST_F(ProductSetupEndToEnd, TheWizardOpensCentredAndAsksBeforeItIsLeft) {
  std::string missing;
  if (!test::XSession::Available(true, &missing)) GTEST_SKIP() << "needs " << missing;
  test::XSession x;
  std::map<std::string, std::string> env = env_;
  env.erase("DISPLAY");
  env.erase("WAYLAND_DISPLAY");
  const std::string err = machine_.Scratch("wizard.err");
  test::WriteHostFile(err, "");
  pid_t setup = x.Start({test::ProductBinary("ztshell"), "-pri"}, env, err);
  const XID wizard = x.WaitForWindow({.name = "Install Quenderwick Zentyp"}, "the setup wizard");
  x.WaitUntil([&] { return x.FocusedWindow() == wizard; }, "the wizard to have the focus");
  EXPECT_TRUE(x.Within(2, [&] { return x.FrameCentredOnScreen(wizard); }))
      << test::ToString(x.FrameGeometry(wizard));

  for (const char* answer : {"Escape", "Return"}) {
    SCOPED_TRACE(answer);
    x.Xdotool({"key", "Escape"});
    const XID question = x.WaitForWindow({.transientFor = wizard},
                                         "the question \"Are you sure you want to exit Setup?\"");
    x.WaitUntil([&] { return x.FocusedWindow() == question; }, "the question to have the focus");
    x.Xdotool({"key", answer});
    x.WaitUntil([&] { return x.FindWindows({.transientFor = wizard}).empty(); },
                "the question to close");
  }
  EXPECT_EQ(x.Wait(setup, 5), 1) << test::ReadHostFile(err);
  EXPECT_FALSE(fs::exists(folder_));
}

}  // namespace
}  // namespace zt
