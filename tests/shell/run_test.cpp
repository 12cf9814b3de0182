#include "shell/run.h"

#include <gtest/gtest.h>

#include "core/exceptions.h"
#include "core/shell_path.h"
#include "forms/help_hook.h"
#include "platform/mutex.h"
#include "platform/registry/registry.h"
#include "tests/support/recording_launcher.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/scripted_prompter.h"

namespace zt {
namespace {

using Calls = std::vector<std::string>;

// A machine with the product installed under C:\Zentyp, and fakes for every action that
// record the order in which Run calls them.
class RunTest : public testing::Test {
 protected:
  RunTest()
      : prompter_(test::InstallScriptedPrompter()), launcher_(test::InstallRecordingLauncher()) {
    SetRootPath("C:\\Zentyp");
    a_.RunVisualKeyboard = [this] { Record("RunVisualKeyboard"); };
    // "-m" tries again what an earlier run could not migrate.
    a_.MigrateCurrentUser = [this](bool again) {
      Record(again ? "MigrateCurrentUser again" : "MigrateCurrentUser");
    };
    a_.ShowAboutFromCommandLine = [this] {
      Record("ShowAboutFromCommandLine");
      return shown_;
    };
    a_.RegisterFileAssociations = [this](bool) { Record("RegisterFileAssociations"); };
    a_.UpdateUnknownLanguageLayout = [this] { Record("UpdateUnknownLanguageLayout"); };
    a_.UnregisterFileAssociations = [this](bool) { Record("UnregisterFileAssociations"); };
    a_.ProductInstall = [this](bool silent, bool startMenu) {
      Record(std::string("ProductInstall") + (silent ? " silent" : "") +
             (startMenu ? " startmenu" : ""));
      return productInstallResult_;
    };
    a_.ProductUninstall = [this](bool silent) {
      Record(std::string("ProductUninstall") + (silent ? " silent" : ""));
      return productUninstallDone_;
    };
    a_.FixDeveloperUninstallEntry = [this] { Record("FixDeveloperUninstallEntry"); };
    a_.RunMainForm = [this] {
      Record("RunMainForm");
      return 0;
    };
    a_.CheckAndRegisterAssociations = [this](bool) {
      Record("CheckAndRegisterAssociations");
      return associationsOk_;
    };
    a_.IsAdministrator = [this] {
      Record("IsAdministrator");
      if (notInstalled_) throw EZentypNotInstalled("the product key is missing");
      return administrator_;
    };
    a_.ShowZentypMessage = [this](const std::string& text) { Record("ShowZentypMessage " + text); };
    a_.InstallFile = [this](const std::string& file, bool silent) {
      Record("InstallFile " + file + (silent ? " silent" : ""));
      if (installThrows_) throw Exception("broken package");
      return installs_;
    };
    a_.RefreshKeyboards = [this] { Record("RefreshKeyboards"); };
    a_.ViewFile = [this](const std::string& file) {
      Record("ViewFile " + file);
      if (viewThrows_) throw Exception("view failed");
      return shown_;
    };
    a_.UninstallKeyboard = [this](const std::string& name, unsigned flags) {
      Record("UninstallKeyboard " + name + " " + std::to_string(flags));
      return uninstallResult_;
    };
    a_.UninstallPackage = [this](const std::string& name, unsigned flags, const std::string&) {
      Record("UninstallPackage " + name + " " + std::to_string(flags));
      return uninstallResult_;
    };
    a_.RestartWindows = [this](const std::string& prompt) {
      Record("RestartWindows " + prompt);
      return false;
    };
  }

  // Called by the constructor and again by a test that needs another value, so it overwrites what
  // is there. A failed ASSERT_TRUE leaves only this function, not the test that called it.
  void SetRootPath(const std::string& path) {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("Software\\Quenderwick\\Zentyp\\6.0", true));
    reg.WriteString("root path", path);
  }

  // The arguments replace those of the run before. a_ is handed over as it stands at this moment,
  // so a test can exchange an action between two runs.
  int RunWith(std::vector<std::string> args) {
    machine_->MutableConfig().arguments = std::move(args);
    return zt::Run(a_);
  }

  // Every action also checks that the help hook and the mutex are in force while it runs.
  void Record(const std::string& call) {
    calls_.push_back(call);
    // Both flags can only go from true to false, so a single action that ran without the hook or
    // the mutex still shows after a whole series of runs. The table of modes is the test that
    // reads them.
    hookDuringActions_ = hookDuringActions_ && THookHelpSystem::Active() != nullptr;
    mutexDuringActions_ = mutexDuringActions_ && ShellMutexOwned();
  }

