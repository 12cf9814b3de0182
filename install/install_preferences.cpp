#include "install/install_preferences.h"

#include "core/keyboard_info.h"
#include "core/os_version.h"
#include "core/registry_layout.h"
#include "install/file_assoc.h"
#include "install/form_loader.h"
#include "platform/prompter.h"
#include "platform/registry/registry.h"

namespace zt {

namespace {

std::string UnknownLayoutKey() {
  return std::string(regnames::SRegKey_KeyboardLayouts) + "\\" + regnames::SRegKey_UnknownLayout;
}

// The layout library of the NT family is a DLL; the Windows 95 family, and any system we do
// not know, gets the older driver name.
std::string UnknownLayoutFile() {
  switch (GetOsVersion()) {
    case osWinNT4:
    case osWin2000:
    case osWinXP:
      return "kbdus.dll";
    default:
      return "kbdus.kbd";
  }
}

// Reads a preference flag of the per-user product key: Missing when there is no key, Absent
// when the key holds no such value.
bool ReadUserFlag(const char* name, bool missing, bool absent) {
  TRegistry reg;
  if (!reg.OpenKeyReadOnly(regnames::SRegKey_Zentyp60)) return missing;
  if (!reg.ValueExists(name)) return absent;
  return reg.ReadBool(name);
}

}  // namespace

void UpdateUnknownLanguageLayout() {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // Without write access to HKEY_LOCAL_MACHINE no key opens here, so the flag reads as off
  // and the first write below raises before anything is written, as the registry layer does.
  reg.OpenKey(regnames::SRegKey_Zentyp60, true);
  bool unknownLanguage = reg.ValueExists(regnames::SRegValue_UnknownLanguage) &&
                         reg.ReadBool(regnames::SRegValue_UnknownLanguage);
  reg.CloseKey();

  if (!unknownLanguage) {
    reg.OpenKey(UnknownLayoutKey(), true);
    if (!reg.ValueExists(regnames::SRegValue_LayoutFile))
      reg.WriteString(regnames::SRegValue_LayoutFile, UnknownLayoutFile());
    if (!reg.ValueExists(regnames::SRegValue_LayoutText))
      reg.WriteString(regnames::SRegValue_LayoutText, "Unknown layout");
    reg.CloseKey();
  } else if (reg.KeyExists(UnknownLayoutKey())) {
    reg.DeleteKey(UnknownLayoutKey());
  }
}

bool CreateUninstallEntriesEnabled() {
  return ReadUserFlag(regnames::SRegValue_CreateUninstallEntries, true, true);
}

bool StartMenuAsSubfoldersEnabled() {
  return ReadUserFlag(regnames::SRegValue_CreateStartMenuAsSubfolders, true, false);
}

std::string GetKeyboardDisplayName(bool InHKLM, const std::string& Name) {
  std::string result = Name;
  TRegistry reg;
  reg.SetRootKey(InHKLM ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
  // Name is the registry's own key name, so it is used as it is (no short-name folding).
  std::string key = std::string(regnames::SRegKey_Zentyp60) + "\\" +
                    regnames::SRegSubKey_InstalledKeyboards + "\\" + Name;
  if (reg.OpenKeyReadOnly(key) && reg.ValueExists(regnames::SRegValue_ZentypFile)) {
    TKeyboardInfo info;
    if (GetKeyboardInfo(reg.ReadString(regnames::SRegValue_ZentypFile), info)) result = info.Name;
  }
  return result;
}

}  // namespace zt

namespace zt {

bool CheckAndRegisterAssociations(bool isDeveloper) {
  if (CheckFileAssociations(isDeveloper)) return true;
  bool dontAskAgain = false;
  switch (PlatformService<FormLoader>().ShowAssociateForm(dontAskAgain)) {
    case mrCancel:
      return false;
    case mrNo:
      if (dontAskAgain) SetNoCheckAssociations(isDeveloper);
      return true;
    default:
      RegisterFileAssociations(isDeveloper);
      return true;
  }
}

void SetNoCheckAssociations(bool isDeveloper) {
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  reg.OpenKey(isDeveloper ? regnames::SRegKey_ZentypDeveloper60 : regnames::SRegKey_Zentyp60, true);
  reg.WriteString(regnames::SRegValue_NoCheckAssociations, "1");
}

}  // namespace zt
