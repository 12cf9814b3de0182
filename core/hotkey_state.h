#pragma once

#include <array>
#include <cstdint>

namespace zt {

// What a virtual-key code can do in a hotkey: 0 usable alone or with any modifiers, 1 usable
// only together with Ctrl or Alt, 2 never usable.
extern const std::array<uint8_t, 256> HotkeyClassTable;

// 0 when the hotkey value is usable (or 0, no hotkey); 1 when its key needs Ctrl or Alt and
// has neither; 2 when its key can never be a hotkey.
uint8_t HotkeyState(uint32_t Hotkey);

}  // namespace zt
