// The configuration window through the real program on a temporary prefix: without a display,
// and on an X server of its own under a window manager (openbox), driven by xdotool as a
// person would, read back with ztreg.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/support/run_program.h"
#include "tests/support/sample_package.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/x_session.h"
#include "tests/support/ztx_writer.h"

namespace zt {
namespace {

const char* const kNeedsDisplay =
    "ztshell: the configuration window needs a display and was not shown.\n";
const char* const kTitle = "Quenderwick Zentyp Configuration";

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
  // An X session for the test; false (the test skipped) when this machine has none.
  bool StartX() {
    std::string missing;
    if (!test::XSession::Available(true, &missing)) {
      skipped_ = "needs " + missing + " (scripts/deps.sh installs them)";
      return false;
    }
    x_ = std::make_unique<test::XSession>();
    return true;
  }
  // The environment of a program shown on the session's display: it picks its platform.
  std::map<std::string, std::string> DisplayEnv() {
    auto env = Env(true);
    env.erase("QT_QPA_PLATFORM");
    return env;
  }
  // The configuration window once it is mapped and has the keyboard focus.
  XID WaitForTheWindow(double seconds = 0) {
    XID window = x_->WaitForWindow({.name = kTitle}, "the configuration window", seconds);
    x_->WaitUntil([&] { return x_->FocusedWindow() == window; },
                  "the configuration window to have the focus");
    return window;
  }
  std::string Keyboard(const std::string& name, uint32_t hotkey) {
    const std::string file = machine_.Scratch(name + ".ztx");
    test::WriteHostFile(file, test::ZtxWriter().HotKey(hotkey).Texts(name, "(c)", "").Build());
    return file;
  }

  test::ScopedPlatform machine_;
  std::unique_ptr<test::XSession> x_;
  std::string skipped_;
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
  if (!StartX()) GTEST_SKIP() << skipped_;
  ASSERT_EQ(Run("ztshell", {"-ra"}).exitCode, 0);
  ASSERT_EQ(Run("ztshell", {"-i", Keyboard("first", 0x60041), "-s"}).exitCode, 0);
  ASSERT_EQ(Run("ztshell", {"-i", Keyboard("second", 0x60042), "-s"}).exitCode, 0);
  pid_t shell = x_->Start({test::ProductBinary("ztshell")}, DisplayEnv());
  XID window = WaitForTheWindow();
  // A window of its own, centred on the screen, decorations included.
  EXPECT_TRUE(x_->Within(2, [&] { return x_->FrameCentredOnScreen(window); }))
      << test::ToString(x_->FrameGeometry(window));
  EXPECT_EQ(x_->TransientFor(window), 0u);
  x_->Xdotool({"key", "--delay", "100", "alt+n", "End", "space", "Return"});
  ASSERT_EQ(x_->Wait(shell, 10), 0);
  const std::string active = Export("HKCU\\Software\\Quenderwick\\Zentyp\\6.0\\Active Keyboards");
  EXPECT_NE(active.find("[HKEY_CURRENT_USER\\Software\\Quenderwick\\Zentyp\\6.0\\Active "
                        "Keyboards\\second]\n\"zentyp active hotkey\"=\"393282\""),
            std::string::npos)
      << active;
  EXPECT_NE(active.find("\"0\"=\"first\""), std::string::npos) << active;
  EXPECT_EQ(active.find("\"1\"="), std::string::npos) << active;

