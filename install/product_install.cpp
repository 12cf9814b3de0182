#include "install/product_install.h"

#include <cstdlib>

#include "core/directories.h"
#include "core/exceptions.h"
#include "core/install_dirs.h"
#include "core/os_version.h"
#include "core/refresh_keyboards.h"
#include "core/registry_layout.h"
#include "core/runtime.h"
#include "core/shell_path.h"
#include "core/system_services.h"
#include "install/app_install_log.h"
#include "install/application_icon.h"
#include "install/file_assoc.h"
#include "install/form_loader.h"
#include "install/locked_files.h"
#include "install/product_files.h"
#include "install/uninstall_all.h"
#include "install/uninstall_items.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/find_files.h"
#include "platform/mutex.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/prefix.h"
#include "platform/process.h"
#include "platform/prompter.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"
#include "platform/temp_files.h"

namespace zt {
namespace {

using namespace regnames;

const int kUninstallIcon = 6;
const char* const SCleanupProgram = "ztuninst.bin";
// The clean-up program lies in the product folder under this name and gets its .exe name when it
// is copied to the temporary folder.
const char* const SCleanupProgramStarted = "ztuninst.exe";
const char* const SPngLibrary = "lpng.dll";
const char* const SStartMenuFolder = "Quenderwick Zentyp";
// Serves both as the mark by which a Start Menu folder is recognised and as the list of links to
// delete from it.
const char* const SProductLinks[] = {"Zentyp", "Zentyp Configuration", "Online Help",
                                     "Uninstall Zentyp"};

// A folder the uninstall may empty: a full path (drive letter, colon, backslash) that is not
// an installation set. An empty "root path" would make it the current folder, and the
// build's output folder, which "-ra" registers, holds the set the product installs from.
bool IsInstalledProductFolder(const std::string& folder) {
  // The name is appended as it stands, so the folder must end in a backslash.
  return IsFullPath(folder) && !FileExists(folder + "ztredist.inf");
}

// A key that still has a subkey or a value stays, so data other software keeps there survives. The
// key is opened without creating it, and a missing one is left missing.
void DeleteKeyIfEmpty(const char* key) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKey(key, false)) return;
  TStringList values;
  reg.GetValueNames(values);
  const bool empty = !reg.HasSubKeys() && values.Count() == 0;
  reg.CloseKey();
  if (empty) reg.DeleteKey(key);
}

// A file or folder in use that could not be scheduled for deletion either (a normal user may
// not schedule on the NT family): no restart removes it.
void LogLeftInUse(TAppInstallLog& log, const std::string& path) {
  log.Log("Deleting '" + path + "': In use, and it could not be scheduled for deletion after " +
          "next reboot");
}

// Step 14: the product's own plain files in its folder (ProductFileNames) but the running
// program and the library it holds, which the clean-up program removes. The folder may be
// shared: another program's file stays, and the log says so.
void DeleteProductFiles(TAppInstallLog& log, const std::string& folder, const TStringList& own,
                        bool& restartNeeded) {
  const std::string running = ExtractFileName(ParamStr(0));
  TSearchRec rec;
  for (int found = FindFirst(folder + "*.*", faArchive | faReadOnly, rec); found == 0;
       found = FindNext(rec)) {
    if (rec.Attr & (faDirectory | faHidden | faSysFile)) continue;
    if (SameText(rec.Name, running) || SameText(rec.Name, SPngLibrary)) continue;
    const std::string file = folder + rec.Name;
    if (own.IndexOf(rec.Name) < 0) {
      log.Log("Left in place: '" + file + "'");
      continue;
    }
    switch (DeleteFileNowOrOnReboot(file)) {
      case TDeleteOutcome::Deleted:
        log.Log("Deleting file '" + file + "'");
        break;
      case TDeleteOutcome::Scheduled:
        log.Log("Deleting file '" + file + "': File in use, will be deleted after next reboot");
        restartNeeded = true;
        break;
      case TDeleteOutcome::Left:
        LogLeftInUse(log, file);
        break;
    }
  }
  FindClose(rec);
}

// One link is enough. A folder of the same name without any of them is taken as not the product's
// and is left alone.
bool HoldsProductLink(const std::string& menuFolder) {
  for (const char* link : SProductLinks)
    if (FileExists(menuFolder + "\\" + link + ".lnk")) return true;
  return false;
}

