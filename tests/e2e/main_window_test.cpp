// The configuration window through the real program on a temporary prefix: without a display,
// and under Xvfb driven by xdotool as a person would, read back with ztreg.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/run_program.h"
#include "tests/support/sample_package.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/ztx_writer.h"

namespace zt {
namespace {

const char* const kNeedsDisplay =
    "ztshell: the configuration window needs a display and was not shown.\n";
const char* const kTitle = "Quenderwick Zentyp Configuration";

// The full path of a program on the search path; '' when there is none.
std::string Which(const char* name) {
  auto found = test::RunProgram({"/bin/sh", "-c", std::string("command -v ") + name});
  std::string path = found.out.substr(0, found.out.find('\n'));
  return found.exitCode == 0 ? path : "";
}

class MainWindowEndToEnd : public testing::Test {
 protected:
  std::map<std::string, std::string> Env(bool display = false) {
    std::map<std::string, std::string> env = {{"ZENTYP_PREFIX", machine_.Root() + "/prefix"},
                                              {"XDG_RUNTIME_DIR", machine_.Root() + "/run"},
                                              {"ZENTYP_WINVER", ""},
                                              {"ZENTYP_RIGHTS", ""},
                                              {"LSAN_OPTIONS", ZT_LSAN_OPTIONS},
                                              {"ZT_BIN", ZT_PRODUCT_DIR}};
    if (display) {
      // The tests run on Qt's offscreen platform; these programs go to the X server.
      env["QT_QPA_PLATFORM"] = "xcb";
    } else {
      env["DISPLAY"] = "";
      env["WAYLAND_DISPLAY"] = "";
    }
    return env;
  }
  test::ProgramResult Run(const std::string& binary, std::vector<std::string> args) {
    args.insert(args.begin(), test::ProductBinary(binary));
    return test::RunProgram(args, Env());
  }
  std::string Export(const std::string& key) { return Run("ztreg", {"export", key}).out; }
  std::string Everything() {
    return Export("HKLM\\Software") + Export("HKCU\\Software") + Export("HKCU\\keyboard layout");
  }
  // Runs a shell script under a fresh X server; $ZTSHELL and $ZTREG name the programs.
  test::ProgramResult UnderXvfb(const std::string& script) {
    auto env = Env(true);
    // The tests run with Qt's offscreen platform; the window here must reach the X server, so
    // each program picks its platform itself.
    env["QT_QPA_PLATFORM"] = "";
    env["ZTSHELL"] = test::ProductBinary("ztshell");
    env["ZTREG"] = test::ProductBinary("ztreg");
    env["TITLE"] = kTitle;
    return test::RunProgram(
        {Which("xvfb-run"), "-a", "-s", "-screen 0 1280x1024x24", "bash", "-euc", script}, env,
        120);
  }
  void SkipWithoutX() {
    if (Which("xvfb-run").empty() || Which("xdotool").empty())
      GTEST_SKIP() << "needs xvfb-run and xdotool (scripts/deps.sh)";
  }
  std::string Keyboard(const std::string& name, uint32_t hotkey) {
    const std::string file = machine_.Scratch(name + ".ztx");
    test::WriteHostFile(file, test::ZtxWriter().HotKey(hotkey).Texts(name, "(c)", "").Build());
    return file;
  }

