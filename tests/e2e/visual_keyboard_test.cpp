// The visual keyboard as a person meets it: "ztshell -zvk" on an X server of its own (Xvfb)
// under a window manager (openbox), told of the active keyboard by the runtime stand-in,
// typing into a window that keeps the focus, and closed from its menu. What is checked is what
// reached the X server.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/mutex.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/temp_files.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/x_session.h"
#include "tests/support/zvk_writer.h"

namespace zt {
namespace {

const char* const kTitle = "Zentyp Visual Keyboard";
const char* const kExportOptions = "Output HTML Parameters";
// _NET_WM_WINDOW_OPACITY of the faded window: 80 of 255.
constexpr uint32_t kFadedOpacity = 80u * 0x01010101u;

class VisualKeyboardEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zt-zvk-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    err_ = root_ + "/ztshell.err";
    ASSERT_EQ(mkdir((root_ + "/xdg").c_str(), 0700), 0);
    Save("ZENTYP_PREFIX", root_ + "/prefix");
    Save("XDG_RUNTIME_DIR", root_ + "/xdg");
    Save("ZENTYP_WINVER", nullptr);
    // What Qt's X11 platform and D-Bus keep until the program ends is not the program's.
    if (!std::getenv("LSAN_OPTIONS")) Save("LSAN_OPTIONS", ZT_LSAN_OPTIONS);
    PlatformConfig config = PlatformConfig::FromEnvironment();
    previous_ = Platform::Install(std::make_unique<Platform>(config));
  }

  void TearDown() override {
    x_.reset();
    if (previous_ || !root_.empty()) Platform::Install(std::move(previous_));
    for (auto& [name, value, had] : saved_)
      had ? setenv(name.c_str(), value.c_str(), 1) : unsetenv(name.c_str());
    if (!root_.empty()) test::RemoveTree(root_);
  }

  // An X session for the test; false (the test skipped) when this machine has none.
  bool StartX(bool windowManager = true) {
    std::string missing;
    if (!test::XSession::Available(windowManager, &missing)) {
      skipped_ = "needs " + missing + " (scripts/deps.sh installs them)";
      return false;
    }
    test::XSession::Options options;
    options.windowManager = windowManager;
    x_ = std::make_unique<test::XSession>(options);
    return true;
  }

  // "ztshell -zvk" at the scale given; its window once mapped.
  XID StartVisualKeyboard(int scale = 1) {
    std::map<std::string, std::string> env;
    if (scale != 1) env["QT_SCALE_FACTOR"] = std::to_string(scale);
    shell_ = x_->Start({test::ProductBinary("ztshell"), "-zvk"}, env, err_);
    return x_->WaitForWindow({.name = kTitle}, "the visual keyboard");
  }

  // Waits until the window sits in the work area's corner (it moves there once framed), so
  // that the pointer finds its keys where they stay.
  void WaitUntilPlaced(XID window) {
    const test::ScreenRect area = x_->WorkArea();
    x_->WaitUntil(
        [&] {
          const test::ScreenRect frame = x_->FrameGeometry(window);
          return frame.right() == area.right() && frame.bottom() == area.bottom();
        },
        "the visual keyboard in the work area's corner");
  }

  // Opens the window's menu with a right click at (x, y) of its client area.
  void OpenMenu(XID window, int x, int y) {
    test::ScreenRect at = x_->Geometry(window);
    x_->Xdotool({"mousemove", std::to_string(at.x + x), std::to_string(at.y + y), "click", "3"});
    x_->WaitForWindow({.transientFor = window, .popup = true}, "the visual keyboard's menu");
  }

  // Chooses "Print..." from the menu once the keyboard is loaded (the command is offered only
  // then): the export options dialog it opens.
  XID OpenExportOptions(XID window) {
    XID dialog = 0;
    x_->WaitUntil(
        [&] {
          OpenMenu(window, 200, 16);
          x_->Xdotool({"key", "p"});
          std::vector<XID> found;
          x_->Within(1, [&] {
            found = x_->FindWindows({.name = kExportOptions});
            return !found.empty();
          });
          if (found.empty()) x_->Xdotool({"key", "Escape"});
          dialog = found.empty() ? 0 : found.back();
          return dialog != 0;
        },
        std::string("the dialog \"") + kExportOptions + "\"", 10);
    return dialog;
  }

