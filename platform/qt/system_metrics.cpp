/*
 * Answers Windows-style queries for the work area and the system colours from Qt's primary screen
 * and application palette; ColorToRGB looks up colours with the top bit set through GetSysColor.
 */
#include "platform/qt/system_metrics.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

namespace zt {

bool SystemParametersInfo(uint32_t action, QRect* rect) {
  // On failure the rectangle is left untouched.
  if (action != SPI_GETWORKAREA || !rect) return false;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return false;
  *rect = screen->availableGeometry();
  return true;
}

QColor GetSysColor(int index) {
  // Read afresh on each call, so a changed palette shows at once.
  QPalette palette = QApplication::palette();
  switch (index) {
    case COLOR_BTNFACE:
      return palette.color(QPalette::Button);
    case COLOR_BTNSHADOW:
      return palette.color(QPalette::Dark);
    case COLOR_BTNHIGHLIGHT:
      return palette.color(QPalette::Light);
    case COLOR_BTNTEXT:
      return palette.color(QPalette::ButtonText);
    case COLOR_HIGHLIGHT:
      return palette.color(QPalette::Highlight);
    case COLOR_HIGHLIGHTTEXT:
      return palette.color(QPalette::HighlightedText);
    case COLOR_WINDOWFRAME:
      return palette.color(QPalette::Shadow);
    default:
      return Qt::black;
  }
}

QRgb ColorToRGB(uint32_t color) {
  if ((color & 0x80000000u) != 0) return GetSysColor(static_cast<int>(color & 0xFF)).rgb();
  // Red is the low byte: 0x0000FF gives red 255.
  return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

}  // namespace zt