  // One line for each program start, with argv[0] left out and the rest joined by spaces: {"p",
  // "a", "b"} becomes "a b". The starts of earlier runs in the same test are included.
  std::vector<std::string> HelpCommands() const {
    std::vector<std::string> lines;
    for (const auto& s : launcher_.starts) {
      std::string line;
      for (size_t i = 1; i < s.argv.size(); ++i)
        line += (i > 1 ? " " : "") + s.argv[i];
      lines.push_back(line);
    }
    return lines;
  }

  test::ScopedPlatform machine_;
  test::ScriptedPrompter& prompter_;
  test::RecordingLauncher& launcher_;
  bool productUninstallDone_ = true;
  int productInstallResult_ = mrOk;
  TShellActions a_;
  Calls calls_;
  bool associationsOk_ = true, administrator_ = true, notInstalled_ = false;
  bool installThrows_ = false, viewThrows_ = false, installs_ = true;
  bool shown_ = true;  // the viewer and the about box
  int uninstallResult_ = urDone;
  bool hookDuringActions_ = true, mutexDuringActions_ = true;
};

// After Run, whatever happened: no help hook, and the mutex no longer owned.
void ExpectReleased() {
  EXPECT_EQ(THookHelpSystem::Active(), nullptr);
  EXPECT_FALSE(ShellMutexOwned());
}

TEST_F(RunTest, ModesCarryOutTheirStepsInOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* winver;
    Calls calls;
    int status = rsDone;
  } cases[] = {
      {"install",
       {"-i", "C:\\k.ztp"},
       "xp",
       {"MigrateCurrentUser", "CheckAndRegisterAssociations", "IsAdministrator",
        "InstallFile C:\\k.ztp", "RefreshKeyboards"}},
      {"silent install on 98 asks no administrator",
       {"-s", "-i", "k.ztx"},
       "98",
       {"MigrateCurrentUser", "CheckAndRegisterAssociations", "InstallFile k.ztx silent",
        "RefreshKeyboards"}},
      {"view asks no administrator",
       {"-v", "k.ztp"},
       "2000",
       {"MigrateCurrentUser", "CheckAndRegisterAssociations", "ViewFile k.ztp"}},
      {"keyboard uninstall",
       {"-u", "Greek"},
       "nt4",
       {"MigrateCurrentUser", "CheckAndRegisterAssociations", "IsAdministrator",
        "UninstallKeyboard Greek 4", "RefreshKeyboards"}},
      {"package uninstall runs no administrator check",
       {"-up", "Pack", "-s"},
       "xp",
       {"MigrateCurrentUser", "CheckAndRegisterAssociations", "UninstallPackage Pack 6",
        "RefreshKeyboards"}},
      {"-zvk later runs only the checks",
       {"x", "-zvk"},
       "xp",
       {"MigrateCurrentUser", "CheckAndRegisterAssociations"}},
      {"NT 3 refuses without the administrator check",
       {"-i", "k.ztp"},
       "nt3",
       {"MigrateCurrentUser", "CheckAndRegisterAssociations",
        "ShowZentypMessage This operating system is not supported.  Please contact "
        "Quenderwick for more details."},
       rsFailed},
      {"2003 is not supported either",
       {"-v", "k.ztp"},
       "2003",
       {"MigrateCurrentUser", "CheckAndRegisterAssociations",
        "ShowZentypMessage This operating system is not supported.  Please contact "
        "Quenderwick for more details."},
       rsFailed},
      // Every command line without a mode switch opens the window, without the checks of
      // the file modes, even on a system those refuse.
      {"main window", {}, "xp", {"MigrateCurrentUser", "RunMainForm"}},
      {"main window, options only",
       {"-s", "-nsm", "-ur"},
       "nt3",
       {"MigrateCurrentUser", "RunMainForm"}},
      {"main window, a file name is ignored",
       {"k.ztp"},
       "xp",
       {"MigrateCurrentUser", "RunMainForm"}},
      {"main window, -q and switches after it",
       {"-q", "-i", "k.ztp", "-u"},
       "xp",
       {"MigrateCurrentUser", "RunMainForm"}},
      {"about", {"-a"}, "xp", {"MigrateCurrentUser", "ShowAboutFromCommandLine"}},
      {"register",
       {"-ra"},
       "xp",
       {"MigrateCurrentUser", "RegisterFileAssociations", "UpdateUnknownLanguageLayout"}},
      {"unregister", {"-rr"}, "xp", {"MigrateCurrentUser", "UnregisterFileAssociations"}},
      {"product install without a question",
       {"-pri", "-nsm"},
       "xp",
       {"MigrateCurrentUser", "ProductInstall"}},
      {"product uninstall", {"-pru"}, "xp", {"MigrateCurrentUser", "ProductUninstall"}},
      {"migrate only", {"-m"}, "xp", {"MigrateCurrentUser again"}},
  };
  for (const Case& c : cases) {
    calls_.clear();
    machine_->MutableConfig().version = OsVersionFromName(c.winver);
    EXPECT_EQ(RunWith(c.args), c.status) << c.name;
    EXPECT_EQ(calls_, c.calls) << c.name;
    ExpectReleased();
  }
  EXPECT_TRUE(hookDuringActions_);
  EXPECT_TRUE(mutexDuringActions_);
}

