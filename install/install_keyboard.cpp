#include "install/install_keyboard.h"

#include "core/directories.h"
#include "core/file_types.h"
#include "core/install_dirs.h"
#include "core/keyboard_info.h"
#include "core/layout_ids.h"
#include "core/os_version.h"
#include "core/registry_layout.h"
#include "core/runtime.h"
#include "core/system_services.h"
#include "install/form_loader.h"
#include "install/install_preferences.h"
#include "install/replace_outcome.h"
#include "install/uninstall.h"
#include "install/unusable_names.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"

namespace zt {
namespace {

const char* const SRebootBeforeInstall =
    "You must reboot before installing the new keyboard, as some files are in the way.  Reboot "
    "now?";
const char* const SUnableToCopy = "Unable to copy file '%s' to '%s'.";

// The layout files of the operating-system classes.
const char* LayoutFile() {
  const TOSVersion os = GetOsVersion();
  return os >= osWinNT4 ? "kbdus.dll" : "kbdus.kbd";
}

// Copies the keyboard into its folder. A copy that cannot be made stops the install before
// anything is recorded, and leaves no empty folder of its own behind.
void CopyKeyboardFile(const std::string& fileName, const std::string& folder) {
  const bool existed = DirectoryExists(folder);
  if (ForceDirectories(folder) &&
      CopyFile(fileName, IncludeTrailingBackslash(folder) + ExtractFileName(fileName), false))
    return;
  if (!existed) RemoveDir(folder);
  throw Exception(Format(SUnableToCopy, {fileName, folder}));
}

// The Windows layout entry of the keyboard; returns its id.
std::string WriteLayoutKey(const TKeyboardInfo& info) {
  // Taken before the key is made, as the number names it; the id read after would be the
  // same, as the new key holds no "layout id" until the last write below.
  const TNewLayout layout = GetNewLayout();
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  const std::string id =
      RegHex8ToStr(static_cast<uint32_t>(MakeLong(kZentypLayoutLowWord, layout.number)));
  // Without the layouts key no key is open and the first write raises the registry's error;
  // the id must never become a key of its own at the root.
  if (reg.OpenKey(regnames::SRegKey_KeyboardLayouts, false)) reg.OpenKey(id, true);
  reg.WriteString(regnames::SRegValue_ZentypInstall, "1");
  reg.WriteString(regnames::SRegValue_LayoutFile, LayoutFile());
  reg.WriteString(regnames::SRegValue_LayoutText, info.Name);
  reg.WriteString(regnames::SRegValue_LayoutID, layout.id);
  reg.CloseKey();
  return id;
}

}  // namespace

TInstallStatus InstallKeyboard(const std::string& fileName, const std::string& packageName,
                               TInstallFlags flags) {
  const bool inPackage = (flags & ifInPackage) != 0;
  const std::string name = GetShortKeyboardName(fileName);
  if (RefuseUnusableName(fileName, name, SKeyboardNameUnusable, !inPackage)) return isFailed;

  TKeyboardInfo info;
  if (!GetKeyboardInfo(fileName, info)) {
    ShowMessage("The keyboard file " + fileName + " is corrupt.");
    return isFailed;
  }

  // Only Install goes on: Cancel, a closed window or any other answer is a cancellation.
  if (!(flags & (ifSilent | ifInPackage)) &&
      ShowInstallDialog(nullptr, &info, fileName, "") != mrOk)
    return isCancelled;

  const bool admin = IsAdministrator();
  if (!GoOnAfterReplaceCheck(CheckReplaceExistingKeyboard(name), SRebootBeforeInstall))
    return isFailed;

  {
    // One walk for the folder's root and the records, so that the product's keys are found
    // once; it reads until the records' first write, and commits them as it ends.
    TRegistryGroup walk(false);
    const std::string folder = inPackage ? GetPackageInstallDir(admin, packageName)
                                         : GetKeyboardInstallDir(admin, fileName, false);
    if (!inPackage) CopyKeyboardFile(fileName, folder);

    // The layout key, the uninstall entry and the record are written whole or not at all,
    // also when an error stops them: a layout key that no record names, or a record without
    // its package's name, would be out of every uninstall's reach.
    TRegistryGroup keyboard(true, gkWhole);
    std::string id = "00000000";
    if (admin) {
      id = WriteLayoutKey(info);
      if (!inPackage && CreateUninstallEntriesEnabled())
        CreateUninstallEntry(info.Name, fileName, false);
    }

    TRegistry reg;
    reg.SetRootKey(admin ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
    reg.OpenKey("\\" + GetInstalledKeyboardRegKey(name), true);
    reg.WriteString(
        regnames::SRegValue_ZentypFile,
        IncludeTrailingBackslash(ExcludeTrailingBackslash(folder)) + ExtractFileName(fileName));
    reg.WriteString(regnames::SRegValue_ZentypKeyboardID, id);
    reg.WriteString(regnames::SRegValue_DefaultLanguageID, IntToHex(info.LanguageID, 8));
    reg.WriteString(regnames::SRegValue_ZentypDefaultHotkey, IntToStr(info.HotKey));
    if (inPackage)
      reg.WriteString(regnames::SRegValue_PackageName, GetShortPackageName(packageName));
    else if (reg.ValueExists(regnames::SRegValue_PackageName))
      reg.DeleteValue(regnames::SRegValue_PackageName);
    reg.CloseKey();
  }

  if (!inPackage) NotifyRuntimeRefresh();
  return isInstalled;
}

}  // namespace zt
