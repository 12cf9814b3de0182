#include "platform/keyboard_layouts.h"

#include <unicode/uloc.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/errors.h"
#include "platform/platform.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"

namespace zt {
namespace {

constexpr const char* kLayoutsKey = "\\System\\CurrentControlSet\\Control\\keyboard layouts";
constexpr const char* kPreloadKey = "\\keyboard layout\\preload";
constexpr const char* kSubstitutesKey = "\\keyboard layout\\substitutes";
constexpr const char* kInternationalKey = "\\Control Panel\\International";
// Our own record of the user's session: value name the handle, data the layout id it was
// loaded by, in load order. Windows keeps this in memory; the emulated session lives as long
// as the prefix, and starts again from the preload list when the key is deleted.
constexpr const char* kLoadedKey = "\\Software\\Zentyp Emulation\\Loaded Layouts";
constexpr uint16_t kLangEnglishUS = 0x0409;

// The Windows 95 family keeps the preload and substitutes entries as subkeys with a default
// value; the NT family as values.
bool Win9xForm() {
  return Machine().version.platformId == 1;
}

std::optional<uint32_t> ParseHex(std::string_view text) {
  if (text.empty() || text.size() > 8) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return std::nullopt;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return value;
}

std::string Hex8(uint32_t value) {
  return IntToHex(value, 8);
}

// A string value; '' when it is missing or of another type, which Windows' own readers of
// these keys skip too.
std::string ReadText(TRegistry& reg, const std::string& name) {
  return ReadTextValue(reg, name).value_or("");
}

std::optional<uint32_t> FindSubstitute(uint32_t klid) {
  TRegistry reg;
  std::string text;
  if (Win9xForm()) {
    if (!reg.OpenKeyReadOnly(std::string(kSubstitutesKey) + "\\" + Hex8(klid))) return std::nullopt;
    text = ReadText(reg, "");
  } else {
    if (!reg.OpenKeyReadOnly(kSubstitutesKey)) return std::nullopt;
    text = ReadText(reg, Hex8(klid));
  }
  return ParseHex(text);
}

// The handle Windows gives for the language of `requested` on the layout `layout`; nullopt
// when the machine has no such layout.
std::optional<HKL> MakeHandle(uint32_t requested, uint32_t layout) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKeyReadOnly(std::string(kLayoutsKey) + "\\" + Hex8(layout))) return std::nullopt;
  if ((layout >> 28) == 0xE) return layout;
  uint32_t language = requested & 0xFFFF;
  if (std::optional<uint32_t> variant = ParseHex(ReadText(reg, "Layout Id")))
    return (0xF000 | (*variant & 0x0FFF)) << 16 | language;
  return (layout & 0xFFFF) << 16 | language;
}

struct LoadedLayout {
  HKL hkl;
  uint32_t klid;  // the id it was loaded by
};

std::optional<LoadedLayout> Load(uint32_t klid, bool substitute) {
  uint32_t layout = klid;
  if (substitute) layout = FindSubstitute(klid).value_or(klid);
  std::optional<HKL> hkl = MakeHandle(klid, layout);
  if (!hkl) return std::nullopt;
  return LoadedLayout{*hkl, klid};
}

// The preload entries in their numbered order; names that are not numbers are skipped, as
// Windows skips them at logon.
std::vector<uint32_t> ReadPreload() {
  TRegistry reg;
  if (!reg.OpenKeyReadOnly(kPreloadKey)) return {};
  bool win9x = Win9xForm();
  TStringList names;
  if (win9x)
    reg.GetKeyNames(names);
  else
    reg.GetValueNames(names);
  std::vector<std::pair<int32_t, std::string>> numbered;
  for (const std::string& name : names)
    if (name.find_first_not_of("0123456789") == std::string::npos)
      numbered.emplace_back(StrToIntDef(name, -1), name);
  std::stable_sort(numbered.begin(), numbered.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<uint32_t> ids;
  for (const auto& [n, name] : numbered) {
    std::string text;
    if (win9x) {
      if (!reg.OpenKeyReadOnly(std::string(kPreloadKey) + "\\" + name)) continue;
      text = ReadText(reg, "");
    } else {
      text = ReadText(reg, name);
    }
    if (std::optional<uint32_t> id = ParseHex(text)) ids.push_back(*id);
  }
  return ids;
}

void WriteSession(const std::vector<LoadedLayout>& session) {
  TRegistry reg;
  if (!reg.OpenKey(kLoadedKey, true)) throw ESystemError("Cannot record the loaded layouts");
  TStringList names;
  reg.GetValueNames(names);
  for (const std::string& name : names)
    reg.DeleteValue(name);
  for (const LoadedLayout& entry : session)
    reg.WriteString(Hex8(entry.hkl), Hex8(entry.klid));
}

// The session's layouts. The first use "logs on": the preload list is loaded, with its
// substitutes, and United States English when it yields nothing, as Windows never runs
// without a layout.
std::vector<LoadedLayout> ReadSession() {
  std::vector<LoadedLayout> session;
  TRegistry reg;
  if (reg.OpenKeyReadOnly(kLoadedKey)) {
    TStringList names;
    reg.GetValueNames(names);
    for (const std::string& name : names) {
      std::optional<uint32_t> hkl = ParseHex(name);
      std::optional<uint32_t> klid = ParseHex(ReadText(reg, name));
      if (hkl && klid) session.push_back({*hkl, *klid});
    }
    return session;
  }
  auto add = [&session](const std::optional<LoadedLayout>& entry) {
    if (!entry) return;
    for (const LoadedLayout& e : session)
      if (e.hkl == entry->hkl) return;
    session.push_back(*entry);
  };
  for (uint32_t klid : ReadPreload())
    add(Load(klid, true));
  if (session.empty()) add(Load(kLangEnglishUS, false));
  WriteSession(session);
  return session;
}

}  // namespace

