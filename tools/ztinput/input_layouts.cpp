/*
 * Reads the machine's keyboard layouts from the registry and changes which of them the user has.
 * Adding and removing each touch two places, the session's loaded list and the preload list, and
 * the session goes first: if loading or unloading fails, the preload list stays as it was. Names
 * for display come from the layout's registry key.
 */
#include "tools/ztinput/input_layouts.h"

#include <algorithm>
#include <optional>

#include "core/language_names.h"
#include "core/layout_ids.h"
#include "core/registry_layout.h"
#include "core/windows_layouts.h"
#include "platform/classes.h"
#include "platform/platform.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"

namespace zt::input {
namespace {

std::string LayoutKey(uint32_t id) {
  return std::string("\\") + regnames::SRegKey_KeyboardLayouts + "\\" + RegHex8ToStr(id);
}

// Falls back to the eight-digit id when the key or its string value is missing, so the caller
// still has something to show.
std::string LayoutText(uint32_t id) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKeyReadOnly(LayoutKey(id)) ||
      reg.GetDataType(regnames::SRegValue_LayoutText) != TRegDataType::rdString)
    return RegHex8ToStr(id);
  return reg.ReadString(regnames::SRegValue_LayoutText);
}

// The first preload entry that names `klid`, and the form it takes: a subkey with a default
// value on the Windows 95 family, a value on the NT family.
void DropPreloadEntry(uint32_t klid) {
  const bool win9x = Machine().version.platformId == 1;
  const std::string preload = std::string("\\") + regnames::SRegKey_KeyboardLayoutPreload;
  TRegistry reg;
  if (!reg.OpenKey(preload, false)) return;
  TStringList names;
  if (win9x)
    reg.GetKeyNames(names);
  else
    reg.GetValueNames(names);
  for (const std::string& name : names) {
    std::string text;
    TRegistry entry;
    if (win9x) {
      if (!entry.OpenKeyReadOnly(preload + "\\" + name) ||
          entry.GetDataType("") != TRegDataType::rdString)
        continue;
      text = entry.ReadString("");
    } else {
      if (reg.GetDataType(name) != TRegDataType::rdString) continue;
      text = reg.ReadString(name);
    }
    // Compared as numbers. Text that is not a number gives an empty optional, which differs from
    // every klid and is skipped.
    if (RegStrToHex(text) != klid) continue;
    if (win9x)
      reg.DeleteKey(name);
    else
      reg.DeleteValue(name);
    // Stops at the first match, so a second entry with the same id would stay.
    return;
  }
}

}  // namespace

std::vector<MachineLayout> MachineLayouts() {
  std::vector<MachineLayout> layouts;
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKeyReadOnly(regnames::SRegKey_KeyboardLayouts)) return layouts;
  TStringList names;
  reg.GetKeyNames(names);
  for (const std::string& name : names) {
    std::optional<uint32_t> id = RegStrToHex(name);
    TRegistry key;
    key.SetRootKey(HKEY_LOCAL_MACHINE);
    // LayoutKey rebuilds an eight-digit name from the number, so a key with a shorter name would
    // lead to a different key than the one listed.
    if (!id || name.size() != 8 || !key.OpenKeyReadOnly(LayoutKey(*id)) ||
        key.GetDataType(regnames::SRegValue_LayoutText) != TRegDataType::rdString)
      continue;
    layouts.push_back({*id, key.ReadString(regnames::SRegValue_LayoutText)});
  }
  return layouts;
}

std::string InputLayoutName(HKL hkl) {
  // The low word of the handle is the language: 0x04070409 gives 0x0409.
  return GetLanguageName(hkl & 0xFFFF) + " - " + LayoutText(GetBaseLayoutID(hkl));
}

HKL AddInputLayout(uint32_t klid) {
  // Taken before loading, since afterwards the new handle could not be told from one already
  // there.
  const std::vector<HKL> before = GetKeyboardLayoutList();
  HKL hkl = LoadKeyboardLayout(RegHex8ToStr(klid), KLF_SUBSTITUTE_OK);
  if (hkl == 0) return 0;
  // A layout the user has already keeps its one preload entry.
  if (std::find(before.begin(), before.end(), hkl) == before.end()) AddPreload(klid);
  return hkl;
}

bool RemoveInputLayout(HKL hkl) {
  // Asked while the locale is still loaded; the id is needed after the unload to find its preload
  // entry.
  const uint32_t klid = LoadedLayoutId(hkl);
  if (!UnloadKeyboardLayout(hkl)) return false;
  if (klid != 0) DropPreloadEntry(klid);
  return true;
}

}  // namespace zt::input
