#include "platform/key_map.h"

#include <xkbcommon/xkbcommon.h>

#include <array>
#include <map>
#include <memory>

#include "platform/platform.h"
#include "platform/scan_codes.h"

namespace zt {
namespace {

struct XkbRow {
  uint32_t id;
  XkbLayoutName name;
};

// Every layout that a new prefix holds, and the XKB layout that stands in for it. Windows'
// own layout tables are not on this machine; these are the nearest the XKB data offers.
const std::array<XkbRow, 45> kXkbRows{{
    {0x00000401, {"ara", ""}}, {0x00000402, {"bg", ""}},       {0x00000404, {"us", ""}},
    {0x00000405, {"cz", ""}},  {0x00000406, {"dk", ""}},       {0x00000407, {"de", ""}},
    {0x00000408, {"gr", ""}},  {0x00000409, {"us", ""}},       {0x0000040A, {"es", ""}},
    {0x0000040B, {"fi", ""}},  {0x0000040C, {"fr", ""}},       {0x0000040D, {"il", ""}},
    {0x0000040E, {"hu", ""}},  {0x0000040F, {"is", ""}},       {0x00000410, {"it", ""}},
    {0x00000411, {"jp", ""}},  {0x00000412, {"kr", ""}},       {0x00000413, {"nl", ""}},
    {0x00000414, {"no", ""}},  {0x00000415, {"pl", ""}},       {0x00000416, {"br", ""}},
    {0x00000418, {"ro", ""}},  {0x00000419, {"ru", ""}},       {0x0000041A, {"hr", ""}},
    {0x0000041B, {"sk", ""}},  {0x0000041D, {"se", ""}},       {0x0000041F, {"tr", ""}},
    {0x00000422, {"ua", ""}},  {0x00000804, {"cn", ""}},       {0x00000807, {"ch", ""}},
    {0x00000809, {"gb", ""}},  {0x0000080A, {"latam", ""}},    {0x0000080C, {"be", ""}},
    {0x00000816, {"pt", ""}},  {0x0000100C, {"ch", "fr"}},     {0x00010407, {"de", ""}},
    {0x00010408, {"gr", ""}},  {0x00010409, {"us", "dvorak"}}, {0x00010419, {"ru", "typewriter"}},
    {0x0001041F, {"tr", "f"}}, {0x00020408, {"gr", ""}},       {0x00020409, {"us", "intl"}},
    {0xE0010411, {"jp", ""}},  {0xE0010412, {"kr", ""}},       {0xE00E0804, {"cn", ""}},
}};

// The 49 character keys of the main block, by scan code.
constexpr std::array<int, 49> kCharacterScans{
    0x29, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x2B,
    0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x56, 0x2C,
    0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x39};

// Codes a character key moves to when the code it would have is on another key: first the
// OEM code of its own punctuation, else the first of these that is free.
constexpr std::array<uint16_t, 16> kOemCodes{0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xDB,
                                             0xDC, 0xDD, 0xDE, 0xDF, 0xE2, 0xE1, 0xE3, 0xE4};

uint16_t OemCodeOf(uint32_t c) {
  switch (c) {
    case ';':
      return 0xBA;
    case '=':
      return 0xBB;
    case ',':
      return 0xBC;
    case '-':
      return 0xBD;
    case '.':
      return 0xBE;
    case '/':
      return 0xBF;
    case '`':
      return 0xC0;
    case '[':
      return 0xDB;
    case '\\':
      return 0xDC;
    case ']':
      return 0xDD;
    case '\'':
      return 0xDE;
    default:
      return 0;
  }
}

// The spacing character of a dead key, as Windows reports it; 0 for other keysyms.
uint32_t DeadKeyCharacter(xkb_keysym_t sym) {
  switch (sym) {
    case XKB_KEY_dead_grave:
      return 0x60;
    case XKB_KEY_dead_acute:
      return 0xB4;
    case XKB_KEY_dead_circumflex:
      return 0x5E;
    case XKB_KEY_dead_tilde:
      return 0x7E;
    case XKB_KEY_dead_macron:
      return 0xAF;
    case XKB_KEY_dead_breve:
      return 0x2D8;
    case XKB_KEY_dead_abovedot:
      return 0x2D9;
    case XKB_KEY_dead_diaeresis:
      return 0xA8;
    case XKB_KEY_dead_abovering:
      return 0x2DA;
    case XKB_KEY_dead_doubleacute:
      return 0x2DD;
    case XKB_KEY_dead_caron:
      return 0x2C7;
    case XKB_KEY_dead_cedilla:
      return 0xB8;
    case XKB_KEY_dead_ogonek:
      return 0x2DB;
    case XKB_KEY_dead_iota:
      return 0x37A;
    default:
      return 0;
  }
}

// A layout's keys in Windows terms, worked out once from its XKB keymap.
struct LayoutMap {
  std::array<uint16_t, 0x80> scanToVk{};
  std::array<uint16_t, 256> vkToScan{};
  std::array<uint32_t, 256> vkToChar{};
};

// The unshifted character of a keysym as MAPVK_VK_TO_CHAR gives it.
uint32_t CharacterOf(xkb_keysym_t sym) {
  if (uint32_t dead = DeadKeyCharacter(sym)) return dead | kDeadKeyFlag;
  uint32_t c = xkb_keysym_to_utf32(xkb_keysym_to_upper(sym));
  if (c == 0) c = xkb_keysym_to_utf32(sym);
  return c <= 0xFFFF ? c : 0;
}

LayoutMap BuildMap(xkb_keymap* keymap) {
  LayoutMap map;
  std::array<xkb_keysym_t, 0x80> syms{};
  if (keymap)
    for (int scan = 1; scan < 0x80; ++scan) {
      const xkb_keysym_t* list = nullptr;
      int n = xkb_keymap_key_get_syms_by_level(keymap, static_cast<xkb_keycode_t>(scan + 8), 0, 0,
                                               &list);
      if (n > 0) syms[static_cast<size_t>(scan)] = list[0];
    }
  std::array<bool, 256> taken{};
  std::array<bool, 0x80> character{};
  for (int scan : kCharacterScans)
    character[static_cast<size_t>(scan)] = true;
  // Keys outside the character block keep their US codes; those codes are never moved to.
  for (int scan = 1; scan < 0x80; ++scan)
    if (!character[static_cast<size_t>(scan)]) {
      int vk = ScanCodeToVK(scan);
      map.scanToVk[static_cast<size_t>(scan)] = static_cast<uint16_t>(vk);
      if (vk) taken[static_cast<size_t>(vk)] = true;
    }
  // A letter key takes its letter's code...
  for (int scan : kCharacterScans) {
    uint32_t c = xkb_keysym_to_utf32(syms[static_cast<size_t>(scan)]);
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    if (c >= 'A' && c <= 'Z' && !taken[c]) {
      map.scanToVk[static_cast<size_t>(scan)] = static_cast<uint16_t>(c);
      taken[c] = true;
    }
  }
  // ...the others their US code while it is free, else an OEM code.
  for (int scan : kCharacterScans) {
    uint16_t& vk = map.scanToVk[static_cast<size_t>(scan)];
    if (vk) continue;
    uint16_t wanted = static_cast<uint16_t>(ScanCodeToVK(scan));
    if (!wanted || taken[wanted])
      wanted = OemCodeOf(xkb_keysym_to_utf32(syms[static_cast<size_t>(scan)]));
    if (!wanted || taken[wanted]) {
      wanted = 0;
      for (uint16_t oem : kOemCodes)
        if (!taken[oem]) {
          wanted = oem;
          break;
        }
    }
    vk = wanted;
    if (vk) taken[vk] = true;
  }
  // The inverse: every code held by a key names that key; the modifiers and other codes on
  // no key of their own (left and right Shift, Ctrl and Alt) keep their US scan codes.
  // A code that a character key could hold but none does is on no key.
  std::array<bool, 256> characterCode{};
  characterCode[0x20] = true;
  for (int vk = 0x30; vk <= 0x39; ++vk)
    characterCode[static_cast<size_t>(vk)] = true;
  for (int vk = 0x41; vk <= 0x5A; ++vk)
    characterCode[static_cast<size_t>(vk)] = true;
  for (uint16_t oem : kOemCodes)
    characterCode[oem] = true;
  for (size_t vk = 0; vk < 256; ++vk)
    if (!taken[vk] && !characterCode[vk]) map.vkToScan[vk] = static_cast<uint16_t>(VKScanCodes[vk]);
  for (int scan = 1; scan < 0x80; ++scan) {
    uint16_t vk = map.scanToVk[static_cast<size_t>(scan)];
    if (!vk) continue;
    map.vkToScan[vk] = static_cast<uint16_t>(scan);
    map.vkToChar[vk] = CharacterOf(syms[static_cast<size_t>(scan)]);
  }
  return map;
}

// The compiled layouts of the process: the XKB data does not change while it runs, and
// compiling a keymap costs far more than a lookup.
class LayoutMaps {
 public:
  static LayoutMaps& Instance() {
    static LayoutMaps maps;
    return maps;
  }
  const LayoutMap& For(uint32_t layoutId) {
    XkbLayoutName name = XkbLayoutForId(layoutId);
    std::string key = std::string(name.layout) + ":" + std::string(name.variant);
    auto it = maps_.find(key);
    if (it != maps_.end()) return it->second;
    xkb_keymap* keymap = nullptr;
    if (context_) {
      std::string layout(name.layout), variant(name.variant);
      xkb_rule_names names{"evdev", "pc105", layout.c_str(), variant.c_str(), nullptr};
      keymap = xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    }
    LayoutMap map = BuildMap(keymap);
    if (keymap) xkb_keymap_unref(keymap);
    return maps_.emplace(key, map).first->second;
  }

