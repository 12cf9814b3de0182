#pragma once

#include <QFont>
#include <QImage>

#include "viskbd/model/visual_keyboard.h"

namespace zt {

// A key image of a visual keyboard file, decoded by Qt's BMP reader; a null image when it
// cannot be decoded (the key then shows none).
QImage DecodeKeyImage(const TVisualKeyboardBitmap& bitmap);

// A font of a visual keyboard file: its face with the usual fallbacks; a positive size in
// points, a negative one as a cell height (ascent plus descent) of that many points.
QFont VisualKeyboardFont(const TVisualKeyboardFont& font);
// Sizes `font` by that rule; a size of 0 leaves it as it is.
void SetFontSize(QFont& font, int32_t size);

}  // namespace zt
