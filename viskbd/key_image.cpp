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
  SetFontSize(result, font.Size);
  return result;
}

void SetFontSize(QFont& font, int32_t size) {
  if (size > 0) {
    font.setPointSize(size);
  } else if (size < 0) {
    // Qt sizes a font by its em; a negative size asks for a cell of that many points.
    // Measure the face at that size and scale.
    const double cell = std::abs(static_cast<double>(size));
    font.setPointSizeF(cell);
    QFontMetricsF metrics(font);
    const double measured = (metrics.ascent() + metrics.descent()) * 72.0 / metrics.fontDpi();
    if (measured > 0) font.setPointSizeF(cell * cell / measured);
  }
}

}  // namespace zt
