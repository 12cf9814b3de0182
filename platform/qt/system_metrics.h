#pragma once

#include <QColor>
#include <QRect>
#include <cstdint>

namespace zt {

inline constexpr uint32_t SPI_GETWORKAREA = 0x0030;

// SystemParametersInfo for SPI_GETWORKAREA: the primary screen's available geometry (the
// desktop less the panels). False, with `rect` untouched, for any other action.
bool SystemParametersInfo(uint32_t action, QRect* rect);

// The Windows system colours that the program draws with.
enum TSysColor : int {
  COLOR_WINDOWFRAME = 6,
  COLOR_HIGHLIGHT = 13,
  COLOR_HIGHLIGHTTEXT = 14,
  COLOR_BTNFACE = 15,
  COLOR_BTNSHADOW = 16,
  COLOR_BTNTEXT = 18,
  COLOR_BTNHIGHLIGHT = 20,
};

// A system colour from the application's palette, the user's colour scheme here: button face
// Button, shadow Dark, highlight Light, button text ButtonText, highlight Highlight, its text
// HighlightedText, window frame Shadow. Black for any other index.
QColor GetSysColor(int index);

// The VCL's ColorToRGB: a colour value 0x00BBGGRR as it stands, a system colour (top bit set,
// its index in the low byte) from GetSysColor.
QRgb ColorToRGB(uint32_t color);

}  // namespace zt