// The action's bool becomes the exit status: true gives 0 and false gives 1.
TEST_F(RunTest, AProductUninstallThatDidNotRunToItsEndFailsTheRun) {
  EXPECT_EQ(RunWith({"-pru", "-s"}), 0);
  EXPECT_EQ(calls_.back(), "ProductUninstall silent");
  productUninstallDone_ = false;
  EXPECT_EQ(RunWith({"-pru"}), 1);
  ExpectReleased();
}

// The product's setup succeeds only when the wizard finished: a cancelled, failed or stopped
// setup fails the run, with and without the developer product's question.
TEST_F(RunTest, AProductSetupThatDidNotFinishFailsTheRun) {
  // With mrOk both runs are expected to give rsDone, with mrCancel both rsFailed. The yes is
  // supplied just before "-psi", the run that asks; "-pri" without "-q" goes straight to the
  // wizard.
  for (int wizard : {mrOk, mrCancel}) {
    productInstallResult_ = wizard;
    const int expected = wizard == mrOk ? rsDone : rsFailed;
    EXPECT_EQ(RunWith({"-pri", "-s"}), expected);
    prompter_.Answer(mrYes);
    EXPECT_EQ(RunWith({"-psi"}), expected);
    ExpectReleased();
  }
}

// The checks come in a fixed order, associations before administrator, and the first one that
// fails ends the run. That is why administrator_ can stay false through the later parts: the
// exception, and then the failed association check, come before its answer is used.
TEST_F(RunTest, FileModeChecksEndTheRun) {
  administrator_ = false;
  EXPECT_EQ(RunWith({"-i", "k.ztp"}), rsFailed);
  EXPECT_EQ(calls_.back(),
            "ShowZentypMessage You can only install or uninstall keyboards as Administrator.  "
            "Use Control Panel to select languages for use as a normal user.");

  calls_.clear();
  notInstalled_ = true;
  // The exception does not leave Run. Its text is shown to the user and the run ends with
  // rsFailed, before the keyboard is touched.
  EXPECT_EQ(RunWith({"-u", "Greek"}), rsFailed);
  EXPECT_EQ(calls_.back(), "IsAdministrator");
  EXPECT_EQ(prompter_.Texts().back(), "the product key is missing");

  calls_.clear();
  associationsOk_ = false;
  EXPECT_EQ(RunWith({"-i", "k.ztp"}), rsFailed);
  EXPECT_EQ(calls_, (Calls{"MigrateCurrentUser", "CheckAndRegisterAssociations"}));
  ExpectReleased();
}

// While another owner holds the mutex, the content of the command line makes no difference: a help
// request, an unknown switch and an install all get the same message. No action runs and no help
// page opens.
TEST_F(RunTest, ASecondInstanceOnlySaysItIsRunning) {
  HANDLE other = CreateMutex(true, "ZTShell.Mutex");
  ASSERT_NE(other, nullptr);
  // The first element spells out its type because the list's element type is deduced from it; the
  // bare braces after it cannot supply one.
  for (std::vector<std::string> args : {std::vector<std::string>{"-?"}, {"-bad"}, {"-i", "x"}}) {
    calls_.clear();
    prompter_.Clear();
    EXPECT_EQ(RunWith(args), rsFailed);
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(prompter_.Texts(),
              (Calls{"Quenderwick Zentyp Configuration is already running.  Please finish the "
                     "current task before trying again."}));
    EXPECT_EQ(prompter_.Prompts().back().caption, "Quenderwick Zentyp");
    EXPECT_EQ(THookHelpSystem::Active(), nullptr);
  }
  EXPECT_TRUE(launcher_.starts.empty());
  CloseHandle(other);
}