  shell = x_->Start({test::ProductBinary("ztshell")}, DisplayEnv());
  WaitForTheWindow();
  auto second = test::RunProgram({test::ProductBinary("ztshell")}, Env());
  EXPECT_NE(second.err.find("already running"), std::string::npos) << second.err;
  x_->Xdotool({"key", "--delay", "100", "alt+n", "Home", "space", "Escape"});
  ASSERT_EQ(x_->Wait(shell, 10), 0);
  EXPECT_EQ(Export("HKCU\\Software\\Quenderwick\\Zentyp\\6.0\\Active Keyboards"), active);
}

// Under a window manager, as the X server has them: the open dialog and the install
// confirmation opened from the window are transient for it and off the task bar; the same
// confirmation opened by a command line, with no window before it, is a window of its own.
TEST_F(MainWindowEndToEnd, WindowsOpenedFromTheWindowBelongToIt) {
  std::string missing;
  if (!test::XSession::Available(true, &missing)) GTEST_SKIP() << "needs " << missing;
  ASSERT_EQ(Run("ztshell", {"-ra"}).exitCode, 0);
  const std::string keyboard = Keyboard("owned", 0);
  const std::string ztshell = test::ProductBinary("ztshell");
  test::XSession::Options options;
  options.waitSeconds = 20;  // the sanitised program is slow to show a window on a busy machine
  test::XSession x(options);
  auto offTaskbar = [&x](XID window) {
    const std::vector<std::string> state = x.NetWmState(window);
    return std::find(state.begin(), state.end(), "_NET_WM_STATE_SKIP_TASKBAR") != state.end();
  };
  auto press = [&x](XID window, const std::string& key) {
    x.Xdotool({"windowactivate", "--sync", std::to_string(window), "key", key});
  };

  const pid_t program = x.Start({ztshell}, Env(true));
  const XID main = x.WaitForWindow({.name = kTitle}, "the configuration window");
  press(main, "alt+i");
  const XID open = x.WaitForWindow({.name = "Install Zentyp Keyboard"}, "the open dialog");
  EXPECT_EQ(x.TransientFor(open), main);
  EXPECT_TRUE(offTaskbar(open));
  // The name goes to the dialog's edit once the dialog has the focus.
  x.WaitUntil([&x, open] { return x.FocusedWindow() == open; }, "the open dialog's focus");
  x.Xdotool({"type", keyboard});
  x.Xdotool({"key", "Return"});
  XID confirmation = x.WaitForWindow({.name = "Quenderwick Zentyp"}, "the install confirmation");
  EXPECT_EQ(x.TransientFor(confirmation), main);
  EXPECT_TRUE(offTaskbar(confirmation));
  EXPECT_FALSE(offTaskbar(main));
  press(confirmation, "Escape");
  press(main, "Escape");
  EXPECT_EQ(x.Wait(program, 10), 0);

  const pid_t install = x.Start({ztshell, "-i", keyboard}, Env(true));
  confirmation = x.WaitForWindow({.name = "Quenderwick Zentyp"}, "the install confirmation");
  EXPECT_EQ(x.TransientFor(confirmation), 0u);
  EXPECT_FALSE(offTaskbar(confirmation));
  press(confirmation, "Escape");
  x.Wait(install, 10);
}

// The README's first run: scripts/run.sh with the tests' binaries on a fresh prefix registers
// the build and installs the sample, then opens the window; the second run installs nothing,
// so a keyboard uninstalled in between stays away.
TEST_F(MainWindowEndToEnd, RunScriptInstallsTheSampleOnAFreshPrefixOnly) {
  if (!StartX()) GTEST_SKIP() << skipped_;
  // The first run registers and installs before the window opens.
  auto runScript = [&] {
    pid_t script = x_->Start({"/bin/bash", ZT_SOURCE_DIR "/scripts/run.sh"}, DisplayEnv());
    WaitForTheWindow(30);
    x_->Xdotool({"key", "Escape"});
    return x_->Wait(script, 10);
  };
  ASSERT_EQ(runScript(), 0);
  EXPECT_NE(Export("HKLM\\Software\\Quenderwick\\Zentyp\\6.0").find("\"root path\""),
            std::string::npos);
  const std::string installed =
      Export("HKLM\\Software\\Quenderwick\\Zentyp\\6.0\\Installed Keyboards");
  EXPECT_NE(installed.find("Installed Keyboards\\samplelatin]"), std::string::npos) << installed;
  EXPECT_NE(installed.find("Installed Keyboards\\samplegreek]"), std::string::npos) << installed;

  ASSERT_EQ(Run("ztshell", {"-u", "samplelatin", "-s"}).exitCode, 0);
  ASSERT_EQ(runScript(), 0);
  EXPECT_EQ(
      Export("HKLM\\Software\\Quenderwick\\Zentyp\\6.0\\Installed Keyboards").find("samplelatin"),
      std::string::npos);
}

}  // namespace
}  // namespace zt
