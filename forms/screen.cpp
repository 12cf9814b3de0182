/*
 * Supplies the pixels per inch for scaling, rounded to a whole number; a test value above 0 wins.
 */
#include "forms/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace zt {
namespace {

int testPixelsPerInch = 0;

}  // namespace

int ScreenPixelsPerInch() {
  if (testPixelsPerInch > 0) return testPixelsPerInch;
  QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen the answer is 96.
  return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
}

void SetScreenPixelsPerInchForTests(int pixelsPerInch) {
  testPixelsPerInch = pixelsPerInch;
}

}  // namespace zt
