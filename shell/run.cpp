/*
 * Turns the command line into calls on the TShellActions slots and their results into an exit
 * status. Run prepares the program path, the help hook and the mutex in that order, parses and
 * migrates, then hands modes that name a file to RunFileMode and the rest to RunPlainMode. File
 * modes must first pass PassFileModeChecks, so a refusal comes before anything is installed or
 * removed. Optional steps are skipped when their slot is empty, while a mode that depends on an
 * empty slot ends in NotAvailable.
 */
#include "shell/run.h"

#include <cstdio>

#include "core/exceptions.h"
#include "core/os_version.h"
#include "core/product_roots.h"
#include "core/registry_layout.h"
#include "core/shell_path.h"
#include "core/system_services.h"
#include "core/zentyp_message.h"
#include "forms/help_hook.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/prompter.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"

namespace zt {
namespace {

using M = TShellMode;

const char* const SApplicationTitle = "Quenderwick Zentyp";
const char* const SAlreadyRunning =
    "Quenderwick Zentyp Configuration is already running.  Please finish the current task "
    "before trying again.";
const char* const SAdminOnly =
    "You can only install or uninstall keyboards as Administrator.  Use Control Panel to "
    "select languages for use as a normal user.";
const char* const SNotSupported =
    "This operating system is not supported.  Please contact Quenderwick for more details.";
const char* const SOfferRuntime =
    "Do you want to install the Zentyp runtime now?  You need to install the runtime to use "
    "Zentyp keyboards.";

// The mode, or a part of it, cannot be carried out by this build: say so plainly and fail
// the run. The slots of TShellActions decide it, so a part that lands needs no change here.
int NotAvailable(const char* what) {
  // The caller's words open the sentence, so they start with a capital: "The about box" gives "The
  // about box is not available in this build...".
  ShowMessage(
      Format("%s is not available in this build of Quenderwick Zentyp Configuration.", {what}));
  return rsFailed;
}

void ZentypMessage(const TShellActions& a, const char* text) {
  if (a.ShowZentypMessage)
    a.ShowZentypMessage(text);
  else
    ShowZentypMessage(text);
}

// Step 2: the program path from the all-users product key, else the running program's.
void SetProgramPath() {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // Both the key and its root path value must exist; if either is missing, the running program's
  // own path is used.
  if (reg.OpenKeyReadOnly(regnames::SRegKey_Zentyp60) &&
      reg.ValueExists(regnames::SRegValue_RootPath))
    ZTShellPath =
        IncludeTrailingBackslash(reg.ReadString(regnames::SRegValue_RootPath)) + "ztshell.exe";
  else
    ZTShellPath = ParamStr(0);
}

// Releases the single-instance mutex on every way out of Run once it is owned.
struct ShellMutexGuard {
  // Run creates the guard only after CreateShellMutex has succeeded, so a refused second instance
  // releases nothing.
  ~ShellMutexGuard() { ReleaseShellMutex(); }
};

// Boolean and modal results are folded into rsDone or rsFailed here, but the number from
// RunMainForm passes through unchanged as the exit status.
int RunPlainMode(const TShellActions& a, const TShellCommand& c) {
  switch (c.Mode) {
    case M::smAbout:
      if (!a.ShowAboutFromCommandLine) return NotAvailable("The about box");
      return a.ShowAboutFromCommandLine() ? rsDone : rsFailed;
    case M::smRegisterAssociations:
      // ZTShellPath may hold the folder the registry already names, so the folder to register is
      // taken from the running program instead.
      SetZentypRootPath(IncludeTrailingBackslash(ExtractFilePath(ParamStr(0))));
      if (a.RegisterFileAssociations) a.RegisterFileAssociations(false);
      if (a.UpdateUnknownLanguageLayout) a.UpdateUnknownLanguageLayout();
      if (!a.RegisterFileAssociations)
        return NotAvailable(
            "Registering the file associations (the program's folder was registered as the "
            "product's folder)");
      return rsDone;
    case M::smUnregisterAssociations:
      if (!a.UnregisterFileAssociations) return NotAvailable("Removing the file associations");
      a.UnregisterFileAssociations(false);
      return rsDone;
    case M::smProductInstall:
      // Declining counts as rsFailed, which lets a calling script tell it from a finished setup.
      if (!c.Question.empty() && MessageDlg(c.Question, mtConfirmation, mbYes | mbNo, 0) == mrNo)
        return rsFailed;
      if (!a.ProductInstall) return NotAvailable("Installing the product");
      return a.ProductInstall(c.Silent, !c.NoStartMenu) == mrOk ? rsDone : rsFailed;
    case M::smProductUninstall:
      if (!a.ProductUninstall) return NotAvailable("Uninstalling the product");
      return a.ProductUninstall(c.Silent) ? rsDone : rsFailed;
    case M::smOfferRuntimeInstall:
      // Both slots are tested before either is called, so the uninstall entry is not touched when
      // no setup could follow.
      if (!a.ProductInstall || !a.FixDeveloperUninstallEntry)
        return NotAvailable("Installing the runtime");
      // This comes before the question, so the entry stays fixed even when the user declines the
      // runtime.
      a.FixDeveloperUninstallEntry();
      if (MessageDlg(SOfferRuntime, mtConfirmation, mbYes | mbNo, 0) == mrNo) return rsFailed;
      return a.ProductInstall(false, true) == mrOk ? rsDone : rsFailed;
    case M::smMainWindow:
      if (!a.RunMainForm) return NotAvailable("The configuration window");
      return a.RunMainForm();
    case M::smHelp:
      OpenHelpPage(SHelpPageContents);
      return rsDone;
    case M::smUsage:
      OpenHelpPage(SHelpPageUsage);
      return rsDone;
    default:  // smMigrateOnly: the migration has run, when there is one
      // Run has already called the migration with again set to true, so it is not called a second
      // time here.
      if (!a.MigrateCurrentUser) return NotAvailable("Migrating the settings of Zentyp 5.0");
      return rsDone;
  }
}

// A mode absent from this list goes to RunPlainMode, whose default case treats it as migration
// only. A new file mode therefore has to be added both here and in RunFileMode.
bool IsFileMode(M mode) {
  return mode == M::smInstall || mode == M::smView || mode == M::smUninstallKeyboard ||
         mode == M::smUninstallPackage || mode == M::smVisualKeyboard;
}

// The association, administrator and operating-system checks of the file modes. False
// ends the run.
bool PassFileModeChecks(const TShellActions& a, M mode) {
  // An empty slot counts as a passed check.
  if (a.CheckAndRegisterAssociations && !a.CheckAndRegisterAssociations(false)) return false;
  try {
    // The slot is asked last, so IsAdministrator is called only on systems that need the right and
    // only for the two modes named here.
    if (NeedsAdministratorToInstall(GetOsVersion()) &&
        (mode == M::smInstall || mode == M::smUninstallKeyboard) && a.IsAdministrator &&
        !a.IsAdministrator()) {
      ZentypMessage(a, SAdminOnly);
      return false;
    }
  } catch (const EZentypNotInstalled& e) {
    ShowMessage(e.Message());
    return false;
  }
  TOSVersion os = GetOsVersion();
  if (os == osWin32s || os == osWinNT3 || os == osOther) {
    ZentypMessage(a, SNotSupported);
    return false;
  }
  return true;
}

int RunFileMode(const TShellActions& a, const TShellCommand& c) {
  if (!PassFileModeChecks(a, c.Mode)) return rsFailed;
  const unsigned flags = c.Silent ? ufSilent | ufRemoveFonts : ufRemoveFonts;
  // Only the two uninstall modes break out of the switch with a result; the other modes return
  // inside it and skip the shared ending below.
  int result = urDone;
  switch (c.Mode) {
    case M::smInstall:
      if (!a.InstallFile) return NotAvailable("Installing files");
      // The refresh is inside the try as well, so a run can end as failed after the file itself
      // was installed.
      try {
        if (!a.InstallFile(c.FileName, c.Silent)) return rsFailed;
        if (a.RefreshKeyboards) a.RefreshKeyboards();
      } catch (const std::exception& e) {
        ShowMessage(e.what());
        return rsFailed;
      }
      return rsDone;
    case M::smView:
      if (!a.ViewFile) return NotAvailable("Viewing files");
      return a.ViewFile(c.FileName) ? rsDone : rsFailed;
    case M::smUninstallKeyboard:
      if (!a.UninstallKeyboard) return NotAvailable("Uninstalling keyboards");
      result = a.UninstallKeyboard(c.FileName, flags);
      break;
    case M::smUninstallPackage:
      if (!a.UninstallPackage) return NotAvailable("Uninstalling packages");
      result = a.UninstallPackage(c.FileName, flags, "");
      break;
    default:  // smVisualKeyboard in a later position: the checks were all it does
      return rsDone;
  }
  // The refresh happens whatever the result was, and before a restart is offered. The answer to
  // that offer does not change the exit status.
  if (a.RefreshKeyboards) a.RefreshKeyboards();
  if (result == urRebootNeeded && a.RestartWindows) a.RestartWindows(SRestartToRemoveFiles);
  // The uninstall is done when files wait for the restart too.
  return result == urDone || result == urRebootNeeded ? rsDone : rsFailed;
}

}  // namespace

int Run(const TShellActions& actions) {
  SetApplicationTitle(SApplicationTitle);
  SetProgramPath();

  // Handled before the mutex, so the visual keyboard starts even while a configuration window is
  // open. The switch counts only as the first argument, in upper or lower case.
  if (ParamCount() >= 1 && LowerCase(ParamStr(1)) == "-zvk") {
    if (!actions.RunVisualKeyboard) return NotAvailable("The visual keyboard");
    actions.RunVisualKeyboard();
    return rsDone;
  }

  // Needs SetProgramPath to have run, since the help file is looked for in the folder of
  // ZTShellPath.
  THookHelpSystem help(ExtractFilePath(ZTShellPath) + SHelpFileName);
  // Tested before parsing and migrating, so a second instance leaves the user's settings alone.
  if (!CreateShellMutex()) {
    ShowMessage(SAlreadyRunning);
    return rsFailed;
  }
  // Declared after the help hook, so on return the mutex is released first and the hook goes last.
  ShellMutexGuard mutexGuard;

  TShellCommand command;
  if (!ParseCommandLine(command)) {
    // The page shows every switch; the line says which word was wrong.
    std::fprintf(stderr, "ztshell: %s\n", command.Rejection.c_str());
    OpenHelpPage(SHelpPageUsage);
    return rsRejected;
  }
  // Runs ahead of the chosen mode, whichever it is, so that the mode finds the settings already
  // migrated. A rejected command line has returned by now and migrates nothing.
  if (actions.MigrateCurrentUser) actions.MigrateCurrentUser(command.Mode == M::smMigrateOnly);
  return IsFileMode(command.Mode) ? RunFileMode(actions, command) : RunPlainMode(actions, command);
}

}  // namespace zt