  test::ScopedPlatform machine_;
};

// Every command line that reaches the window ends at once without a display: one line on
// standard error, status 1, nothing written.
TEST_F(MainWindowEndToEnd, WithoutADisplayEachCommandLineEndsWithStatusOne) {
  ASSERT_EQ(Run("ztshell", {"-ra"}).exitCode, 0);
  const std::string before = Everything();
  const std::string file = machine_.Scratch("some.ztp");
  test::WriteHostFile(file, "not read");
  const std::vector<std::vector<std::string>> commandLines = {
      {},
      {"-s"},
      {"-nsm"},
      {"-ur"},
      {"-s", "-nsm", "-ur"},
      {file},
      {"-q", "-i", file, "-u"},
      {"-q", "Go on?"},
  };
  for (const auto& args : commandLines) {
    std::string shown;
    for (const auto& a : args)
      shown += a + " ";
    SCOPED_TRACE(shown);
    auto result = Run("ztshell", args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, kNeedsDisplay);
    EXPECT_EQ(Everything(), before);
  }
}

// Two keyboards; the window found by its title; Alt+N, End, Space and Enter untick the second,
// which is then unloaded with its hotkey kept. A second run ended by Escape saves nothing, and
// a start while the window is open is refused.
TEST_F(MainWindowEndToEnd, AKeyboardUntickedInTheWindowIsSavedByOkOnly) {
  SkipWithoutX();
  ASSERT_EQ(Run("ztshell", {"-ra"}).exitCode, 0);
  ASSERT_EQ(Run("ztshell", {"-i", Keyboard("first", 0x60041), "-s"}).exitCode, 0);
  ASSERT_EQ(Run("ztshell", {"-i", Keyboard("second", 0x60042), "-s"}).exitCode, 0);
  auto result = UnderXvfb(R"(
    "$ZTSHELL" & pid=$!
    wid=$(timeout 30 xdotool search --sync --name "^$TITLE\$" | head -1)
    sleep 0.5
    xdotool key --delay 100 alt+n End space Return
    wait $pid
  )");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::string active = Export("HKCU\\Software\\Quenderwick\\Zentyp\\6.0\\Active Keyboards");
  EXPECT_NE(active.find("[HKEY_CURRENT_USER\\Software\\Quenderwick\\Zentyp\\6.0\\Active "
                        "Keyboards\\second]\n\"zentyp active hotkey\"=\"393282\""),
            std::string::npos)
      << active;
  EXPECT_NE(active.find("\"0\"=\"first\""), std::string::npos) << active;
  EXPECT_EQ(active.find("\"1\"="), std::string::npos) << active;

  result = UnderXvfb(R"(
    "$ZTSHELL" & pid=$!
    wid=$(timeout 30 xdotool search --sync --name "^$TITLE\$" | head -1)
    sleep 0.5
    DISPLAY= QT_QPA_PLATFORM=offscreen "$ZTSHELL" 2>&1 | grep -q "already running"
    xdotool key --delay 100 alt+n Home space Escape
    wait $pid
  )");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Export("HKCU\\Software\\Quenderwick\\Zentyp\\6.0\\Active Keyboards"), active);
}

// The README's first run: scripts/run.sh with the tests' binaries on a fresh prefix registers
// the build and installs the sample, then opens the window; the second run installs nothing,
// so a keyboard uninstalled in between stays away.
TEST_F(MainWindowEndToEnd, RunScriptInstallsTheSampleOnAFreshPrefixOnly) {
  SkipWithoutX();
  const std::string script = R"(
    ")" ZT_SOURCE_DIR R"(/scripts/run.sh" & pid=$!
    wid=$(timeout 30 xdotool search --sync --name "^$TITLE\$" | head -1)
    sleep 0.5
    xdotool key Escape
    wait $pid
  )";
  auto result = UnderXvfb(script);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(Export("HKLM\\Software\\Quenderwick\\Zentyp\\6.0").find("\"root path\""),
            std::string::npos);
  const std::string installed =
      Export("HKLM\\Software\\Quenderwick\\Zentyp\\6.0\\Installed Keyboards");
  EXPECT_NE(installed.find("Installed Keyboards\\samplelatin]"), std::string::npos) << installed;
  EXPECT_NE(installed.find("Installed Keyboards\\samplegreek]"), std::string::npos) << installed;

  ASSERT_EQ(Run("ztshell", {"-u", "samplelatin", "-s"}).exitCode, 0);
  result = UnderXvfb(script);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(
      Export("HKLM\\Software\\Quenderwick\\Zentyp\\6.0\\Installed Keyboards").find("samplelatin"),
      std::string::npos);
}

}  // namespace
}  // namespace zt
