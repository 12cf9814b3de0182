/*
 * Builds the list of installed keyboards from both registry roots, joins each with the current
 * user's active state, and writes that state back. Loading takes a snapshot of the active keys,
 * feeds each keyboard through LoadFrom, then undoes the state of keyboards that are gone and
 * sorts. Saving numbers the loaded keyboards first, since each keyboard's Save relies on that
 * number, and notifies the runtime last. Loading can write to the registry too, when a keyboard is
 * new to the user or has gone away.
 */
#include "core/reg_keyboards.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>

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

std::string ProductSubKey(const char* subKey) {
  return std::string("\\") + regnames::SRegKey_Zentyp60 + "\\" + subKey;
}

using Values = std::vector<RegistryStore::Value>;

// The text is parsed as signed and then cast, mirroring the cast in TRegKeyboard::Save, so a value
// with its top bit set survives the round trip: 0xFFFFFFFF is stored as "-1" and reads back as
// 0xFFFFFFFF. Text that does not parse gives 0.
uint32_t ReadDecimal(const Values& values, const char* name) {
  return static_cast<uint32_t>(RegStrToDecimalDef(RegValueString(values, name), 0));
}

uint32_t ReadHex(const Values& values, const char* name) {
  return RegStrToHexDef(RegValueString(values, name), 0);
}

// The values of a key; nullopt when it does not open.
std::optional<Values> KeyValues(HKEY root, const std::string& key) {
  // A key that exists without values gives an empty list, not nullopt. LoadFrom depends on the
  // difference: an absent active key means a first meeting, an empty one means a known keyboard
  // that is not loaded.
  TRegistry reg;
  reg.SetRootKey(root);
  if (!reg.OpenKeyReadOnly(key)) return std::nullopt;
  return reg.ReadValues();
}

// A subkey with its values.
struct Record {
  std::string name;
  Values values;
};

// Each subkey of a key with its values, by its folded name (so in GetKeyNames order).
std::map<std::string, Record> SubKeyRecords(HKEY root, const std::string& key) {
  std::map<std::string, Record> records;
  TRegistry reg;
  reg.SetRootKey(root);
  if (reg.OpenKeyReadOnly(key))
    for (auto& [name, values] : reg.ReadSubKeyRecords())
      records.emplace(RegFoldName(name), Record{name, std::move(values)});
  return records;
}

}  // namespace

TRegKeyboard::TRegKeyboard(const std::string& Name, bool AllUsers)
    : AllUsers(AllUsers), Name(Name) {}

void TRegKeyboard::Load() {
  const std::optional<Values> installed = KeyValues(
      AllUsers ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, GetInstalledKeyboardRegKey(Name));
  const std::optional<Values> active = KeyValues(HKEY_CURRENT_USER, GetActiveKeyboardRegKey(Name));
  LoadFrom(installed ? &*installed : nullptr, active ? &*active : nullptr);
}