 private:
  LayoutMaps() : context_(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES)) {
    if (context_) xkb_context_set_log_level(context_, XKB_LOG_LEVEL_CRITICAL);
  }
  ~LayoutMaps() {
    if (context_) xkb_context_unref(context_);
  }
  xkb_context* context_;
  std::map<std::string, LayoutMap> maps_;
};

// The layout each handle names, kept with the machine: the machine's layouts do not change
// while a program runs, and a variant's handle is found only by looking through them all.
class HandleLayouts : public Service {
 public:
  static std::unique_ptr<HandleLayouts> CreateHost(Platform&) {
    return std::make_unique<HandleLayouts>();
  }
  uint32_t LayoutOf(HKL hkl) {
    auto it = layouts_.find(hkl);
    if (it == layouts_.end()) it = layouts_.emplace(hkl, LayoutIdOfHandle(hkl)).first;
    return it->second;
  }

 private:
  std::map<HKL, uint32_t> layouts_;
};

}  // namespace

XkbLayoutName XkbLayoutForId(uint32_t layoutId) {
  for (const XkbRow& row : kXkbRows)
    if (row.id == layoutId) return row.name;
  return {"us", ""};
}

const std::vector<uint32_t>& XkbLayoutIds() {
  static const std::vector<uint32_t> ids = [] {
    std::vector<uint32_t> v;
    for (const XkbRow& row : kXkbRows)
      v.push_back(row.id);
    return v;
  }();
  return ids;
}

uint32_t MapVirtualKeyEx(uint32_t code, uint32_t mapType, HKL hkl) {
  if (mapType > MAPVK_VK_TO_CHAR) return 0;
  HandleLayouts& handles = PlatformService<HandleLayouts>();
  uint32_t layout = hkl ? handles.LayoutOf(hkl) : 0;
  if (!layout) layout = handles.LayoutOf(GetKeyboardLayout(0));
  const LayoutMap& map = LayoutMaps::Instance().For(layout);
  switch (mapType) {
    case MAPVK_VK_TO_VSC:
      return code < 256 ? map.vkToScan[code] : 0;
    case MAPVK_VSC_TO_VK:
      return code < 0x80 ? map.scanToVk[code] : 0;
    default:
      return code < 256 ? map.vkToChar[code] : 0;
  }
}

}  // namespace zt
