#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard_layouts.h"

namespace zt {

// Map types of MapVirtualKeyEx.
inline constexpr uint32_t MAPVK_VK_TO_VSC = 0;
inline constexpr uint32_t MAPVK_VSC_TO_VK = 1;
inline constexpr uint32_t MAPVK_VK_TO_CHAR = 2;

// The flag of a dead key in a MAPVK_VK_TO_CHAR result.
inline constexpr uint32_t kDeadKeyFlag = 0x80000000;

// MapVirtualKeyEx on the layout that `hkl` names; a handle of 0, or one that names no
// layout of the machine, uses the active layout. VK_TO_VSC and VSC_TO_VK work on set-1 scan
// codes; VK_TO_CHAR gives the key's unshifted character as one UTF-16 unit, upper-cased
// where it has an upper case, with kDeadKeyFlag for a dead key (which gives its spacing
// character). Any other map type, and a code on no key, give 0.
uint32_t MapVirtualKeyEx(uint32_t code, uint32_t mapType, HKL hkl);

// The XKB layout and variant that stand in for a Windows layout id. An id without a row of
// its own is United States English.
struct XkbLayoutName {
  std::string_view layout;
  std::string_view variant;
};
XkbLayoutName XkbLayoutForId(uint32_t layoutId);
// Every Windows layout id that has a row of its own, in table order.
const std::vector<uint32_t>& XkbLayoutIds();

}  // namespace zt
