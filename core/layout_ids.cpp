#include "core/layout_ids.h"

#include <optional>
#include <string>

#include "core/registry_layout.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"

namespace zt {

uint32_t GetBaseLayoutID(HKL hkl) {
  if (ImmIsIME(hkl)) return hkl;
  uint32_t variant = GetVariantLayoutID(hkl);
  if (variant == 0) return hkl >> 16;

  uint32_t language = hkl & 0xFFFF;
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  std::string layouts = std::string("\\") + regnames::SRegKey_KeyboardLayouts;
  if (!reg.OpenKeyReadOnly(layouts)) return language;
  TStringList names;
  reg.GetKeyNames(names);
  for (const std::string& name : names) {
    if (!reg.OpenKeyReadOnly(layouts + "\\" + name)) continue;
    // Other programs write these keys: a "layout id" that is no text names no variant.
    const std::optional<std::string> layoutID = ReadTextValue(reg, regnames::SRegValue_LayoutID);
    if (!layoutID || RegStrToHexDef(*layoutID, 0) != variant) continue;
    uint32_t id = RegStrToHexDef(name, 0);
    return id != 0 ? id : language;
  }
  return language;
}

uint32_t FindBaseLayout(uint32_t LangID) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKeyReadOnly(regnames::SRegKey_KeyboardLayouts)) return 0;
  uint32_t user = GetUserDefaultLangID();
  // For 0x0C07 this tries 0C07, then 0407, then the same pair for the user's language.
  for (uint32_t candidate : {LangID, static_cast<uint32_t>(MakeLangID(PrimaryLangID(LangID), 1)),
                             user, static_cast<uint32_t>(MakeLangID(PrimaryLangID(user), 1))})
    if (reg.KeyExists(RegHex8ToStr(candidate))) return candidate;
  return 0x0409;
}

}  // namespace zt