// The first run lacks the name after "-i". In the second, "-I" is accepted like "-i" and takes
// "x", so the complaint is about "-Nonsense".
TEST_F(RunTest, ARejectedCommandLineOpensTheUsagePageWithoutMigrating) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunWith({"-i"}), rsRejected);
  EXPECT_EQ(RunWith({"-I", "x", "-Nonsense", "-s"}), rsRejected);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "ztshell: \"-i\" needs a file or name after it\n"
            "ztshell: \"-Nonsense\" is not a switch of this program\n");
  EXPECT_TRUE(calls_.empty());
  // Opens the same usage page as a rejected line, but as a valid request it does migrate the user
  // first.
  RunWith({"-?"});
  EXPECT_EQ(calls_, (Calls{"MigrateCurrentUser"}));
  RunWith({"-h"});
  const std::string base = "mk:@MSITStore:C:\\Zentyp\\zentyp.chm::/";
  // Four starts in the order of the runs: the usage page for the two rejected lines and for "-?",
  // then the contents page for "-h".
  EXPECT_EQ(HelpCommands(),
            (Calls{base + "context/zentyp_usage.html", base + "context/zentyp_usage.html",
                   base + "context/zentyp_usage.html", base + "main/contents.html"}));
  // Built from the root path in the registry, with the backslash added between folder and file
  // name.
  EXPECT_EQ(ZTShellPath, "C:\\Zentyp\\ztshell.exe");
  ExpectReleased();
}

TEST_F(RunTest, AnEmptyRootPathLeavesBareFileNames) {
  // Replaces the value the constructor stored. The key itself stays, unlike in the next test,
  // which deletes it.
  SetRootPath("");
  RunWith({"-?"});
  EXPECT_EQ(ZTShellPath, "ztshell.exe");
  EXPECT_EQ(HelpCommands(), (Calls{"mk:@MSITStore:zentyp.chm::/context/zentyp_usage.html"}));
}

TEST_F(RunTest, WithoutTheProductTheProgramPathIsTheRunningProgram) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // With the key gone there is no root path to build on, so ZTShellPath falls back to the program
  // path of the platform configuration.
  ASSERT_TRUE(reg.DeleteKey("Software\\Quenderwick\\Zentyp\\6.0"));
  RunWith({"-m"});
  EXPECT_EQ(ZTShellPath, machine_->Config().programPath);
}

TEST_F(RunTest, VisualKeyboardStartTakesNoMutexAndDoesNotMigrate) {
  HANDLE other = CreateMutex(true, "ZTShell.Mutex");  // runs beside a configuration instance
  // "-ZVK" matters only as the first argument, in either case of letters. The "-i" behind it has
  // no name and would be rejected by itself, but here it is not looked at. With another argument
  // in front, as in the table's "x -zvk", the keyboard does not start.
  RunWith({"-ZVK", "-i"});
  EXPECT_EQ(calls_, (Calls{"RunVisualKeyboard"}));
  EXPECT_TRUE(prompter_.Prompts().empty());
  CloseHandle(other);
}

// An exception from InstallFile is caught, shown and turned into rsFailed, while one from ViewFile
// passes through Run to the caller. Even then the hook and the mutex must be released by the time
// it arrives.
TEST_F(RunTest, InstallFailuresAreShownAndOtherExceptionsLeaveRunReleased) {
  installThrows_ = true;
  EXPECT_EQ(RunWith({"-i", "k.ztp"}), rsFailed);
  EXPECT_EQ(prompter_.Texts().back(), "broken package");
  EXPECT_NE(calls_.back(), "RefreshKeyboards");

  // A file that does not install (failed or cancelled): no refresh, and the run fails.
  installThrows_ = false;
  installs_ = false;
  calls_.clear();
  EXPECT_EQ(RunWith({"-i", "k.ztp"}), rsFailed);
  EXPECT_EQ(calls_.back(), "InstallFile k.ztp");

  viewThrows_ = true;
  EXPECT_THROW(RunWith({"-v", "k.ztp"}), Exception);
  ExpectReleased();
}

