// The real program on a temporary prefix, read back with ztreg.
#include <gtest/gtest.h>

#include "tests/support/run_program.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

class ZtshellTest : public testing::Test {
 protected:
  test::ProgramResult Run(const std::string& binary, std::vector<std::string> args) {
    args.insert(args.begin(), test::ProductBinary(binary));
    return test::RunProgram(args, {{"ZENTYP_PREFIX", machine_.Root() + "/prefix"},
                                   {"XDG_RUNTIME_DIR", machine_.Root() + "/run"},
                                   {"DISPLAY", ""},
                                   {"WAYLAND_DISPLAY", ""},
                                   {"ZENTYP_WINVER", ""},
                                   {"ZENTYP_RIGHTS", ""}});
  }
  std::string ProductKey() {
    return Run("ztreg", {"export", "HKLM\\Software\\Quenderwick\\Zentyp\\6.0"}).out;
  }

  test::ScopedPlatform machine_;
};

TEST_F(ZtshellTest, RegisterRunRecordsTheProductFolder) {
  EXPECT_EQ(ProductKey().find("root path"), std::string::npos) << "a fresh prefix has no product";
  auto result = Run("ztshell", {"-ra"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  std::string folder = "Z:" + std::string(ZT_PRODUCT_DIR) + "/";
  std::string escaped;
  for (char c : folder)
    escaped += c == '/' ? std::string("\\\\") : std::string(1, c);
  EXPECT_NE(ProductKey().find("\"root path\"=\"" + escaped + "\""), std::string::npos)
      << ProductKey();
}

TEST_F(ZtshellTest, ABadSwitchOpensTheUsagePageOfTheHelp) {
  ASSERT_EQ(Run("ztshell", {"-ra"}).exitCode, 0);
  auto result = Run("ztshell", {"-nonsense"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // Without a display the help viewer prints the page it was asked for.
  EXPECT_NE(result.out.find("-pri"), std::string::npos) << result.out << result.err;
}

TEST_F(ZtshellTest, MigrateOnlyCarriesTheUsers50SettingsOver) {
  const std::string reg = machine_.Scratch("zentyp50.reg");
  test::WriteHostFile(reg,
                      "REGEDIT4\r\n\r\n"
                      "[HKEY_CURRENT_USER\\Software\\Quenderwick\\Zentyp\\5.0]\r\n"
                      "\"simulate altgr\"=dword:00000001\r\n\r\n"
                      "[HKEY_CURRENT_USER\\Software\\Quenderwick\\Zentyp\\5.0\\Installed "
                      "Keyboards\\Greek]\r\n"
                      "\"zentyp file\"=\"C:\\\\Zentyp50\\\\Greek.ztx\"\r\n"
                      "\"zentyp id\"=\"3\"\r\n");
  ASSERT_EQ(Run("ztreg", {"import", reg}).exitCode, 0);
  auto result = Run("ztshell", {"-m"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  std::string user = Run("ztreg", {"export", "HKCU\\Software\\Quenderwick\\Zentyp"}).out;
  EXPECT_EQ(user.find("5.0"), std::string::npos) << user;
  EXPECT_NE(user.find("\"simulate altgr\"=dword:00000001"), std::string::npos) << user;
  EXPECT_NE(
      user.find(
          "6.0\\Installed Keyboards\\Greek]\n\"zentyp file\"=\"C:\\\\Zentyp50\\\\Greek.ztx\""),
      std::string::npos)
      << user;
  EXPECT_NE(user.find("6.0\\Active Keyboards]\n\"3\"=\"Greek\""), std::string::npos) << user;
}

TEST_F(ZtshellTest, BadEnvironmentIsReportedPlainly) {
  auto result =
      test::RunProgram({test::ProductBinary("ztshell"), "-m"},
                       {{"ZENTYP_PREFIX", machine_.Root() + "/prefix"}, {"ZENTYP_WINVER", "os2"}});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("ZENTYP_WINVER"), std::string::npos);
}

}  // namespace
}  // namespace zt
