// The runtime stand-in as the configuration program meets it: a separate process that holds
// the runtime's mutex and window.

#include <poll.h>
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

#include "core/reg_keyboards.h"
#include "core/runtime.h"
#include "platform/errors.h"
#include "platform/mutex.h"
#include "platform/platform.h"
#include "platform/windows.h"
#include "tests/support/package_writer.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/ztx_writer.h"

// The tests start zentyp.exe and the configuration program as child processes and watch them
// through the mutex, the windows, the log and ztreg exports. SetUp first points the environment at
// a temporary folder and then builds this process's Platform from it, so parent and children look
// for mutexes and windows in the same place. Start hands `environ` to each child and records its
// pid. Wait reaps a child and forgets it, and TearDown kills those still recorded before it
// removes the folder. Since the children start at their own pace, the tests poll with Eventually.
extern char** environ;

namespace zt {
namespace {

const std::string kZentyp = std::string(ZT_PRODUCT_DIR) + "/zentyp.exe";

// Gives this process and the programs it starts one fresh machine: the stand-in computes its
// runtime folder from ZENTYP_PREFIX and XDG_RUNTIME_DIR, and so does the platform made here.
class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the six X characters, so the pattern has to be a writable
    // array and not a string literal.
    char pattern[] = "/tmp/zt-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    // The XDG convention wants the runtime folder accessible to its owner alone, hence mode 0700.
    ASSERT_EQ(mkdir((root_ + "/xdg").c_str(), 0700), 0);
    // Both variables must be set before FromEnvironment reads them below, or this process would
    // use another runtime folder than its children.
    Save("ZENTYP_PREFIX", root_ + "/prefix");
    Save("XDG_RUNTIME_DIR", root_ + "/xdg");
    PlatformConfig config = PlatformConfig::FromEnvironment();
    // This changes only the platform in this process. The programs started later read the
    // environment and not this config.
    config.registryFile.clear();
    previous_ = Platform::Install(std::make_unique<Platform>(config));
  }

  // The order matters: children go first so that none still uses the folder, then the earlier
  // platform and variables come back, and the folder is deleted last.
  void TearDown() override {
    for (pid_t pid : children_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    Platform::Install(std::move(previous_));
    // The flag separates a variable that was unset from one that was set to an empty text, so each
    // returns to its exact former state.
    for (auto& [name, value, had] : saved_)
      had ? setenv(name.c_str(), value.c_str(), 1) : unsetenv(name.c_str());
    test::RemoveTree(root_);
  }

  // Starts zentyp.exe without waiting for it. The pointers in argv refer to the strings in `all`,
  // so `all` must be complete before the first pointer is taken, because a later insertion could
  // move the strings.
  pid_t Start(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::vector<std::string> all = {kZentyp};
    all.insert(all.end(), args.begin(), args.end());
    for (std::string& a : all)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, kZentyp.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    if (pid > 0) children_.push_back(pid);
    return pid;
  }

  // The exit code of `pid`, waiting a few seconds at most; -1 when it did not end normally.
  int Wait(pid_t pid) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      // With WNOHANG waitpid returns 0 while the child runs, so the loop sleeps 10 ms and asks
      // again until the deadline.
      if (waitpid(pid, &status, WNOHANG) == pid) {
        // A reaped pid may be given to another process, so it leaves the list before TearDown
        // could send it a SIGKILL.
        std::erase(children_, pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      usleep(10000);
    }
    // A child that outlasts the deadline stays in children_, and TearDown ends it.
    return -1;
  }

  int Run(const std::vector<std::string>& args) { return Wait(Start(args)); }

  template <class F>
  bool Eventually(F condition) {
    // The condition is tried about every 10 ms for up to five seconds. It may run many times, so
    // it has to tolerate repetition.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      if (condition()) return true;
      usleep(10000);
    }
    return false;
  }

  HWND RuntimeWindow() { return FindWindow(SRuntimeWindowClass, SRuntimeWindowTitle); }

  std::string root_;

 private:
  // The old value is copied before setenv runs, since the pointer from getenv may not survive a
  // change of the environment.
  void Save(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? old : "", old != nullptr);
    setenv(name.c_str(), value.c_str(), 1);
  }

  std::unique_ptr<Platform> previous_;
  std::vector<std::tuple<std::string, std::string, bool>> saved_;
  std::vector<pid_t> children_;
};

