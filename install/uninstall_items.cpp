#include "install/uninstall_items.h"

#include <memory>
#include <optional>

#include "core/file_types.h"
#include "core/registry_layout.h"
#include "core/system_services.h"
#include "core/ttinfo.h"
#include "install/addin_interface.h"
#include "install/font_registrations.h"
#include "install/install_preferences.h"
#include "install/uninstall.h"
#include "install/uninstall_steps.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/paths.h"
#include "platform/prefix.h"
#include "platform/prompter.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"

namespace zt {
namespace {

const char* const SFontInUse =
    "The font '%0:s' is still in use.  It will be removed next time you restart Windows.";
const char* const SFontNotRemoved =
    "The font '%0:s' is still in use and could not be scheduled for removal the next time you "
    "restart Windows.";
const char* const SAddinFileMissing =
    "The file '%0:s' was missing from the add-in installation.  Do you want to try and "
    "uninstall this add-in anyway?";
const char* const SAddinDidNotUninstall =
    "The add-in '%0:s' did not uninstall itself.  Do you want to try and uninstall this add-in "
    "anyway?";
// The string data of a value; false for a value of another type, which another program may
// have written there.
bool ReadStringValue(TRegistry& reg, const std::string& name, std::string& data) {
  const std::optional<std::string> text = ReadTextValue(reg, name);
  if (text) data = *text;
  return text.has_value();
}

// A font that cannot be read any more keeps no registration that names its file; true when
// one did.
bool RemoveFontValuesNaming(const std::string& fontFileName) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKey(FontsKey(), false)) return false;
  bool named = false;
  TStringList names;
  reg.GetValueNames(names);
  const std::string suffix = STrueTypeSuffix;
  for (int i = 0; i < names.Count(); ++i) {
    const std::string& value = names[i];
    std::string data;
    if (value.size() >= suffix.size() &&
        value.compare(value.size() - suffix.size(), suffix.size(), suffix) == 0 &&
        ReadStringValue(reg, value, data) && SameText(data, fontFileName)) {
      reg.DeleteValue(value);
      named = true;
    }
  }
  return named;
}

// Deletes a font file of the Fonts folder now, else at the next restart with the in-use
// message naming the font as `shownName`: urRebootNeeded then. One that cannot be scheduled
// either stays, said so: urFailed.
TUninstallResult DeleteInstalledFont(const std::string& installedFont,
                                     const std::string& shownName) {
  return DeleteOrSchedule(installedFont, shownName, SFontInUse, SFontNotRemoved);
}

bool AskAnyway(const char* format, const std::string& fileName, TUninstallFlags flags) {
  // A silent run counts as a yes, so the add-in's records are removed without a question.
  if (flags & ufSilent) return true;
  return MessageDlg(Format(format, {ExtractFileName(fileName)}), mtConfirmation, mbOK | mbCancel,
                    0) == mrOk;
}

}  // namespace

TUninstallResult UninstallFont(const std::string& fontFile) {
  const std::string installedFont = GetFolderPath(CSIDL_FONTS) + ExtractFileName(fontFile);
  const std::string fontFileName = ExtractFileName(installedFont);
  std::string fullName;
  bool readable = FileExists(installedFont);
  if (readable) {
    try {
      fullName = TTTInfo(installedFont, ttiNames).FullName();
    } catch (const Exception&) {
      readable = false;
    }
  }
  if (!readable) {
    // A file that a registration named is the package's font even though its name can no
    // longer be read: left in the Fonts folder, it would stop the next install of that file
    // at the copy. Its file name stands in for the full name.
    if (!RemoveFontValuesNaming(fontFileName) || !FileExists(installedFont)) return urDone;
    return DeleteInstalledFont(installedFont, fontFileName);
  }

  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  std::string data;
  const std::string value = fullName + STrueTypeSuffix;
  if (!reg.OpenKey(FontsKey(), false) || !ReadStringValue(reg, value, data) ||
      !SameText(data, fontFileName))
    return urDone;
  reg.DeleteValue(value);
  RemoveFontResource(installedFont);
  return DeleteInstalledFont(installedFont, fullName);
}

// Removes both forms of record: values whose data is the file name, and the subkey named after the
// file without its extension, "tool" for "C:\Addins\tool.dll".
void RemoveAddinRegistration(const std::string& fileName, bool allUsers) {
  TRegistry reg;
  reg.SetRootKey(allUsers ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
  if (!reg.OpenKey(std::string(regnames::SRegKey_Zentyp60) + "\\" + regnames::SRegSubKey_Addins,
                   true))
    return;
  TStringList names;
  reg.GetValueNames(names);
  for (int i = 0; i < names.Count(); ++i) {
    std::string data;
    if (ReadStringValue(reg, names[i], data) && SameText(data, fileName)) reg.DeleteValue(names[i]);
  }
  const std::string stem = ChangeFileExt(ExtractFileName(fileName), "");
  // The test for an empty stem keeps an empty name from reaching DeleteKey while the parent key is
  // open.
  if (!stem.empty() && reg.KeyExists(stem)) reg.DeleteKey(stem);
}

TUninstallResult UninstallAddin(const std::string& fileName, TUninstallFlags flags, bool allUsers) {
  if (!FileExists(fileName)) {
    if (!AskAnyway(SAddinFileMissing, fileName, flags)) return urCancelled;
    RemoveAddinRegistration(fileName, allUsers);
    return urDone;
  }
  const TAddinCallResult call = CallAddinExport(fileName, SAddinUnregister);
  // A call that was made and returned non-zero counts as the add-in having removed its own
  // records, so nothing is deleted here. A failed call and a zero result both lead to the
  // question.
  if (call.Outcome == TAddinCallOutcome::Called && call.Result != 0) return urDone;
  if (!AskAnyway(SAddinDidNotUninstall, fileName, flags)) return urCancelled;
  RemoveAddinRegistration(fileName, allUsers);
  return urDone;
}

TUninstallResult UninstallVisualKeyboard(const std::string& keyboardName) {
  const std::string name = GetShortKeyboardName(keyboardName);
  bool inHKLM = false;
  if (!IsKeyboardInstalled(name, inHKLM)) {
    ShowUninstallMessage(Format(SKeyboardNotFound, {name}));
    return urFailed;
  }
  const std::string displayName = GetKeyboardDisplayName(inHKLM, name);
  if (!CheckKeyboardRights(inHKLM, displayName)) return urFailed;

  std::string visualKeyboardFile;
  {
    TRegistry reg;
    reg.SetRootKey(inHKLM ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
    if (!reg.OpenKey(GetInstalledKeyboardRegKey(name), false) ||
        !reg.ValueExists(regnames::SRegValue_VisualKeyboard)) {
      ShowUninstallMessage(Format(SKeyboardNotFound, {displayName}));
      return urFailed;
    }
    visualKeyboardFile = reg.ReadString(regnames::SRegValue_VisualKeyboard);
    reg.DeleteValue(regnames::SRegValue_VisualKeyboard);
  }
  // A file that stays was said to: the keyboard has no visual keyboard any more, which its
  // callers learn from urDone (urFailed tells them nothing changed).
  const TUninstallResult result = DeleteRecordedFile(visualKeyboardFile);
  return result == urFailed ? urDone : result;
}

}  // namespace zt
