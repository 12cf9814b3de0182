/*
 * Checks how a visual keyboard's font description becomes a QFont and its image bytes become a
 * QImage.
 */
#include "viskbd/key_image.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "tests/support/bitmap_writer.h"

namespace zt {
namespace {

TEST(VisualKeyboardFont, PositiveSizesArePointsNegativeOnesCellHeights) {
  QFont points = VisualKeyboardFont({"Arial", 14, 0});
  EXPECT_EQ(points.pointSize(), 14);
  QFont cell = VisualKeyboardFont({"Arial", -14, 0});
  QFontMetricsF metrics(cell);
  // Ascent plus descent, converted from pixels to points, must come close to 14, so the font's own
  // point size ends up smaller.
  EXPECT_NEAR((metrics.ascent() + metrics.descent()) * 72.0 / metrics.fontDpi(), 14.0, 0.75);
  EXPECT_LT(cell.pointSizeF(), 14.0);
  EXPECT_TRUE(cell.families().contains("Arial"));
}

TEST(DecodeKeyImage, ABitmapDecodesAndAnythingElseShowsNone) {
  TVisualKeyboardBitmap bitmap;
  bitmap.Bytes = test::BitmapWriter(7, 3).Build();
  EXPECT_EQ(DecodeKeyImage(bitmap).size(), QSize(7, 3));
  bitmap.Bytes = "BM not a bitmap";
  EXPECT_TRUE(DecodeKeyImage(bitmap).isNull());
}

}  // namespace
}  // namespace zt