// Step 15: each "Quenderwick Zentyp" folder of the user's and, for an administrator on the
// NT family, the all-users Programs folder that holds one of the product's links. The
// administrator's answer is the one cached while the product key existed.
void RemoveStartMenuFolders(TAppInstallLog& log, bool& restartNeeded) {
  std::vector<std::string> folders{GetFolderPath(CSIDL_PROGRAMS) + SStartMenuFolder};
  const TOSVersion os = GetOsVersion();
  if (os >= osWinNT4 && os <= osOther && IsAdministrator())
    folders.push_back(GetFolderPath(CSIDL_COMMON_PROGRAMS) + SStartMenuFolder);
  for (const std::string& menuFolder : folders) {
    if (!DirectoryExists(menuFolder) || !HoldsProductLink(menuFolder)) continue;
    for (const char* link : SProductLinks) {
      const std::string file = menuFolder + "\\" + link + ".lnk";
      if (!FileExists(file)) continue;
      const TDeleteOutcome outcome = DeleteFileNowOrOnReboot(file);
      if (outcome == TDeleteOutcome::Scheduled) restartNeeded = true;
      if (outcome == TDeleteOutcome::Left) LogLeftInUse(log, file);
    }
    if (RemoveDir(menuFolder)) {
      log.Log("Deleted '" + menuFolder + "' (removedir)");
      continue;
    }
    switch (DeleteFileNowOrOnReboot(menuFolder)) {
      case TDeleteOutcome::Deleted:
        log.Log("Deleted '" + menuFolder + "'");
        restartNeeded = true;
        break;
      case TDeleteOutcome::Scheduled:
        log.Log("Deleting '" + menuFolder + "' after reboot");
        restartNeeded = true;
        break;
      case TDeleteOutcome::Left:
        LogLeftInUse(log, menuFolder);
        break;
    }
  }
}

// A normal user could remove his own records only, and files would not be scheduled for
// deletion: where keyboards need an administrator, so does this.
bool MayUninstall(TAppInstallLog& log) {
  if (!NeedsAdministratorToInstall(GetOsVersion())) return true;
  try {
    if (IsAdministrator()) return true;
    log.Log("Uninstall cancelled: administrator rights are needed");
    ShowMessage("You must be an administrator to uninstall Zentyp.");
  } catch (const EZentypNotInstalled& e) {
    log.Log("Uninstall cancelled: " + e.Message());
    ShowMessage(e.Message());
  }
  return false;
}

bool RunProductUninstall(TAppInstallLog& log, bool Silent) {
  // One operation in the registry; the question at its start, the messages on the way and the
  // clean-up program started at its end each end its transaction first
  // (InterruptRegistryGroups).
  TRegistryGroup group(false);
  const std::string folder = ExtractFilePath(ZTShellPath);
  log.Log("Uninstalling from " + folder);
  SetApplicationIcon(kUninstallIcon);

  if (!MayUninstall(log)) return false;

  if (IsRuntimeRunning()) {
    log.Log("Uninstall cancelled: Zentyp is currently running");
    ShowMessage("Zentyp is currently running.  You must exit Zentyp before uninstalling.");
    return false;
  }

  bool removeFonts = false;
  if (Silent) {
    log.Log("Uninstalling silently: fonts are kept");
  } else {
    log.Log("Displaying Uninstall Dialog");
    if (PlatformService<FormLoader>().ShowUninstallProductForm(kUninstallIcon, true, removeFonts) ==
        mrCancel) {
      log.Log("Uninstalling cancelled by user");
      return false;
    }
  }

  log.Log("Uninstalling all packages");
  bool restartNeeded = UninstallAllPackagesAndKeyboards(
                           ufSilent | (removeFonts ? ufRemoveFonts : 0u)) == urRebootNeeded;
  RemoveDirectoryAndEmptyParents(GetKeyboardInstallDir(true, "", false));
  if (UninstallAllAddins(ufSilent) == urRebootNeeded) restartNeeded = true;
  // As after every uninstall: the user's active entries and language set-up of the removed
  // keyboards go too.
  log.Log("Deactivating uninstalled keyboards");
  RefreshKeyboards();

  log.Log("Removing Zentyp Startup registry entry");
  RemoveRuntimeRunEntry();

  log.Log("Removing Zentyp Uninstall registry entry");
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKey(SRegKey_UninstallProduct, false)) {
      reg.CloseKey();
      reg.DeleteKey(SRegKey_UninstallProduct);
    }
  }

  log.Log("Removing file associations");
  UnregisterFileAssociations(false);

  // The record of what the setup copied goes with the product key.
  const TStringList ownFiles = ProductFileNames();
  log.Log("Removing all other Zentyp registry entries");
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKey(SRegKey_Zentyp60, false)) {
      reg.CloseKey();
      reg.DeleteKey(SRegKey_Zentyp60);
    }
  }
  DeleteKeyIfEmpty(SRegKey_Zentyp);
  DeleteKeyIfEmpty(SRegKey_Quenderwick);

  const bool productFolder = IsInstalledProductFolder(folder);
  const std::string temp = IncludeTrailingBackslash(GetTempPath());
  bool cleanupCopied = false;
  if (productFolder) {
    log.Log("Copying ztuninst.bin to '" + temp + SCleanupProgramStarted + "'");
    cleanupCopied = CopyFile(folder + SCleanupProgram, temp + SCleanupProgramStarted, false);
    if (!cleanupCopied)
      log.Log(Format("Unable to copy %s: %s",
                     {folder + SCleanupProgram, SysErrorMessage(GetLastError())}));
    log.Log("Deleting files from Zentyp directory");
    DeleteProductFiles(log, folder, ownFiles, restartNeeded);
  } else {
    log.LogFmt("Files left in place: '%s' is not an installed product folder", {folder});
  }

  log.Log("Removing Zentyp Start Menu entries");
  RemoveStartMenuFolders(log, restartNeeded);

  // The program itself, under the product folder's name for it even when another copy runs.
  const std::string program = folder + ExtractFileName(ParamStr(0));
  const std::string library = folder + SPngLibrary;
  if (cleanupCopied) {
    log.Log("Starting uninstall cleanup program ztuninst.exe");
    ShellExecute(nullptr, "", temp + SCleanupProgramStarted,
                 Format("%s\"%s\" \"%s\"", {restartNeeded ? "-R " : "", program, library}), temp,
                 SW_SHOWNORMAL);
    return true;
  }
  // No clean-up program will remove the last files or ask for the restart: this run does.
  if (productFolder) {
    for (const std::string& file : {program, library}) {
      if (!FileExists(file)) continue;
      if (DeleteFileOnReboot(file))
        restartNeeded = true;
      else
        LogLeftInUse(log, file);
    }
  }
  if (restartNeeded) RestartWindows(SRestartToRemoveFiles);
  return true;
}

}  // namespace

