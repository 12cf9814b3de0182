// The visual keyboard as a person meets it: "ztshell -zvk" on an X server of its own (Xvfb),
// told of the active keyboard by the runtime stand-in, typing into a window that keeps the
// focus, and closed from its menu.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "platform/mutex.h"
#include "platform/platform.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/zvk_writer.h"

extern char** environ;

namespace zt {
namespace {

class VisualKeyboardEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    if (access("/usr/bin/Xvfb", X_OK) != 0 || access("/usr/bin/xdotool", X_OK) != 0)
      GTEST_SKIP() << "needs Xvfb and xdotool (scripts/deps.sh installs them)";
    char pattern[] = "/tmp/zt-zvk-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    ASSERT_EQ(mkdir((root_ + "/xdg").c_str(), 0700), 0);
    StartXvfb();
    Save("DISPLAY", display_);
    Save("ZENTYP_PREFIX", root_ + "/prefix");
    Save("XDG_RUNTIME_DIR", root_ + "/xdg");
    Save("QT_QPA_PLATFORM", nullptr);
    Save("WAYLAND_DISPLAY", nullptr);
    Save("ZENTYP_WINVER", nullptr);
    // What Qt's X11 platform and D-Bus keep until the program ends is not the program's.
    if (!std::getenv("LSAN_OPTIONS")) Save("LSAN_OPTIONS", ZT_LSAN_OPTIONS);
    PlatformConfig config = PlatformConfig::FromEnvironment();
    previous_ = Platform::Install(std::make_unique<Platform>(config));
  }

  void TearDown() override {
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
      kill(*it, SIGKILL);
      waitpid(*it, nullptr, 0);
    }
    if (previous_ || !root_.empty()) Platform::Install(std::move(previous_));
    for (auto& [name, value, had] : saved_)
      had ? setenv(name.c_str(), value.c_str(), 1) : unsetenv(name.c_str());
    if (!root_.empty()) test::RemoveTree(root_);
  }

  void StartXvfb() {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string fd = std::to_string(fds[1]);
    pid_t pid = Spawn({"/usr/bin/Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24",
                       "-nolisten", "tcp", "-ac"});
    close(fds[1]);
    // It writes the display's number and a newline once it is ready.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
      number += c;
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    display_ = ":" + number;
    (void)pid;
  }

  pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<std::string> all = args;
    std::vector<char*> argv;
    for (std::string& a : all)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0) << args[0];
    if (pid > 0) children_.push_back(pid);
    return pid;
  }

  // The exit code of `pid`; -1 when it did not end normally within the time.
  int Wait(pid_t pid, int seconds = 20) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      if (waitpid(pid, &status, WNOHANG) == pid) {
        std::erase(children_, pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      usleep(20000);
    }
    return -1;
  }

  template <class F>
  bool Eventually(F condition, int seconds = 20) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (condition()) return true;
      usleep(50000);
    }
    return false;
  }

  test::ProgramResult Run(std::vector<std::string> args) {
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
    for (char c : zvk)
      windowsPath += c == '/' ? std::string("\\\\") : std::string(1, c);
    std::string reg = root_ + "/seed.reg";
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
  std::string display_;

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
  std::vector<pid_t> children_;
};

TEST_F(VisualKeyboardEndToEnd, TypesIntoTheFocusedWindowAndSavesItsOptionsWhenHidden) {
  SeedKeyboard();
  // A configuration instance holds its mutex: the visual keyboard runs all the same.
  HANDLE configuration = CreateMutex(true, "ZTShell.Mutex");
  ASSERT_NE(configuration, nullptr);

  std::string typed = root_ + "/typed.log";
  Spawn({ZT_FOCUS_WINDOW, typed});
  ASSERT_TRUE(Eventually([&] {
    return test::ReadHostFile(typed).find("ready") != std::string::npos;
  })) << display_
      << " " << test::ReadHostFile(typed);

  std::string err = root_ + "/ztshell.err";
  pid_t shell =
      Spawn({"/bin/sh", "-c", "exec \"$0\" -zvk 2>\"$1\"", test::ProductBinary("ztshell"), err});
  std::string window;
  ASSERT_TRUE(Eventually([&] {
    window = Run({"/usr/bin/xdotool", "search", "--name", "^Zentyp Visual Keyboard$"}).out;
    return !window.empty();
  })) << test::ReadHostFile(err);
  window = window.substr(0, window.find('\n'));

  auto posted = Run({"zentyp", "post-update", "1", "0x04090409"});
  EXPECT_EQ(posted.exitCode, 0) << posted.err;

  auto geometry = Run({"/usr/bin/xdotool", "getwindowgeometry", "--shell", window}).out;
  auto value = [&geometry](const std::string& name) {
    size_t at = geometry.find(name + "=");
    return at == std::string::npos ? -1 : std::stoi(geometry.substr(at + name.size() + 1));
  };
  int x = value("X"), y = value("Y");
  ASSERT_GE(x, 0) << geometry;
  usleep(500000);  // the update is handled
  // The key of scan code 1E: third row, after Caps (57 wide, overlapping by 1), 33 square.
  Run({"/usr/bin/xdotool", "mousemove", std::to_string(x + 56 + 16), std::to_string(y + 64 + 16),
       "click", "1"});
  EXPECT_TRUE(Eventually([&] {
    return test::ReadHostFile(typed).find("key a") != std::string::npos;
  })) << test::ReadHostFile(typed)
      << test::ReadHostFile(err);
  EXPECT_EQ(test::ReadHostFile(typed).find("focus-out"), std::string::npos)
      << "the window kept the focus";

  // Its menu: "&Hide visual keyboard".
  Run({"/usr/bin/xdotool", "mousemove", std::to_string(x + 200), std::to_string(y + 16), "click",
       "3"});
  usleep(700000);
  Run({"/usr/bin/xdotool", "key", "h"});
  EXPECT_EQ(Wait(shell), 0) << test::ReadHostFile(err);
  std::string options = CurrentUserKey();
  EXPECT_NE(options.find("\"fade visual keyboard\"=dword:00000001"), std::string::npos) << options;
  EXPECT_NE(options.find("\"visual keyboard key cap\"=\"-1\""), std::string::npos) << options;
  CloseHandle(configuration);
}

TEST_F(VisualKeyboardEndToEnd, WithoutADisplayItSaysSoAndWritesNothing) {
  auto result = test::RunProgram({test::ProductBinary("ztshell"), "-zvk"},
                                 {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("needs a display"), std::string::npos) << result.err;
  EXPECT_EQ(CurrentUserKey().find("visual keyboard"), std::string::npos);
}

}  // namespace
}  // namespace zt