TEST_F(RuntimeTest, HoldsItsMutexAndWindowWhileItRunsAndLogsTheRefresh) {
  std::string log = root_ + "/runtime.log";
  pid_t runtime = Start({"--log", log});
  // posix_spawn returns before the child has set itself up, so the mutex is looked for only after
  // the window has appeared.
  ASSERT_TRUE(Eventually([&] { return RuntimeWindow() != nullptr; }));

  HANDLE mutex = OpenMutex(SRuntimeMutex);
  ASSERT_NE(mutex, nullptr);
  // The handle is closed at once, so that the later check for a missing mutex depends on the
  // runtime alone and not on this process.
  CloseHandle(mutex);

  // Saving the keyboard list is what tells the runtime in the program.
  TRegKeyboardList().Save();
  // Comparing the whole log, and not searching it, also proves that one save sends exactly one
  // message, with both parameters 0.
  EXPECT_TRUE(Eventually([&] { return test::ReadHostFile(log) == "WM_ZENTYPREFRESH 0 0\n"; }))
      << test::ReadHostFile(log);

  EXPECT_EQ(Run({}), 1) << "a second runtime must refuse to start";
  EXPECT_NE(RuntimeWindow(), nullptr) << "the first one runs on";

  // Wait gives -1 for a process ended by a signal, so the 0 expected below shows that the runtime
  // catches SIGTERM and exits in order.
  kill(runtime, SIGTERM);
  EXPECT_EQ(Wait(runtime), 0);
  EXPECT_EQ(OpenMutex(SRuntimeMutex), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RuntimeWindow(), nullptr);
  // With the runtime gone there is nobody to tell, and the call simply has to return.
  NotifyRuntimeRefresh();
}

TEST_F(RuntimeTest, PostsTheVisualKeyboardMessagesOnRequest) {
  EXPECT_EQ(Run({"post-unicode", "1"}), 1) << "no visual keyboard window yet";

  using Received = std::tuple<std::string, WPARAM, LPARAM>;
  std::vector<Received> inbox;
  // This process plays the visual keyboard: the window has the class the poster looks for, and its
  // handler records the name and parameters of each message.
  MessageWindow keyboard(
      SVisualKeyboardWindowClass, "Visual Keyboard",
      [&](UINT msg, WPARAM w, LPARAM l) { inbox.emplace_back(RegisteredMessageName(msg), w, l); });
  EXPECT_EQ(Run({"post-update", "3", "0x04090409"}), 0);
  EXPECT_EQ(Run({"post-unicode", "1"}), 0);
  // Exit code 2 marks arguments that are refused, here a state of 2 and a number that is not one.
  // Code 1 above meant that no window was found.
  EXPECT_EQ(Run({"post-unicode", "2"}), 2);
  EXPECT_EQ(Run({"post-update", "x", "1"}), 2);
  pollfd fd{keyboard.Fd(), POLLIN, 0};
  EXPECT_TRUE(Eventually([&] {
    // The poll has a timeout of 0, so Dispatch is called only when something is waiting and the
    // deadline of Eventually stays in force.
    if (poll(&fd, 1, 0) > 0) keyboard.Dispatch();
    return inbox.size() >= 2;
  }));
  // Comparing the full list checks the order too, and that the two refused commands had posted
  // nothing ahead of the accepted ones.
  EXPECT_EQ(inbox, (std::vector<Received>{Received(SWM_VisualKeyboardUpdate, 3, 0x04090409),
                                          Received(SWM_VisualKeyboardUnicode, 1, 0)}));
}

// The configuration program on the same machine, read back with ztreg.
class ShellOnMachineTest : public RuntimeTest {
 protected:
  // The prefix is not passed here because SetUp has already put it into the environment of this
  // process.
  test::ProgramResult Shell(std::vector<std::string> args) {
    args.insert(args.begin(), test::ProductBinary("ztshell"));
    return test::RunProgram(
        args,
        {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"ZENTYP_WINVER", ""}, {"ZENTYP_RIGHTS", ""}});
  }
  std::string Export(const std::string& key) {
    return test::RunProgram({test::ProductBinary("ztreg"), "export", key}).out;
  }
  void Import(const std::string& text) {
    test::WriteHostFile(root_ + "/import.reg", text);
    ASSERT_EQ(
        test::RunProgram({test::ProductBinary("ztreg"), "import", root_ + "/import.reg"}).exitCode,
        0);
  }
  std::string DriveC(const std::string& path) { return root_ + "/prefix/drive_c/" + path; }
  bool Exists(const std::string& hostPath) {
    struct stat st;
    // lstat does not follow links, so a dangling link left behind still counts as existing.
    return lstat(hostPath.c_str(), &st) == 0;
  }
};

TEST_F(ShellOnMachineTest, RegisteringWritesTheAssociationsAndUnregisteringRemovesThem) {
  auto registered = Shell({"-ra"});
  ASSERT_EQ(registered.exitCode, 0) << registered.err;
  const std::string classes = Export("HKCR");
  // In this format "@" is the default value of a key, and the expected text demands that it comes
  // directly below the key's own line.
  EXPECT_NE(classes.find("[HKEY_CLASSES_ROOT\\.ztx]\n@=\"Zentyp.File.Keyboard\""),
            std::string::npos)
      << classes;
  EXPECT_NE(classes.find("[HKEY_CLASSES_ROOT\\Zentyp.File.Package\\Shell\\open\\Command]"),
            std::string::npos);
  auto unregistered = Shell({"-rr"});
  ASSERT_EQ(unregistered.exitCode, 0) << unregistered.err;
  const std::string after = Export("HKCR");
  EXPECT_EQ(after.find(".ztx"), std::string::npos) << after;
  EXPECT_EQ(after.find("Zentyp.File"), std::string::npos) << after;
}

