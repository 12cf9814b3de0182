#include <vector>

#include "core/file_types.h"
#include "core/layout_ids.h"
#include "core/registry_layout.h"
#include "core/system_services.h"
#include "install/form_loader.h"
#include "install/install_preferences.h"
#include "install/uninstall.h"
#include "install/uninstall_steps.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"

namespace zt {
namespace {

const char* const SInstalledByAdministrator =
    "A keyboard with the name '%s' has already been installed by Administrator.  You must have "
    "administrative privileges to install another keyboard in place of it.";
const char* const SFileMissing = "The file '%0:s' was missing.";
const char* const SUnableToOpen = "Unable to open registry setting '%1:s' for keyboard '%0:s'.";
const char* const SUnableToDelete = "Unable to delete registry setting '%1:s' for keyboard '%0:s'";
const char* const SUnableToRemoveEntry =
    "Unable to remove the Control Panel uninstall key for keyboard '%0:s'.";
const char* const SDirectoryInUse =
    "The directory '%0:s' is in currently use.  It will be removed on the next reboot";

// Only a layout id that this product hands out names a layout key it may delete: another
// program's layout (00000409) or the shared unknown-language entry (000005FE) stays.
bool IsProductLayoutId(uint32_t id) {
  // The shift leaves the upper 16 bits: 000005FE gives 0 and is refused, and so is the id 0 that
  // UninstallKeyboardIn keeps when it could read none.
  return IsUnknownLanguage(id) && (id >> 16) != 0;
}

}  // namespace

TUninstallResult DeleteOrSchedule(const std::string& path, const std::string& shownName,
                                  const char* inUse, const char* left) {
  switch (DeleteFileNowOrOnReboot(path)) {
    case TDeleteOutcome::Deleted:
      return urDone;
    case TDeleteOutcome::Scheduled:
      if (inUse) ShowUninstallMessage(Format(inUse, {shownName}));
      return urRebootNeeded;
    case TDeleteOutcome::Left:
      break;
  }
  ShowUninstallMessage(Format(left, {shownName}));
  return urFailed;
}

TUninstallResult DeleteRecordedFile(const std::string& fileName) {
  if (!FileExists(fileName)) {
    ShowUninstallMessage(Format(SFileMissing, {fileName}));
    return urDone;
  }
  return DeleteOrSchedule(fileName, fileName, SFileInUse, SFileNotRemoved);
}

bool CheckKeyboardRights(bool inHKLM, const std::string& displayName) {
  if (!inHKLM || IsAdministrator()) return true;
  ShowUninstallMessage(Format(SInstalledByAdministrator, {displayName}));
  return false;
}

TUninstallResult UninstallKeyboardIn(const std::string& name, bool inHKLM, TUninstallFlags flags) {
  const std::string displayName = GetKeyboardDisplayName(inHKLM, name);
  if (!CheckKeyboardRights(inHKLM, displayName)) return urFailed;
  if (!(flags & (ufSilent | ufPackageMember)) &&
      PlatformService<FormLoader>().ShowUninstallKeyboardForm(false, displayName) == mrCancel)
    return urCancelled;

  const HKEY root = inHKLM ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  const std::string key = GetInstalledKeyboardRegKey(name);
  std::string keyboardFile, visualKeyboardFile;
  {
    TRegistry reg;
    reg.SetRootKey(root);
    if (!reg.OpenKey(key, false) || !reg.ValueExists(regnames::SRegValue_ZentypFile)) {
      ShowUninstallMessage(Format(SKeyboardNotFound, {displayName}));
      return urFailed;
    }
    keyboardFile = reg.ReadString(regnames::SRegValue_ZentypFile);
    if (reg.ValueExists(regnames::SRegValue_VisualKeyboard))
      visualKeyboardFile = reg.ReadString(regnames::SRegValue_VisualKeyboard);
  }

  bool failed = false;
  bool restart = false;
  NoteStepResult(DeleteRecordedFile(keyboardFile), failed, restart);
  if (!visualKeyboardFile.empty())
    NoteStepResult(DeleteRecordedFile(visualKeyboardFile), failed, restart);

  std::vector<std::string> messages;  // shown once the group has ended
  {
    // The record, the layout key and the uninstall entry go together, so that a kill leaves
    // all of them or none: a layout key whose record has gone is never found again.
    TRegistryGroup records(true, gkWhole);
    uint32_t keyboardId = 0;
    TRegistry reg;
    reg.SetRootKey(root);
    if (!reg.OpenKey(key, false)) {
      messages.push_back(Format(SUnableToOpen, {name, key}));
      failed = true;
    } else if (reg.GetDataType(regnames::SRegValue_ZentypKeyboardID) == TRegDataType::rdString) {
      keyboardId = RegStrToHexDef(reg.ReadString(regnames::SRegValue_ZentypKeyboardID), 0);
    }
    reg.CloseKey();
    if (!reg.DeleteKey(key)) {
      messages.push_back(Format(SUnableToDelete, {displayName, key}));
      failed = true;
    }

    if (inHKLM) {
      if (IsProductLayoutId(keyboardId)) {
        const std::string layout =
            std::string(regnames::SRegKey_KeyboardLayouts) + "\\" + IntToHex(keyboardId, 8);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (reg.KeyExists(layout) && !reg.DeleteKey(layout)) {
          messages.push_back(
              Format(SUnableToDelete, {displayName, "HKEY_LOCAL_MACHINE\\" + layout}));
          failed = true;
        }
      }
      if (!DeleteItemUninstallEntry(name, false))
        messages.push_back(Format(SUnableToRemoveEntry, {displayName}));
    }
  }
  for (const std::string& message : messages)
    ShowUninstallMessage(message);

  if (!(flags & ufPackageMember)) {
    const std::string folder = ExtractFileDir(keyboardFile);
    if (DirectoryExists(folder) && !RemoveDir(folder))
      NoteStepResult(DeleteOrSchedule(folder, folder, SDirectoryInUse, SDirectoryNotRemoved),
                     failed, restart);
  }

  if (failed) return urFailed;
  return restart ? urRebootNeeded : urDone;
}

TUninstallResult UninstallKeyboard(const std::string& nameOrFile, TUninstallFlags flags) {
  const std::string name = GetShortKeyboardName(nameOrFile);
  bool inHKLM = false;
  if (!IsKeyboardInstalled(name, inHKLM)) {
    ShowUninstallMessage(Format(SKeyboardNotFound, {name}));
    return urFailed;
  }
  if (!(flags & ufPackageMember)) {
    // A keyboard of a package that is still installed goes with its package; one whose
    // package has gone is removed on its own.
    std::string packageName;
    bool packageInHKLM = false;
    // This cannot loop: UninstallPackage calls UninstallKeyboardIn for its members and does not
    // come back to this function.
    if (GetKeyboardPackageName(name, packageName) && IsPackageInstalled(packageName, packageInHKLM))
      return UninstallPackage(packageName, flags | ufFromKeyboard,
                              GetKeyboardDisplayName(inHKLM, name));
  }
  return UninstallKeyboardIn(name, inHKLM, flags);
}

}  // namespace zt
