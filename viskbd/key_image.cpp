#include "viskbd/key_image.h"

#include <QFontMetricsF>
#include <cstdlib>

#include "forms/form.h"

namespace zt {

QImage DecodeKeyImage(const TVisualKeyboardBitmap& bitmap) {
  QImage image;
  image.loadFromData(reinterpret_cast<const uchar*>(bitmap.Bytes.data()),
                     static_cast<int>(bitmap.Bytes.size()), "BMP");
  return image;
}

QFont VisualKeyboardFont(const TVisualKeyboardFont& font) {
  QFont result = FaceFont(font.Name, 12);
  if (font.Size > 0) {
    result.setPointSize(font.Size);
  } else if (font.Size < 0) {
    // Qt sizes a font by its em; the file asks for a cell of |Size| points. Measure the face
    // once at that size and scale.
    const double cell = std::abs(static_cast<double>(font.Size));
    result.setPointSizeF(cell);
    QFontMetricsF metrics(result);
    const double measured = (metrics.ascent() + metrics.descent()) * 72.0 / metrics.fontDpi();
    if (measured > 0) result.setPointSizeF(cell * cell / measured);
  }
  return result;
}

}  // namespace zt
