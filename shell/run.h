#pragma once

#include <functional>
#include <string>

#include "install/status_codes.h"
#include "shell/command_line.h"

namespace zt {

// Everything Run calls that lives in other parts of the program. The program fills it with
// what is built (DefaultShellActions); tests fill it with fakes. A step that is left empty
// is skipped; a mode whose action is empty says it is not available and fails the run, and so
// do "-ra" without RegisterFileAssociations (after the rest of its work) and "-m" without
// MigrateCurrentUser.
struct TShellActions {
  // Start-up
  std::function<void()> RunVisualKeyboard;
  // Again: "-m", which also tries the keyboards an earlier run could not migrate.
  std::function<void(bool again)> MigrateCurrentUser;
  // Modes without a file
  // False when the about box was not shown (no display): the run then fails.
  std::function<bool()> ShowAboutFromCommandLine;
  std::function<void(bool isDeveloper)> RegisterFileAssociations;
  std::function<void()> UpdateUnknownLanguageLayout;
  std::function<void(bool isDeveloper)> UnregisterFileAssociations;
  // The setup wizard's result: mrOk once the product is installed.
  std::function<int(bool silent, bool createStartMenu)> ProductInstall;
  // False when the uninstall was refused or cancelled: the run then fails.
  std::function<bool(bool silent)> ProductUninstall;
  std::function<void()> FixDeveloperUninstallEntry;
  std::function<int()> RunMainForm;  // the exit status
  // The checks of the file modes
  std::function<bool(bool isDeveloper)> CheckAndRegisterAssociations;
  std::function<bool()> IsAdministrator;  // may raise EZentypNotInstalled
  std::function<void(const std::string& text)> ShowZentypMessage;
  // Modes with a file
  std::function<bool(const std::string& fileName, bool silent)> InstallFile;
  std::function<void()> RefreshKeyboards;
  // False when nothing was shown (no display, or a file the viewer does not show): the run
  // then fails.
  std::function<bool(const std::string& fileName)> ViewFile;
  std::function<int(const std::string& name, unsigned flags)> UninstallKeyboard;
  std::function<int(const std::string& name, unsigned flags, const std::string& keyboard)>
      UninstallPackage;
  std::function<bool(const std::string& prompt)> RestartWindows;
};

// Exit statuses of a run, as a shell or a script reads them. A run that asks for a restart
// of Windows ends with kRestartExitCode instead of rsDone (ProgramExitCode).
enum TRunStatus : int {
  rsDone = 0,      // the run did its job
  rsFailed = 1,    // refused, failed, cancelled, or not available in this build
  rsRejected = 2,  // the command line was not understood (the usage page opens)
};

// The actions the program has now; each part of the program adds its own here.
TShellActions DefaultShellActions();

// The single-instance mutex "ZTShell.Mutex". False when another instance holds it.
bool CreateShellMutex();
void ReleaseShellMutex();
// Whether this process holds the mutex now.
bool ShellMutexOwned();

// The spine of the program: fixes the program path, handles the visual-keyboard start,
// installs the help hook, keeps to one instance, parses the command line, migrates the
// user's older settings and carries out one mode. Returns the exit status (TRunStatus).
int Run(const TShellActions& actions);

}  // namespace zt
