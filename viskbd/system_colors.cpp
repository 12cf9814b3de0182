#include "viskbd/system_colors.h"

#include <QApplication>
#include <QPalette>

namespace zt {
namespace {

// Windows' system colour indexes and the palette roles that stand for them here.
QPalette::ColorRole RoleOf(uint32_t index) {
  switch (index) {
    case 6:
      return QPalette::Shadow;  // COLOR_WINDOWFRAME
    case 13:
      return QPalette::Highlight;  // COLOR_HIGHLIGHT
    case 14:
      return QPalette::HighlightedText;  // COLOR_HIGHLIGHTTEXT
    case 16:
      return QPalette::Dark;  // COLOR_BTNSHADOW
    case 18:
      return QPalette::ButtonText;  // COLOR_BTNTEXT
    case 20:
      return QPalette::Light;  // COLOR_BTNHIGHLIGHT
    case 8:
      return QPalette::WindowText;  // COLOR_WINDOWTEXT
    case 5:
      return QPalette::Base;  // COLOR_WINDOW
    default:
      return QPalette::Button;  // COLOR_BTNFACE and the rest
  }
}

}  // namespace

QRgb ColorToRGB(uint32_t color) {
  if ((color & kSystemColorFlag) == 0)
    return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  return QApplication::palette().color(RoleOf(color & 0xFF)).rgb();
}

}  // namespace zt
