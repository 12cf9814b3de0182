/*
 * Joins two registry records for a keyboard: the installed data, from either root, and the current
 * user's active state. TRegKeyboard reads both and writes back only the active state; the list
 * gathers the keyboards, sorts them and numbers the loaded ones on saving. That number is stored
 * twice, in the keyboard's own active key and as a value name in the parent key, so SaveKeys
 * writes both in one group. The list must be loaded before it is saved or used to find stale
 * entries, and the runtime is told last.
 */
#include "core/reg_keyboards.h"

#include <algorithm>

#include "core/file_types.h"
#include "core/hotkey_state.h"
#include "core/keyboard_info.h"
#include "core/registry_layout.h"
#include "core/runtime.h"
#include "core/windows_layouts.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"

namespace zt {
namespace {

// The leading backslash starts the path at the root key rather than at whatever key is open.
std::string ProductSubKey(const char* subKey) {
  return std::string("\\") + regnames::SRegKey_Zentyp60 + "\\" + subKey;
}

uint32_t ReadDecimal(TRegistry& reg, const char* name) {
  return static_cast<uint32_t>(RegStrToDecimalDef(reg.ReadString(name), 0));
}

uint32_t ReadHex(TRegistry& reg, const char* name) {
  return RegStrToHexDef(reg.ReadString(name), 0);
}

}  // namespace

TRegKeyboard::TRegKeyboard(const std::string& Name, bool AllUsers)
    : AllUsers(AllUsers), Name(Name) {}

void TRegKeyboard::Load() {
  DefaultHotkey = ZentypKeyboardID = DefaultLanguageID = ActiveHotkey = 0;
  ZentypFile.clear();
  PackageName.clear();
  PackageDescription.clear();
  KeyboardName.clear();
  Loaded = false;
  ZentypID = -1;
  Encodings = 0;
  HasVisualKeyboard = false;

  {
    TRegistry reg;
    reg.SetRootKey(AllUsers ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
    if (reg.OpenKeyReadOnly(GetInstalledKeyboardRegKey(Name))) {
      DefaultHotkey = ReadDecimal(reg, regnames::SRegValue_ZentypDefaultHotkey);
      ZentypFile = reg.ReadString(regnames::SRegValue_ZentypFile);
      ZentypKeyboardID = ReadHex(reg, regnames::SRegValue_ZentypKeyboardID);
      DefaultLanguageID = ReadHex(reg, regnames::SRegValue_DefaultLanguageID);
      PackageName = reg.ReadString(regnames::SRegValue_PackageName);
      HasVisualKeyboard = reg.ValueExists(regnames::SRegValue_VisualKeyboard);
      if (!PackageName.empty()) {
        // The package name stands in as the description until the package's own key supplies one.
        PackageDescription = PackageName;
        // This moves the same reader to the package's key, so the keyboard's own values have to be
        // read before it.
        if (reg.OpenKeyReadOnly("\\" + GetInstalledPackageRegKey(PackageName)) &&
            reg.ValueExists(regnames::SRegValue_PackageDescription))
          PackageDescription = reg.ReadString(regnames::SRegValue_PackageDescription);
      }
    }
  }

  {
    TRegistry reg;
    if (reg.OpenKeyReadOnly(GetActiveKeyboardRegKey(Name))) {
      // A key without this value means the user has the keyboard switched off: Save deletes the
      // value then, and Loaded stays false from the reset above.
      if (reg.ValueExists(regnames::SRegValue_ZentypID)) {
        // Save writes the number in hex8 form; "FFFFFFFF" and the like read as not loaded.
        ZentypID = static_cast<int32_t>(
            RegStrToHexDef(reg.ReadString(regnames::SRegValue_ZentypID), 0xFFFFFFFF));
        Loaded = ZentypID >= 0;
      }
      if (reg.ValueExists(regnames::SRegValue_ZentypActiveHotkey))
        ActiveHotkey = ReadDecimal(reg, regnames::SRegValue_ZentypActiveHotkey);
    } else {
      // First time this user meets the keyboard.
      Loaded = true;
      // Relies on the installed data having been read first. From the next Save on the active key
      // exists, and the user's own choice is read instead.
      ActiveHotkey = DefaultHotkey;
      reg.CloseKey();
      if (DefaultLanguageID != 0) InstallLanguage();
    }
  }

  // When the keyboard file cannot be read, the name and encodings keep their cleared values and
  // the rest of the entry stays usable.
  TKeyboardInfo info;
  if (GetKeyboardInfo(ZentypFile, info)) {
    KeyboardName = info.Name;
    Encodings = info.Encodings;
  }
}

void TRegKeyboard::Save() {
  TRegistry reg;
  if (!reg.OpenKey(GetActiveKeyboardRegKey(Name), true)) return;
  if (ZentypID >= 0)
    reg.WriteString(regnames::SRegValue_ZentypID, RegHex8ToStr(static_cast<uint32_t>(ZentypID)));
  else if (reg.ValueExists(regnames::SRegValue_ZentypID))
    reg.DeleteValue(regnames::SRegValue_ZentypID);
  // Written for unloaded keyboards too, so a hotkey survives switching the keyboard off and on
  // again.
  reg.WriteString(regnames::SRegValue_ZentypActiveHotkey,
                  RegDecimalToStr(static_cast<int32_t>(ActiveHotkey)));
}

uint8_t TRegKeyboard::GetHotkeyState() const {
  return HotkeyState(ActiveHotkey);
}

// ZentypID is left out on purpose of order: SaveKeys derives it from Loaded and the list position.
void TRegKeyboard::AssignActiveState(const TRegKeyboard& Source) {
  Loaded = Source.Loaded;
  ActiveHotkey = Source.ActiveHotkey;
}

int TRegKeyboardList::Add(std::unique_ptr<TRegKeyboard> Item) {
  items_.push_back(std::move(Item));
  return Count() - 1;
}

void TRegKeyboardList::Load() {
  // One walk of the registry: its locks are taken once.
  TRegistryGroup walk(false);
  // This order, kept by the stable sort, makes IndexOfName find the all-users entry first when a
  // name is under both roots.
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    TStringList names;
    {
      TRegistry reg;
      reg.SetRootKey(root);
      if (reg.OpenKeyReadOnly(ProductSubKey(regnames::SRegSubKey_InstalledKeyboards)))
        reg.GetKeyNames(names);
    }
    for (const std::string& name : names) {
      auto keyboard = std::make_unique<TRegKeyboard>(name, root == HKEY_LOCAL_MACHINE);
      keyboard->Load();
      Add(std::move(keyboard));
    }
  }

  // Both roots must be in the list by now, or a keyboard from the second one would be taken for
  // removed. The names are collected before any removal changes the keys being listed.
  TStringList active;
  {
    TRegistry reg;
    if (reg.OpenKeyReadOnly(ProductSubKey(regnames::SRegSubKey_ActiveKeyboards)))
      reg.GetKeyNames(active);
  }
  for (const std::string& name : active)
    if (IndexOfName(name) < 0) RemoveActiveKeyboard(name);

  Sort();
}

void TRegKeyboardList::Save() {
  {
    TRegistryGroup save(true);
    SaveKeys();
  }
  // The runtime reads what was saved: only once it is committed.
  NotifyRuntimeRefresh();
}

void TRegKeyboardList::SaveKeys() {
  // Numbers are settled before the first write, since each Save stores its own. Loaded, unloaded,
  // loaded gives 0, -1, 1: unloaded keyboards leave no gap.
  int32_t counter = 0;
  for (auto& keyboard : items_)
    keyboard->ZentypID = keyboard->Loaded ? counter++ : -1;
  for (auto& keyboard : items_)
    keyboard->Save();

  {
    TRegistry reg;
    if (reg.OpenKey(ProductSubKey(regnames::SRegSubKey_ActiveKeyboards), true)) {
      // Old values go first, so a shorter list leaves none behind: going from four loaded
      // keyboards to two would otherwise keep 2 and 3.
      TStringList values;
      reg.GetValueNames(values);
      for (const std::string& value : values)
        reg.DeleteValue(value);
      for (auto& keyboard : items_)
        if (keyboard->Loaded) reg.WriteString(IntToStr(keyboard->ZentypID), keyboard->Name);
    }
  }
}

int TRegKeyboardList::IndexOfName(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items(i).Name, Name)) return i;
  return -1;
}

void TRegKeyboardList::Sort() {
  // Stable, so entries whose names differ at most in case keep the order in which they were added.
  std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
    return LowerCase(a->Name) < LowerCase(b->Name);
  });
}

void TRegKeyboardList::RemoveStaleAndSave() {
  {
    // One group covers the deletions and the new numbering. SaveKeys is called rather than Save so
    // that the notice goes out once, after this block has ended the group.
    TRegistryGroup save(true);
    TRegistry reg;
    if (reg.OpenKey(ProductSubKey(regnames::SRegSubKey_ActiveKeyboards), true)) {
      TStringList names;
      reg.GetKeyNames(names);
      for (const std::string& name : names)
        if (IndexOfName(name) == -1) reg.DeleteKey(name);
    }
    SaveKeys();
  }
  NotifyRuntimeRefresh();
}

void TRegKeyboardList::CopyActiveState(const TRegKeyboardList& Other) {
  for (int i = 0; i < Other.Count(); ++i) {
    int index = IndexOfName(Other.Items(i).Name);
    if (index >= 0) Items(index).AssignActiveState(Other.Items(i));
  }
}

}  // namespace zt