HKL LoadKeyboardLayout(const std::string& klid, uint32_t flags) {
  std::optional<uint32_t> id = klid.size() == 8 ? ParseHex(klid) : std::nullopt;
  if (!id) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::optional<LoadedLayout> entry = Load(*id, (flags & KLF_SUBSTITUTE_OK) != 0);
  if (!entry) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  std::vector<LoadedLayout> session = ReadSession();
  for (const LoadedLayout& e : session)
    if (e.hkl == entry->hkl) return e.hkl;
  session.push_back(*entry);
  WriteSession(session);
  return entry->hkl;
}

bool UnloadKeyboardLayout(HKL hkl) {
  std::vector<LoadedLayout> session = ReadSession();
  auto it = std::find_if(session.begin(), session.end(),
                         [hkl](const LoadedLayout& e) { return e.hkl == hkl; });
  if (it == session.end())
    it = std::find_if(session.begin(), session.end(),
                      [hkl](const LoadedLayout& e) { return e.klid == hkl; });
  if (it == session.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  session.erase(it);
  WriteSession(session);
  return true;
}

std::vector<HKL> GetKeyboardLayoutList() {
  std::vector<HKL> list;
  for (const LoadedLayout& entry : ReadSession())
    list.push_back(entry.hkl);
  return list;
}

HKL GetKeyboardLayout(uint32_t /*thread*/) {
  std::vector<LoadedLayout> session = ReadSession();
  return session.empty() ? 0 : session.front().hkl;
}

std::string GetKeyboardLayoutName() {
  std::vector<LoadedLayout> session = ReadSession();
  return Hex8(session.empty() ? kLangEnglishUS : session.front().klid);
}

uint32_t LayoutIdOfHandle(HKL hkl) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  uint32_t high = hkl >> 16;
  if ((hkl >> 28) == 0xE)
    return reg.KeyExists(std::string(kLayoutsKey) + "\\" + Hex8(hkl)) ? hkl : 0;
  if ((high & 0xF000) != 0xF000)
    return reg.KeyExists(std::string(kLayoutsKey) + "\\" + Hex8(high)) ? high : 0;
  // A variant: the layout whose "Layout Id" is the rest of the high word. Handles keep only
  // its low twelve bits.
  if (!reg.OpenKeyReadOnly(kLayoutsKey)) return 0;
  TStringList names;
  reg.GetKeyNames(names);
  for (const std::string& name : names) {
    TRegistry layout;
    layout.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!layout.OpenKeyReadOnly(std::string(kLayoutsKey) + "\\" + name)) continue;
    std::optional<uint32_t> variant = ParseHex(ReadText(layout, "Layout Id"));
    std::optional<uint32_t> id = ParseHex(name);
    if (variant && id && (*variant & 0x0FFF) == (high & 0x0FFF)) return *id;
  }
  return 0;
}

uint32_t LoadedLayoutId(HKL hkl) {
  for (const LoadedLayout& entry : ReadSession())
    if (entry.hkl == hkl) return entry.klid;
  return 0;
}

bool ImmIsIME(HKL hkl) {
  if ((hkl >> 28) != 0xE) return false;
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  return reg.KeyExists(std::string(kLayoutsKey) + "\\" + Hex8(hkl));
}

uint16_t GetUserDefaultLangID() {
  TRegistry reg;
  if (!reg.OpenKeyReadOnly(kInternationalKey)) return kLangEnglishUS;
  uint32_t language = ParseHex(ReadText(reg, "Locale")).value_or(0) & 0xFFFF;
  return language != 0 ? static_cast<uint16_t>(language) : kLangEnglishUS;
}

uint16_t LangIDFromLocale(const std::string& locale) {
  std::string name = locale.substr(0, locale.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX" || name.size() > ULOC_FULLNAME_CAPACITY)
    return 0;
  return static_cast<uint16_t>(uloc_getLCID(name.c_str()) & 0xFFFF);
}

std::string HostLocale() {
  for (const char* variable : {"LC_ALL", "LANG"})
    if (const char* value = std::getenv(variable); value && *value) return value;
  return "";
}

}  // namespace zt
