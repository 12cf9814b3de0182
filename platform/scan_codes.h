#pragma once

#include <array>
#include <cstdint>

namespace zt {

// Set-1 scan codes of a US keyboard, indexed by virtual-key code (0 where a code has none).
// Several codes share a scan code (the letter Q and VK_MEDIA_PREV_TRACK, Shift and left
// Shift, the cursor keys and the numeric pad).
extern const std::array<int32_t, 256> VKScanCodes;

// The lowest virtual-key code whose scan code is `scan`; 0 when none has it.
int ScanCodeToVK(int32_t scan);

}  // namespace zt
