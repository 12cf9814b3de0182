#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zt {

// The modifier bits of a hotkey value; its low 8 bits are the virtual-key code, 0 no hotkey.
inline constexpr uint32_t kHotkeyAlt = 0x10000;
inline constexpr uint32_t kHotkeyCtrl = 0x20000;
inline constexpr uint32_t kHotkeyShift = 0x40000;

// The names of the 256 virtual-key codes, indexed by the code. A name that begins with "?"
// is a key that the hotkey key lists do not offer ("?Shift", "?KANJI?15", "?FF").
const std::array<std::string, 256>& KeyNameTable();

// "Shift + Ctrl + Alt + <key name>" with only the modifiers that are set, in that order;
// '' when the value names no key.
std::string HotkeyAsString(uint32_t Hotkey);

}  // namespace zt
