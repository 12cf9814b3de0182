/*
 * Gives a keyboard's default language an input locale in the registry and takes it away again.
 * InstallLanguage lists the language's preload entries with their substitutes, reuses a fitting
 * one or makes up a new id, and then records the outcome under the keyboard's active key.
 * RemoveActiveKeyboard reads that record to know what to undo, so both sides must agree on the
 * value and on its text of 8 hexadecimal digits. The Windows 95 and NT forms of the lists are told
 * apart at every access.
 */
#include "core/windows_layouts.h"

#include <algorithm>

#include "core/file_types.h"
#include "core/layout_ids.h"
#include "core/os_version.h"
#include "core/reg_keyboards.h"
#include "core/registry_layout.h"
#include "core/system_services.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"

namespace zt {
namespace {

bool Win9xForm() {
  return IsWin9x(GetOsVersion());
}

// The leading backslash makes a path start at the root key. Without it, a TRegistry that already
// has a key open would look below that key.
std::string Absolute(const char* key) {
  return std::string("\\") + key;
}

// The value part of a line "H=K".
std::string ValuePart(const std::string& line) {
  size_t eq = line.find('=');
  return eq == std::string::npos ? "" : line.substr(eq + 1);
}

}  // namespace

void GetPreloadsForLanguage(TStringList& Lines, uint32_t LangID) {
  bool win9x = Win9xForm();
  TRegistry reg;
  if (!reg.OpenKeyReadOnly(regnames::SRegKey_KeyboardLayoutPreload)) return;
  const std::string preload = Absolute(regnames::SRegKey_KeyboardLayoutPreload);
  TStringList entries;
  if (win9x)
    reg.GetKeyNames(entries);
  else
    reg.GetValueNames(entries);
  for (const std::string& entry : entries) {
    std::string text;
    if (win9x) {
      // After the first round reg stands on an entry's own subkey, so the next entry needs the
      // full path.
      if (!reg.OpenKeyReadOnly(preload + "\\" + entry)) continue;
      text = reg.ReadString("");
    } else {
      text = reg.ReadString(entry);
    }
    // Text that is no number gives 0 and so matches no real language. An entry starts out standing
    // for itself: "00000409" becomes "00000409=00000409" until a substitute is found below.
    uint32_t h = RegStrToHexDef(text, 0);
    if ((h & 0xFFFF) == (LangID & 0xFFFF)) Lines.Add(RegHex8ToStr(h) + "=" + RegHex8ToStr(h));
  }

  const std::string substitutes = Absolute(regnames::SRegKey_KeyboardLayoutSubstitutes);
  // Without a substitutes key the lines stay as they are, each id standing for itself.
  if (!reg.OpenKeyReadOnly(substitutes)) return;
  TStringList names;
  if (win9x)
    reg.GetKeyNames(names);
  else
    reg.GetValueNames(names);
  for (const std::string& s : names) {
    uint32_t id = RegStrToHexDef(s, 0);
    // Ids are compared as numbers, so letter case does not matter. The loop runs on after a match
    // because the same id can be preloaded more than once.
    for (int j = 0; j < Lines.Count(); ++j) {
      std::string name = Lines.Names(j);
      if (RegStrToHexDef(name, 0) != id) continue;
      std::string data;
      if (win9x) {
        TRegistry sub;
        if (sub.OpenKeyReadOnly(substitutes + "\\" + s)) data = sub.ReadString("");
      } else {
        data = reg.ReadString(s);
      }
      Lines[j] = name + "=" + data;
    }
  }
}

void AddSubstitute(HKL hkl, uint32_t KLID) {
  TRegistry reg;
  if (!reg.OpenKey(regnames::SRegKey_KeyboardLayoutSubstitutes, true)) return;
  if (Win9xForm()) {
    // This name has no leading backslash, so the subkey is opened or created below the key opened
    // above.
    if (reg.OpenKey(RegHex8ToStr(hkl), true)) reg.WriteString("", RegHex8ToStr(KLID));
  } else {
    reg.WriteString(RegHex8ToStr(hkl), RegHex8ToStr(KLID));
  }
}

void AddPreload(HKL hkl) {
  bool win9x = Win9xForm();
  TRegistry reg;
  if (!reg.OpenKey(regnames::SRegKey_KeyboardLayoutPreload, true)) return;
  TStringList entries;
  if (win9x)
    reg.GetKeyNames(entries);
  else
    reg.GetValueNames(entries);
  // Gaps are not filled: entries 1, 2 and 5 give 6. An empty list gives 1, and a name that is no
  // number counts as 0.
  int32_t n = 1;
  for (const std::string& entry : entries)
    n = std::max(n, StrToIntDef(entry, 0) + 1);
  if (win9x) {
    if (reg.OpenKey(IntToStr(n), true)) reg.WriteString("", RegHex8ToStr(hkl));
  } else {
    reg.WriteString(IntToStr(n), RegHex8ToStr(hkl));
  }
}

void TRegKeyboard::InstallLanguage() {
  if (DefaultLanguageID == 0) return;
  uint32_t base = FindBaseLayout(DefaultLanguageID);
  TStringList lines;
  GetPreloadsForLanguage(lines, DefaultLanguageID);
  HKL hkl = DefaultLanguageID;
  bool isNew;

  if (Win9xForm()) {
    // On this family any preload entry of the language will do, whatever layout stands behind it,
    // and the first is taken.
    isNew = lines.Count() == 0;
    if (!isNew) hkl = RegStrToHexDef(lines.Names(0), 0);
  } else {
    // Here an entry fits only if its layout is the base layout. If language 0409 has just
    // 00000409=00000409 and the base is 00010409, nothing fits and hkl becomes D0010409.
    isNew = true;
    for (int i = 0; i < lines.Count(); ++i) {
      uint32_t h = RegStrToHexDef(lines.Names(i), 0);
      uint32_t k = RegStrToHexDef(ValuePart(lines[i]), 0);
      if (k == base) {
        isNew = false;
        hkl = h;
        break;
      }
      // Each further substitute of the language takes a high word of its own, counted on
      // from the largest seen: 0000 leads to D001, D001 to A002.
      if ((h >> 16) >= (hkl >> 16))
        hkl = (((h >> 16) + 0xD001) & 0xFFFF) << 16 | (DefaultLanguageID & 0xFFFF);
    }
  }

  if (isNew) {
    // An id equal to the base layout needs no substitute. The registry is written before the
    // layout is loaded, because KLF_SUBSTITUTE_OK makes Windows look up the substitute there.
    if (base != hkl) AddSubstitute(hkl, base);
    AddPreload(hkl);
    LoadKeyboardLayout(RegHex8ToStr(hkl), KLF_SUBSTITUTE_OK);
  }

  {
    TRegistry reg;
    // The value exists only while the language entry was added for this keyboard. When an existing
    // entry is reused, an older value is deleted so that RemoveActiveKeyboard leaves the user's
    // entry alone.
    if (reg.OpenKey(GetActiveKeyboardRegKey(Name), true)) {
      if (isNew)
        reg.WriteString(regnames::SRegValue_ZentypInstalledLanguage, RegHex8ToStr(hkl));
      else if (reg.ValueExists(regnames::SRegValue_ZentypInstalledLanguage))
        reg.DeleteValue(regnames::SRegValue_ZentypInstalledLanguage);
    }
  }
  {
    // Named by the language and the base layout, so that one keyboard stands for each pair.
    int32_t language = MakeLong(static_cast<int32_t>(hkl), static_cast<int32_t>(base));
    std::string key =
        std::string(regnames::SRegKey_Zentyp60) + "\\" + regnames::SRegSubKey_ActiveLanguages;
    TRegistry reg;
    // Installing another keyboard for the same pair replaces the name stored here.
    if (reg.OpenKey(key, true))
      reg.WriteString(RegHex8ToStr(static_cast<uint32_t>(language)), Name);
  }
}

void RemoveActiveKeyboard(const std::string& Name) {
  bool win9x = Win9xForm();
  TRegistry reg;
  if (reg.OpenKeyReadOnly(GetActiveKeyboardRegKey(Name)) &&
      reg.ValueExists(regnames::SRegValue_ZentypInstalledLanguage)) {
    std::string s = reg.ReadString(regnames::SRegValue_ZentypInstalledLanguage);
    UnloadKeyboardLayout(RegStrToHexDef(s, 0));

    if (reg.OpenKey(Absolute(regnames::SRegKey_KeyboardLayoutSubstitutes), false)) {
      if (win9x) {
        if (reg.KeyExists(s)) reg.DeleteKey(s);
      } else if (reg.ValueExists(s)) {
        reg.DeleteValue(s);
      }
    }

    const std::string preload = Absolute(regnames::SRegKey_KeyboardLayoutPreload);
    if (reg.OpenKey(preload, false)) {
      TStringList entries;
      if (win9x) {
        reg.GetKeyNames(entries);
        for (const std::string& entry : entries) {
          // The text can be compared exactly because AddPreload and InstallLanguage write the same
          // id in the same form. One match is enough, as AddPreload adds one entry.
          if (reg.OpenKey(preload + "\\" + entry, false) && reg.ReadString("") == s) {
            // The entry is closed before it is deleted, and its path is given from the root.
            reg.CloseKey();
            reg.DeleteKey(preload + "\\" + entry);
            break;
          }
        }
      } else {
        reg.GetValueNames(entries);
        for (const std::string& entry : entries) {
          if (reg.ReadString(entry) == s) {
            reg.DeleteValue(entry);
            break;
          }
        }
      }
    }
  }
  // This comes last because the record read above lives in this key. It also runs when no language
  // was recorded.
  reg.CloseKey();
  reg.DeleteKey(GetActiveKeyboardRegKey(Name));
}

}  // namespace zt
