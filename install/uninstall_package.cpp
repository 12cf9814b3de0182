#include "core/directories.h"
#include "core/file_types.h"
#include "core/os_version.h"
#include "core/registry_layout.h"
#include "core/runtime.h"
#include "core/system_services.h"
#include "core/ztp_inf_file.h"
#include "install/addin_interface.h"
#include "install/form_loader.h"
#include "install/install_font.h"
#include "install/safe_paths.h"
#include "install/uninstall.h"
#include "install/uninstall_items.h"
#include "install/uninstall_steps.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/prefix.h"
#include "platform/prompter.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"
#include "platform/windows.h"

namespace zt {
namespace {

const char* const SPackageNotFound = "The package installation could not be found.";
const char* const SAdministratorOnly = "You must be an administrator to uninstall this keyboard.";
const char* const SUnableToRemoveEntry =
    "Unable to remove the Control Panel uninstall key for package '%0:s'.";

// Deletes a shortcut of the package, then its folder and each parent that is left empty;
// the Programs folders themselves always stay.
void DeleteShortcut(const std::string& startMenuFolder, const std::string& name) {
  // The name comes from the package's inf file, so one that would lead out of the Start menu
  // folder is skipped before a path is built from it.
  if (!StaysInsideFolder(name)) return;
  const std::string link = startMenuFolder + name + ".lnk";
  if (FileExists(link)) DeleteFile(link);
  RemoveDirectoryAndEmptyParents(ExtractFileDir(link));
}

std::string StartMenuFolder(const TPackage& package, const std::string& infFile, bool inHKLM) {
  const TIniFile ini(infFile);
  std::string folder = IncludeTrailingBackslash(ini.ReadString("Uninstall", "StartMenuPath", ""));
  if (!folder.empty()) return folder;
  // Windows 9x uses the user's own Programs folder even for a package recorded under
  // HKEY_LOCAL_MACHINE.
  const bool perUser = IsWin9x(GetOsVersion()) || !inHKLM;
  return IncludeTrailingBackslash(GetFolderPath(perUser ? CSIDL_PROGRAMS : CSIDL_COMMON_PROGRAMS) +
                                  package.StartMenu().Path);
}

void DeleteStartMenuItems(const TPackage& package, const std::string& folder) {
  // The folder may be a path read from the inf file, so nothing is deleted unless it lies in a
  // Programs folder.
  if (!package.StartMenu().Create || !IsInProgramsFolders(folder)) return;
  if (package.StartMenu().AddUninstallEntry)
    DeleteShortcut(folder, "Uninstall " + package.Info().Desc("name"));
  for (const auto& entry : package.StartMenu().Entries())
    DeleteShortcut(folder, entry->Name);
}

// A member keyboard belongs to this package only when it is recorded under the package's
// root with this package's name; any other keyboard of that name is left alone.
bool IsMemberKeyboard(const std::string& keyboard, const std::string& package, bool inHKLM) {
  TRegistry reg;
  reg.SetRootKey(inHKLM ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
  // The type check also covers a missing value: a keyboard installed on its own has no package
  // name of string type and is not a member.
  if (!reg.OpenKeyReadOnly(GetInstalledKeyboardRegKey(keyboard)) ||
      reg.GetDataType(regnames::SRegValue_PackageName) != TRegDataType::rdString)
    return false;
  return SameText(reg.ReadString(regnames::SRegValue_PackageName), package);
}

void DeleteIfPresent(const std::string& fileName, bool& failed, bool& restart) {
  if (FileExists(fileName)) NoteStepResult(DeleteRecordedFile(fileName), failed, restart);
}

}  // namespace

TUninstallResult UninstallPackage(const std::string& nameOrFile, TUninstallFlags flags,
                                  const std::string& keyboardName) {
  // One operation in the registry, made durable after each member (below); the questions and
  // messages on the way, and the runtime told at the end, end its transaction before they
  // wait or tell (InterruptRegistryGroups).
  TRegistryGroup group(false);
  const std::string name = GetShortPackageName(nameOrFile);
  bool inHKLM = false;
  if (!IsPackageInstalled(name, inHKLM)) {
    ShowUninstallMessage(SPackageNotFound);
    DeleteItemUninstallEntry(name, true);
    return urFailed;
  }
  if (inHKLM && !IsAdministrator()) {
    ShowUninstallMessage(SAdministratorOnly);
    return urCancelled;
  }

  const HKEY root = inHKLM ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  std::string infFile, description;
  {
    TRegistry reg;
    reg.SetRootKey(root);
    if (!reg.OpenKey(GetInstalledPackageRegKey(name), false) ||
        !reg.ValueExists(regnames::SRegValue_PackageInfFile)) {
      ShowUninstallMessage(SPackageNotFound);
      DeleteItemUninstallEntry(name, true);
      return urFailed;
    }
    infFile = reg.ReadString(regnames::SRegValue_PackageInfFile);
    if (reg.ValueExists(regnames::SRegValue_PackageDescription))
      description = reg.ReadString(regnames::SRegValue_PackageDescription);
  }
  const std::string packageFolder = ExtractFilePath(infFile);

  if (!(flags & ufSilent)) {
    bool removeFonts = false;
    if (PlatformService<FormLoader>().ShowUninstallPackageForm(true, description, keyboardName,
                                                               (flags & ufFromKeyboard) != 0,
                                                               removeFonts) == mrCancel)
      return urCancelled;
    flags = removeFonts ? flags | ufRemoveFonts : flags & ~ufRemoveFonts;
  }

  // Something that stays, neither deleted nor scheduled for the restart, fails the uninstall.
  bool failed = false;
  bool restart = false;
  {
    TZTPInfFile package;
    package.FileName = infFile;
    package.LoadIni();
    DeleteStartMenuItems(package, StartMenuFolder(package, infFile, inHKLM));

    // Only names that stay inside the package's folder are acted on.
    std::vector<const TPackageSubFile*> files;
    for (const auto& file : package.Files())
      if (StaysInsideFolder(file->FileName())) files.push_back(file.get());

    const std::string fontsInf = packageFolder + SFontsInf;
    if (flags & ufRemoveFonts) {
      const TIniFile fonts(fontsInf);
      for (const TPackageSubFile* file : files)
        if (file->FileType() == ftFont &&
            SameText(fonts.ReadString(SUninstallFontsSection, file->FileName(), "true"), "true"))
          NoteStepResult(UninstallFont(packageFolder + file->FileName()), failed, restart);
    }
    DeleteIfPresent(fontsInf, failed, restart);

    const TUninstallFlags memberFlags = flags | ufPackageMember | ufSilent;
    for (const TPackageSubFile* file : files) {
      TUninstallResult result = urDone;
      if (file->FileType() == ftZentypFile) {
        const std::string keyboard = GetShortKeyboardName(file->FileName());
        if (IsMemberKeyboard(keyboard, name, inHKLM))
          result = UninstallKeyboardIn(keyboard, inHKLM, memberFlags);
      } else if (file->FileType() == ftAddinFile) {
        result = UninstallAddin(packageFolder + file->FileName(), memberFlags, inHKLM);
      }
      if (result == urRebootNeeded) restart = true;
      // Its files are gone: its records are made durable before the next member's files go,
      // so that a run killed on the way leaves each member whole and the next one finishes.
      InterruptRegistryGroups();
    }

    for (const TPackageSubFile* file : files)
      DeleteIfPresent(packageFolder + file->FileName(), failed, restart);
  }

  {
    TRegistry reg;
    reg.SetRootKey(root);
    reg.DeleteKey("\\" + GetInstalledPackageRegKey(name));
  }
  if (!DeleteItemUninstallEntry(name, true))
    ShowUninstallMessage(Format(SUnableToRemoveEntry, {nameOrFile}));

  // A folder that has gone already needs no restart to go.
  const std::string folder = ExtractFileDir(infFile);
  if (DirectoryExists(folder) && !RemoveDir(folder))
    NoteStepResult(DeleteOrSchedule(folder, folder, nullptr, SDirectoryNotRemoved), failed,
                   restart);

  PostMessage(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
  NotifyRuntimeRefresh();
  if (failed) return urFailed;
  return restart ? urRebootNeeded : urDone;
}

}  // namespace zt