  // Whether the window asked to be left off the task bar.
  bool SkipsTaskbar(XID window) {
    const std::vector<std::string> states = x_->NetWmState(window);
    return std::find(states.begin(), states.end(), "_NET_WM_STATE_SKIP_TASKBAR") != states.end();
  }

  // The program's menus (openbox has popups of its own).
  const test::WindowQuery kMenus = {.className = "ztshell", .popup = true};

  // Chooses key-cap style `digit` (1 "Standard", 2 "Smooth") from the menu's "Key caps".
  void ChooseKeyCaps(XID window, int scale, const std::string& digit) {
    OpenMenu(window, 200 * scale, 16 * scale);
    x_->Xdotool({"key", "k"});
    x_->WaitUntil([&] { return x_->FindWindows(kMenus).size() >= 2; }, "the submenu \"Key caps\"");
    x_->Xdotool({"key", digit});
    x_->WaitUntil([&] { return x_->FindWindows(kMenus).empty(); }, "the menu to close");
  }

  std::string Err() { return test::ReadHostFile(err_); }

  test::ProgramResult Run(std::vector<std::string> args) {
    // A name without a slash is taken as a product binary, while a path such as /usr/bin/xdotool
    // is used as it stands. The list must not be empty.
    if (args[0].find('/') == std::string::npos) args[0] = test::ProductBinary(args[0]);
    return test::RunProgram(args);
  }

  std::string CurrentUserKey() {
    return Run({"ztreg", "export", "HKCU\\Software\\Quenderwick\\Zentyp\\6.0"}).out;
  }

  // An installed keyboard with a visual keyboard file, active as the runtime's number 1.
  void SeedKeyboard() {
    std::string zvk = root_ + "/kbd.zvk";
    test::WriteHostFile(zvk, test::ZvkWriter().Flags(0x03).Key(0, 0, 0x41, u"\u00e5").Build());
    std::string windowsPath = "Z:";
    // Z: stands for the root of the host's file system, and each slash becomes an escaped
    // backslash for the registry text: /tmp/a is written as Z:\\tmp\\a.
    for (char c : zvk)
      windowsPath += c == '/' ? std::string("\\\\") : std::string(1, c);
    std::string reg = root_ + "/seed.reg";
    // The value "1" names kbd as active keyboard number 1, which is the number the test later
    // sends with post-update.
    test::WriteHostFile(reg,
                        "REGEDIT4\r\n\r\n"
                        "[HKEY_CURRENT_USER\\Software\\Quenderwick\\Zentyp\\6.0\\Active "
                        "Keyboards]\r\n\"1\"=\"kbd\"\r\n\r\n"
                        "[HKEY_CURRENT_USER\\Software\\Quenderwick\\Zentyp\\6.0\\Installed "
                        "Keyboards\\kbd]\r\n\"visual keyboard\"=\"" +
                            windowsPath + "\"\r\n\r\n");
    auto imported = Run({"ztreg", "import", reg});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
  }

  std::string root_;
  std::string err_;  // the program's standard output and error
  std::unique_ptr<test::XSession> x_;
  pid_t shell_ = -1;
  std::string skipped_;

 private:
  void Save(const std::string& name, const char* value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? old : "", old != nullptr);
    if (value)
      setenv(name.c_str(), value, 1);
    else
      unsetenv(name.c_str());
  }
  void Save(const std::string& name, const std::string& value) { Save(name, value.c_str()); }

  std::unique_ptr<Platform> previous_;
  std::vector<std::tuple<std::string, std::string, bool>> saved_;
};