bool IsRuntimeRunning() {
  HANDLE mutex = OpenMutex(SRuntimeMutex);
  if (!mutex) return false;
  // An open handle would keep the mutex alive, and later checks would take the runtime for running
  // after it has ended.
  CloseHandle(mutex);
  return true;
}

bool IsRuntimeDllLocked() {
  std::string dll;
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly(SRegKey_Zentyp60) || !reg.ValueExists(SRegValue_RootPath))
      return false;
    // The path comes from the registry and not from the running program, so the installed library
    // is tested even when the setup runs from another folder.
    dll = IncludeTrailingBackslash(reg.ReadString(SRegValue_RootPath)) + SRuntimeDll;
  }
  if (!FileExists(dll)) return false;
  FileHandle file = OpenFileExclusive(dll);
  if (file.Valid()) return false;  // closed again at once
  // Read at once, before another system call can replace the error code.
  const uint32_t error = GetLastError();
  // These codes are the expected answers for a library in use and pass without a message here;
  // ProductInstall shows its own.
  if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION && error != 33)
    ShowMessage(Format("An error occurred attempting to verify existing zentyp32.dll (%0:d: %1:s)",
                       {static_cast<int64_t>(error), SysErrorMessage(error)}));
  return true;
}

void ListRuntimeDllUsers(std::string& Text) {
  // Searches by the bare library name, not by the full path that IsRuntimeDllLocked tests.
  FindProcessesUsingFile(SRuntimeDll, Text);
}

void RemoveRuntimeRunEntry() {
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  if (reg.OpenKey(SRegKey_WindowsRun, false) && reg.ValueExists(SRegValue_WindowsRun_Zentyp))
    reg.DeleteValue(SRegValue_WindowsRun_Zentyp);
}

int ProductInstall(bool Silent, bool CreateStartMenu) {
  if (IsRuntimeRunning()) {
    ShowMessage(
        "Zentyp is currently running.  You must exit Zentyp before installing a new version.");
    return mrCancel;
  }
  if (IsRuntimeDllLocked()) {
    // Without the rights to replace the library it counts as in use, and no restart helps.
    if (!IsAdministrator()) {
      ShowMessage("You must be an administrator to install Zentyp.");
      return mrCancel;
    }
    std::string list;
    ListRuntimeDllUsers(list);
    if (MessageDlg("Some of the Zentyp files are currently in use by the following "
                   "applications:\r\n" +
                       list +
                       "\r\nAll these applications must be closed before you can install the "
                       "new version.  Alternatively, you can restart Windows before "
                       "installing.\r\n\r\nDo you want to restart Windows now?",
                   mtConfirmation, mbYes | mbNo, 0) == mrYes) {
      RemoveRuntimeRunEntry();
      RestartWindows("");
    }
    return mrCancel;
  }
  return PlatformService<FormLoader>().ShowAppInstallForm(CreateStartMenu, Silent);
}

bool ProductUninstall(bool Silent) {
  // Created outside the try block so that the handler can still write the exception to it.
  TAppInstallLog log(false);
  try {
    return RunProductUninstall(log, Silent);
  } catch (const std::exception& e) {
    log.LogFmt("Exception %s occurred: %s", {ExceptionClassName(e), e.what()});
    throw;
  }
}

}  // namespace zt
