#pragma once

#include <QColor>
#include <cstdint>

namespace zt {

// Windows colour values: 0x00BBGGRR, or a system colour index with the top bit set.
inline constexpr uint32_t kSystemColorFlag = 0x80000000;

// The plain RGB value of a colour value; system colours come from the application's palette.
QRgb ColorToRGB(uint32_t color);

}  // namespace zt
