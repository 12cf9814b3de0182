/*
 * Turns a few stored settings into the bytes of a bitmap file. The setters only keep values and
 * return the writer for chaining. Build() works out every size first, since the headers state the
 * pixel offset and image size ahead of the data, then appends in file order.
 */
#include "tests/support/bitmap_writer.h"

namespace zt::test {

BitmapWriter& BitmapWriter::Core() {
  core_ = true;
  return *this;
}

BitmapWriter& BitmapWriter::ColorsUsed(uint32_t count) {
  colorsUsed_ = count;
  return *this;
}

std::string BitmapWriter::Build() const {
  const uint32_t headerSize = core_ ? 12 : 40;
  uint32_t colors = 0;
  // A core header has no colour count field, so colorsUsed_ is ignored there and the table is
  // full: 8 bits give 256 entries.
  if (bitCount_ <= 8) colors = core_ || colorsUsed_ == 0 ? 1u << bitCount_ : colorsUsed_;
  const uint32_t entrySize = core_ ? 3 : 4;
  const uint32_t pixelOffset = 14 + headerSize + colors * entrySize;
  // Rounds a row up to whole 32-bit units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
  // units, 12 bytes.
  const uint32_t stride = (static_cast<uint32_t>(width_) * bitCount_ + 31) / 32 * 4;
  const uint32_t rows = static_cast<uint32_t>(height_ < 0 ? -height_ : height_);
  const uint32_t imageSize = stride * rows;

  std::string out = "BM";
  AppendLe32(out, pixelOffset + imageSize);
  AppendLe32(out, 0);
  AppendLe32(out, pixelOffset);
  AppendLe32(out, headerSize);
  if (core_) {
    AppendLe16(out, static_cast<uint16_t>(width_));
    AppendLe16(out, static_cast<uint16_t>(height_));
    AppendLe16(out, 1);
    AppendLe16(out, bitCount_);
  } else {
    AppendLe32(out, static_cast<uint32_t>(width_));
    AppendLe32(out, static_cast<uint32_t>(height_));
    AppendLe16(out, 1);
    AppendLe16(out, bitCount_);
    AppendLe32(out, 0);  // BI_RGB
    AppendLe32(out, imageSize);
    AppendLe32(out, 2835);  // 72 dpi
    AppendLe32(out, 2835);
    AppendLe32(out, colorsUsed_);
    AppendLe32(out, 0);
  }
  for (uint32_t i = 0; i < colors; ++i) {
    // Spreads the greys evenly from 0 to 255; a single colour is black, which avoids dividing by
    // zero.
    const char grey = static_cast<char>(colors > 1 ? i * 255 / (colors - 1) : 0);
    out.append(3, grey);
    if (!core_) out += '\0';
  }
  // A recognisable pattern in place of real pixels.
  for (uint32_t i = 0; i < imageSize; ++i)
    out += static_cast<char>(i % 7 == 0 ? 0xFF : 0x00);
  return out;
}

}  // namespace zt::test