TEST_F(VisualKeyboardEndToEnd, TypesIntoTheFocusedWindowAndSavesItsOptionsWhenHidden) {
  if (!StartX()) GTEST_SKIP() << skipped_;
  SeedKeyboard();
  // A configuration instance holds its mutex: the visual keyboard runs all the same.
  HANDLE configuration = CreateMutex(true, "ZTShell.Mutex");
  ASSERT_NE(configuration, nullptr);

  std::string typed = root_ + "/typed.log";
  x_->Start({ZT_FOCUS_WINDOW, typed});
  x_->WaitUntil([&] { return test::ReadHostFile(typed).find("ready") != std::string::npos; },
                "the typing window to have the focus");
  const XID typingWindow = x_->FocusedWindow();

  XID window = StartVisualKeyboard();
  WaitUntilPlaced(window);
  auto posted = Run({"zentyp", "post-update", "1", "0x04090409"});
  EXPECT_EQ(posted.exitCode, 0) << posted.err;

  // The key of scan code 1E: third row, after Caps (57 wide, overlapping by 1), 33 square.
  test::ScreenRect at = x_->Geometry(window);
  x_->Xdotool(
      {"mousemove", std::to_string(at.x + 56 + 16), std::to_string(at.y + 64 + 16), "click", "1"});
  x_->WaitUntil([&] { return test::ReadHostFile(typed).find("key a") != std::string::npos; },
                "the key typed into the focused window");
  EXPECT_EQ(test::ReadHostFile(typed).find("focus-out"), std::string::npos)
      << "the window kept the focus";
  EXPECT_EQ(x_->FocusedWindow(), typingWindow);

  // Its menu: "&Hide visual keyboard".
  OpenMenu(window, 200, 16);
  x_->Xdotool({"key", "h"});
  EXPECT_EQ(x_->Wait(shell_, 5), 0) << Err();
  std::string options = CurrentUserKey();
  EXPECT_NE(options.find("\"fade visual keyboard\"=dword:00000001"), std::string::npos) << options;
  EXPECT_NE(options.find("\"visual keyboard key cap\"=\"-1\""), std::string::npos) << options;
  CloseHandle(configuration);
}

// The frame, decorations included, ends at the work area's bottom-right corner: when the
// window opens and after each change of key-cap style; at 1x and 2x; without a window manager
// the client area does.
TEST_F(VisualKeyboardEndToEnd, SitsInTheWorkAreasCornerAtStartAndAfterEachStyle) {
  const struct {
    bool windowManager;
    int scale;
  } rows[] = {{true, 1}, {true, 2}, {false, 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.windowManager ? "openbox" : "no window manager") + " at " +
                 std::to_string(row.scale) + "x");
    if (!StartX(row.windowManager)) {
      GTEST_SKIP() << skipped_;
    }
    XID window = StartVisualKeyboard(row.scale);
    const test::ScreenRect area = x_->WorkArea();
    auto placed = [&] {
      test::ScreenRect frame = x_->FrameGeometry(window);
      return frame.right() == area.right() && frame.bottom() == area.bottom();
    };
    auto shown = [&] {
      return "frame " + test::ToString(x_->FrameGeometry(window)) + ", client " +
             test::ToString(x_->Geometry(window)) + ", work area " + test::ToString(area);
    };
    EXPECT_TRUE(x_->Within(2, placed)) << "at start: " << shown();
    if (row.windowManager) {
      EXPECT_TRUE(x_->Extents(window)) << "openbox framed it";
    }
    for (const char* style : {"2", "1"}) {
      const test::ScreenRect before = x_->Geometry(window);
      ChooseKeyCaps(window, row.scale, style);
      x_->WaitUntil([&] { return x_->Geometry(window).width != before.width; },
                    std::string("the window to take the size of style ") + style);
      EXPECT_TRUE(x_->Within(2, placed)) << "after style " << style << ": " << shown();
    }
    x_.reset();
  }
}