TEST_F(ShellOnMachineTest, AKeyboardInstalledAndUninstalledLeavesNothingAndTheRuntimeHears) {
  const std::string log = root_ + "/runtime.log";
  // The runtime has to be up before the keyboard is installed, or there would be no window to
  // receive the refresh.
  Start({"--log", log});
  ASSERT_TRUE(Eventually([&] { return RuntimeWindow() != nullptr; }));
  ASSERT_EQ(Shell({"-ra"}).exitCode, 0);
  const std::string file = root_ + "/in/Test.ztx";
  // The registry and folder names expected below come from the file name, Test, and not from the
  // title "Test keyboard" inside the file.
  test::WriteHostFile(file, test::ZtxWriter().Texts("Test keyboard", "", "").Build());

  auto installed = Shell({"-i", file, "-s"});
  EXPECT_EQ(installed.exitCode, 0) << installed.err;
  const std::string machine = Export("HKLM");
  EXPECT_NE(machine.find("Installed Keyboards\\Test]"), std::string::npos) << machine;
  EXPECT_NE(machine.find("keyboard layouts\\000105FE]"), std::string::npos);
  EXPECT_NE(machine.find("Uninstall\\Zentyp Keyboard Test]"), std::string::npos);
  EXPECT_NE(Export("HKCU").find("Active Keyboards\\Test]"), std::string::npos);
  const std::string copy =
      "Documents and Settings/All Users/Application Data/Quenderwick/Zentyp/Keyboard/Test";
  EXPECT_TRUE(Exists(DriveC(copy + "/Test.ztx")));
  EXPECT_TRUE(Eventually([&] {
    return test::ReadHostFile(log).find("WM_ZENTYPREFRESH 0 0") != std::string::npos;
  })) << test::ReadHostFile(log);

  auto uninstalled = Shell({"-u", file, "-s"});
  EXPECT_EQ(uninstalled.exitCode, 0) << uninstalled.err;
  // Joining both hives lets one search for "Keyboards\Test]" cover the Installed entry of the
  // machine as well as the Active entry of the user.
  const std::string after = Export("HKLM") + Export("HKCU");
  EXPECT_EQ(after.find("Keyboards\\Test]"), std::string::npos) << after;
  EXPECT_EQ(after.find("000105FE"), std::string::npos);
  EXPECT_EQ(after.find("Zentyp Keyboard Test"), std::string::npos);
  EXPECT_FALSE(Exists(DriveC(copy)));
  // The file the keyboard was installed from is not part of the installation and has to survive.
  EXPECT_TRUE(Exists(file));
}

TEST_F(ShellOnMachineTest, APackageUninstallTellsTheFontsChangeAndTheRuntime) {
  const std::string log = root_ + "/runtime.log";
  Start({"--log", log});
  ASSERT_TRUE(Eventually([&] { return RuntimeWindow() != nullptr; }));
  ASSERT_EQ(Shell({"-ra"}).exitCode, 0);
  // The package is planted by hand and not installed. Its inf file lists itself along with the
  // keyboard, so that both are removed and the folder can go.
  test::WriteHostFile(DriveC("Pkg/ztp.inf"), test::PackageInfWriter()
                                                 .Info("name", "Planted", "")
                                                 .File("Keyboard", "Test.ztx")
                                                 .File("Description", "ztp.inf")
                                                 .Build());
  test::WriteHostFile(DriveC("Pkg/Test.ztx"), test::ZtxWriter().Texts("Test", "", "").Build());
  // The "package name" value of the keyboard ties it to the Pkg key. Backslashes are doubled
  // because the registry text format escapes them.
  Import(
      "REGEDIT4\n\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Quenderwick\\Zentyp\\6.0\\Installed Packages\\Pkg]\n"
      "\"package inf file\"=\"C:\\\\Pkg\\\\ztp.inf\"\n"
      "\"package description\"=\"Planted\"\n\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Quenderwick\\Zentyp\\6.0\\Installed Keyboards\\Test]\n"
      "\"zentyp file\"=\"C:\\\\Pkg\\\\Test.ztx\"\n"
      "\"zentyp keyboard id\"=\"00000000\"\n"
      "\"package name\"=\"Pkg\"\n");

  auto result = Shell({"-up", "Pkg", "-s"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_FALSE(Exists(DriveC("Pkg")));
  EXPECT_EQ(Export("HKLM").find("Pkg]"), std::string::npos);
  EXPECT_TRUE(Eventually([&] {
    const std::string text = test::ReadHostFile(log);
    // The second search starts where the first one matched, so a refresh logged only before this
    // message does not satisfy the test.
    const size_t font = text.find("0x001D 0 0");
    return font != std::string::npos &&
           text.find("WM_ZENTYPREFRESH 0 0", font) != std::string::npos;
  })) << test::ReadHostFile(log);
}

}  // namespace
}  // namespace zt