// A cancelled or failed uninstall still ends with a refresh, although the run reports rsFailed.
// When a reboot is needed the run counts as done, and the restart question is the last call.
TEST_F(RunTest, UninstallAlwaysRefreshesAndOffersARestartWhenNeeded) {
  for (int result : {urCancelled, urFailed}) {
    uninstallResult_ = result;
    calls_.clear();
    EXPECT_EQ(RunWith({"-u", "Greek"}), rsFailed);
    EXPECT_EQ(calls_.back(), "RefreshKeyboards");
  }
  calls_.clear();
  uninstallResult_ = urRebootNeeded;
  EXPECT_EQ(RunWith({"-up", "Pack"}), rsDone);
  EXPECT_EQ(calls_.back(),
            "RestartWindows Some files were in use, and the computer must be rebooted to remove "
            "them.  Do you wish to do this now?");
}

// The words after "-q" are joined with a space to form the question, so "Install" and "Zentyp?"
// are shown as "Install Zentyp?". A no ends the run with rsFailed before ProductInstall, though
// the user has been migrated by then.
TEST_F(RunTest, ProductInstallQuestions) {
  prompter_.Answer(mrNo);
  EXPECT_EQ(RunWith({"-pri", "-q", "Install", "Zentyp?"}), rsFailed);
  EXPECT_EQ(calls_, (Calls{"MigrateCurrentUser"}));
  EXPECT_EQ(prompter_.Prompts().back().text, "Install Zentyp?");
  EXPECT_EQ(prompter_.Prompts().back().caption, "Confirm");

  calls_.clear();
  prompter_.Answer(mrYes);
  // "-s" stands before "-q" because "-q" takes the rest of the line as its text. Without "-nsm"
  // the start menu is included.
  RunWith({"-pri", "-s", "-q", "Go?"});
  EXPECT_EQ(calls_.back(), "ProductInstall silent startmenu");

  calls_.clear();
  prompter_.Answer(mrYes);
  // "-psi" asks without any "-q", and after a yes it repairs the uninstall entry before the setup
  // starts.
  RunWith({"-psi"});
  EXPECT_EQ(calls_, (Calls{"MigrateCurrentUser", "FixDeveloperUninstallEntry",
                           "ProductInstall startmenu"}));
}

// The stored root is the program path up to and including its last backslash, and it replaces the
// C:\Zentyp written by the constructor.
TEST_F(RunTest, ARegisterRunRecordsTheProgramFolderAsRoot) {
  machine_->MutableConfig().programPath = "Z:\\opt\\zentyp\\ztshell.exe";
  RunWith({"-ra"});
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Quenderwick\\Zentyp\\6.0"));
  EXPECT_EQ(reg.ReadString("root path"), "Z:\\opt\\zentyp\\");
}

TEST_F(RunTest, TheWindowsStatusIsTheRunsAndTheMutexIsHeldMeanwhile) {
  bool held = false;
  a_.RunMainForm = [&] {
    // Sampled inside the action, since after Run the mutex has been given up again.
    held = ShellMutexOwned();
    return 1;  // no display
  };
  EXPECT_EQ(RunWith({}), 1);
  EXPECT_TRUE(held);
  ExpectReleased();
}

// A viewer or about box that was not shown (no display, a file the viewer does not show) did
// not do the run's job.
TEST_F(RunTest, AWindowThatWasNotShownFailsTheRun) {
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    shown_ = shown;
    const int expected = shown ? rsDone : rsFailed;
    EXPECT_EQ(RunWith({"-v", "k.ztp"}), expected);
    EXPECT_EQ(RunWith({"-a"}), expected);
    ExpectReleased();
  }
}

// A null action is reported to the user rather than called, and the run ends with rsFailed.
TEST_F(RunTest, AModeThatIsNotAvailableSaysSoAndFails) {
  a_.RunMainForm = nullptr;
  EXPECT_EQ(RunWith({}), rsFailed);
  EXPECT_NE(prompter_.Texts().back().find("not available"), std::string::npos);
  ExpectReleased();

  // A mode that is only partly there does the rest and says what it did not do.
  a_.RegisterFileAssociations = nullptr;
  calls_.clear();
  EXPECT_EQ(RunWith({"-ra"}), rsFailed);
  EXPECT_EQ(calls_, (Calls{"MigrateCurrentUser", "UpdateUnknownLanguageLayout"}));
  EXPECT_NE(prompter_.Texts().back().find("Registering the file associations"), std::string::npos);
  // Here the missing step is the whole of the mode, so nothing else is left to do.
  a_.MigrateCurrentUser = nullptr;
  EXPECT_EQ(RunWith({"-m"}), rsFailed);
  EXPECT_NE(prompter_.Texts().back().find("Migrating the settings"), std::string::npos);
}

}  // namespace
}  // namespace zt