// With fading on, the window is faint at start, opaque while the pointer is on its keys, and
// faint again within a second of the pointer leaving, with nothing else happening: what the X
// server has, not only what the program meant.
TEST_F(VisualKeyboardEndToEnd, FadingReachesTheServerAtOnce) {
  if (!StartX()) GTEST_SKIP() << skipped_;
  x_->Xdotool({"mousemove", "0", "0"});
  XID window = StartVisualKeyboard();
  auto opacity = [&] { return x_->Opacity(window).value_or(0xFFFFFFFFu); };
  EXPECT_TRUE(x_->Within(2, [&] { return opacity() == kFadedOpacity; }))
      << "at start " << std::hex << opacity();

  WaitUntilPlaced(window);
  test::ScreenRect at = x_->Geometry(window);
  x_->Xdotool({"mousemove", std::to_string(at.x + 56 + 16), std::to_string(at.y + 64 + 16)});
  EXPECT_TRUE(x_->Within(1, [&] { return opacity() == 0xFFFFFFFFu; }))
      << "on the keys " << std::hex << opacity();

  x_->Xdotool({"mousemove", "0", "0"});
  EXPECT_TRUE(x_->Within(1, [&] { return opacity() == kFadedOpacity; }))
      << "after leaving " << std::hex << opacity();
}

// The export options dialog (here from "Print...") is centred on the screen, not on the
// visual keyboard that owns it.
TEST_F(VisualKeyboardEndToEnd, TheExportOptionsDialogIsCentredOnTheScreen) {
  if (!StartX()) GTEST_SKIP() << skipped_;
  SeedKeyboard();
  XID window = StartVisualKeyboard();
  WaitUntilPlaced(window);
  auto posted = Run({"zentyp", "post-update", "1", "0x04090409"});
  ASSERT_EQ(posted.exitCode, 0) << posted.err;
  XID dialog = OpenExportOptions(window);
  EXPECT_TRUE(x_->Within(2, [&] { return x_->FrameCentredOnScreen(dialog); }))
      << test::ToString(x_->FrameGeometry(dialog)) << " on " << test::ToString(x_->ScreenSize())
      << "\n"
      << Err();
  EXPECT_EQ(x_->TransientFor(dialog), window);
  x_->Xdotool({"key", "Escape"});
  x_->WaitUntil([&] { return x_->FindWindows({.name = kExportOptions}).empty(); },
                "the dialog to close");
}

// The visual keyboard is never the active window, yet what it opens belongs to it: the export
// options dialog and the export's question are transient for it and leave the task bar to it.
TEST_F(VisualKeyboardEndToEnd, TheWindowsItOpensBelongToIt) {
  if (!StartX()) GTEST_SKIP() << skipped_;
  SeedKeyboard();
  // The page's image folder is there and not empty, so the export asks before it empties it.
  test::WriteHostFile(HostPath(GetTempPath()) + "/Zentyp Keyboard kbd/old.png", "old");
  XID window = StartVisualKeyboard();
  WaitUntilPlaced(window);
  auto posted = Run({"zentyp", "post-update", "1", "0x04090409"});
  ASSERT_EQ(posted.exitCode, 0) << posted.err;

  XID dialog = OpenExportOptions(window);
  EXPECT_EQ(x_->TransientFor(dialog), window);
  EXPECT_TRUE(SkipsTaskbar(dialog)) << "the export options dialog";
  x_->WaitUntil([&] { return x_->FocusedWindow() == dialog; }, "the dialog to have the focus");
  x_->Xdotool({"key", "Return"});

  XID box = x_->WaitForWindow({.name = "Confirm"}, "the question on the image folder");
  EXPECT_EQ(x_->TransientFor(box), window);
  EXPECT_TRUE(SkipsTaskbar(box)) << "the question";
  x_->WaitUntil([&] { return x_->FocusedWindow() == box; }, "the question to have the focus");
  x_->Xdotool({"key", "Escape"});
  x_->WaitUntil([&] { return x_->FindWindows({.name = "Confirm"}).empty(); },
                "the question to close");
  EXPECT_EQ(test::ReadHostFile(HostPath(GetTempPath()) + "/Zentyp Keyboard kbd/old.png"), "old")
      << "Cancel keeps the folder's files";
}

TEST_F(VisualKeyboardEndToEnd, WithoutADisplayItSaysSoAndWritesNothing) {
  auto result = test::RunProgram({test::ProductBinary("ztshell"), "-zvk"},
                                 {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("needs a display"), std::string::npos) << result.err;
  // SeedKeyboard is not called in this test, since the value it imports is itself named "visual
  // keyboard" and this search would find it.
  EXPECT_EQ(CurrentUserKey().find("visual keyboard"), std::string::npos);
}

}  // namespace
}  // namespace zt