void TRegKeyboard::LoadFrom(const Values* installed, const Values* active) {
  // Everything read below is reset first, so a second load leaves nothing behind from the previous
  // one.
  DefaultHotkey = ZentypKeyboardID = DefaultLanguageID = ActiveHotkey = 0;
  ZentypFile.clear();
  PackageName.clear();
  PackageDescription.clear();
  KeyboardName.clear();
  Loaded = false;
  ZentypID = -1;
  Encodings = 0;
  HasVisualKeyboard = false;

  if (installed) {
    const Values& values = *installed;
    DefaultHotkey = ReadDecimal(values, regnames::SRegValue_ZentypDefaultHotkey);
    ZentypFile = RegValueString(values, regnames::SRegValue_ZentypFile);
    ZentypKeyboardID = ReadHex(values, regnames::SRegValue_ZentypKeyboardID);
    DefaultLanguageID = ReadHex(values, regnames::SRegValue_DefaultLanguageID);
    PackageName = RegValueString(values, regnames::SRegValue_PackageName);
    // The presence of the value decides; its content is not looked at.
    HasVisualKeyboard = FindRegValue(values, regnames::SRegValue_VisualKeyboard) != nullptr;
    if (!PackageName.empty()) {
      // The package name stands in as the description unless the package's own key supplies one.
      PackageDescription = PackageName;
      TRegistry reg;
      reg.SetRootKey(AllUsers ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
      if (reg.OpenKeyReadOnly("\\" + GetInstalledPackageRegKey(PackageName)) &&
          reg.ValueExists(regnames::SRegValue_PackageDescription))
        PackageDescription = reg.ReadString(regnames::SRegValue_PackageDescription);
    }
  }

  if (active) {
    // An active key without this value leaves the keyboard unloaded with ZentypID -1. For example,
    // "00000002" gives ID 2 and loaded.
    if (const RegistryStore::Value* id = FindRegValue(*active, regnames::SRegValue_ZentypID)) {
      // Save writes the number in hex8 form; "FFFFFFFF" and the like read as not loaded.
      ZentypID = static_cast<int32_t>(RegStrToHexDef(RegValueString(*id), 0xFFFFFFFF));
      Loaded = ZentypID >= 0;
    }
    if (FindRegValue(*active, regnames::SRegValue_ZentypActiveHotkey))
      ActiveHotkey = ReadDecimal(*active, regnames::SRegValue_ZentypActiveHotkey);
  } else {
    // First time this user meets the keyboard.
    Loaded = true;
    // Must follow the installed part above, which fills in DefaultHotkey and DefaultLanguageID.
    // Without an installed key both are still 0, so no language is set up.
    ActiveHotkey = DefaultHotkey;
    if (DefaultLanguageID != 0) InstallLanguage();
  }

  TKeyboardInfo info;
  if (GetKeyboardInfo(ZentypFile, info)) {
    KeyboardName = info.Name;
    Encodings = info.Encodings;
  }
}

// ZentypID decides here, not Loaded, so the list has to renumber before calling this. A leftover
// ID is deleted because LoadFrom would take it as a sign that the keyboard is loaded.
void TRegKeyboard::Save() {
  TRegistry reg;
  if (!reg.OpenKey(GetActiveKeyboardRegKey(Name), true)) return;
  if (ZentypID >= 0)
    reg.WriteString(regnames::SRegValue_ZentypID, RegHex8ToStr(static_cast<uint32_t>(ZentypID)));
  else if (reg.ValueExists(regnames::SRegValue_ZentypID))
    reg.DeleteValue(regnames::SRegValue_ZentypID);
  reg.WriteString(regnames::SRegValue_ZentypActiveHotkey,
                  RegDecimalToStr(static_cast<int32_t>(ActiveHotkey)));
}

uint8_t TRegKeyboard::GetHotkeyState() const {
  return HotkeyState(ActiveHotkey);
}

// ZentypID is not copied; it stays out of date until SaveKeys numbers the list again.
void TRegKeyboard::AssignActiveState(const TRegKeyboard& Source) {
  Loaded = Source.Loaded;
  ActiveHotkey = Source.ActiveHotkey;
}

int TRegKeyboardList::Add(std::unique_ptr<TRegKeyboard> Item) {
  items_.push_back(std::move(Item));
  return Count() - 1;
}

void TRegKeyboardList::Load() {
  // One walk of the registry: its locks are taken once, and the keyboards' records and the
  // user's active states are read in one statement for each key that holds them.
  TRegistryGroup walk(false);
  const std::map<std::string, Record> active =
      SubKeyRecords(HKEY_CURRENT_USER, ProductSubKey(regnames::SRegSubKey_ActiveKeyboards));
  // Active states that a first meeting wrote since (a name under both roots): read again.
  std::set<std::string> written;
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    for (const auto& [fold, record] :
         SubKeyRecords(root, ProductSubKey(regnames::SRegSubKey_InstalledKeyboards))) {
      auto keyboard = std::make_unique<TRegKeyboard>(record.name, root == HKEY_LOCAL_MACHINE);
      std::optional<Values> state;
      if (written.count(fold)) {
        state = KeyValues(HKEY_CURRENT_USER, GetActiveKeyboardRegKey(record.name));
      } else if (const auto it = active.find(fold); it != active.end()) {
        state = it->second.values;
      } else {
        // No active state in the snapshot: LoadFrom gets null and may set up the language. If the
        // user's root holds the same name, the branch above then reads the key afresh instead of
        // trusting the snapshot.
        written.insert(fold);
      }
      keyboard->LoadFrom(&record.values, state ? &*state : nullptr);
      Add(std::move(keyboard));
    }
  }

  // Taken once both roots are in the list; a set built earlier would make keyboards of the second
  // root look uninstalled.
  const std::unordered_set<std::string> installed = FoldedNames();
  for (const auto& [fold, record] : active)
    if (!installed.count(fold)) RemoveActiveKeyboard(record.name);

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
  int32_t counter = 0;
  // Unloaded keyboards use up no number: loaded, unloaded, loaded becomes 0, -1, 1.
  for (auto& keyboard : items_)
    keyboard->ZentypID = keyboard->Loaded ? counter++ : -1;
  for (auto& keyboard : items_)
    keyboard->Save();

  {
    TRegistry reg;
    if (reg.OpenKey(ProductSubKey(regnames::SRegSubKey_ActiveKeyboards), true)) {
      TStringList values;
      reg.GetValueNames(values);
      // All old values go first, otherwise shrinking from three loaded keyboards to two would
      // leave a stale "2". The keyboards' own subkeys under this key are not touched.
      for (const std::string& value : values)
        reg.DeleteValue(value);
      for (auto& keyboard : items_)
        if (keyboard->Loaded) reg.WriteString(IntToStr(keyboard->ZentypID), keyboard->Name);
    }
  }
}

std::unordered_set<std::string> TRegKeyboardList::FoldedNames() const {
  std::unordered_set<std::string> names;
  for (const auto& keyboard : items_)
    names.insert(RegFoldName(keyboard->Name));
  return names;
}

int TRegKeyboardList::IndexOfName(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items(i).Name, Name)) return i;
  return -1;
}

void TRegKeyboardList::Sort() {
  // The stable sort keeps entries of equal name in load order, so after Load the all-users entry
  // precedes the user's own and is the one IndexOfName finds.
  std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
    return LowerCase(a->Name) < LowerCase(b->Name);
  });
}

void TRegKeyboardList::RemoveStaleAndSave() {
  {
    TRegistryGroup save(true);
    TRegistry reg;
    if (reg.OpenKey(ProductSubKey(regnames::SRegSubKey_ActiveKeyboards), true)) {
      TStringList names;
      // The names are collected before any key is deleted, so the deletions cannot disturb the
      // enumeration.
      reg.GetKeyNames(names);
      const std::unordered_set<std::string> installed = FoldedNames();
      for (const std::string& name : names)
        if (!installed.count(RegFoldName(name))) reg.DeleteKey(name);
    }
    // SaveKeys rather than Save keeps the deletions and the new numbering in one group and sends a
    // single notice, after that group has closed.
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
