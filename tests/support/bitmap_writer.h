#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/bytes.h"

namespace zt::test {

// Builds small Windows bitmap files (.bmp) from code: the "BM" file header, a
// BITMAPINFOHEADER (or a BITMAPCOREHEADER), a grey-scale colour table for 8 bits or fewer, and
// rows of pixels padded to four bytes. Tests that need a damaged file change the bytes of
// Build() at the offsets below.
class BitmapWriter {
 public:
  static constexpr size_t kOffFileSize = 2;
  static constexpr size_t kOffPixelOffset = 10;
  static constexpr size_t kOffHeaderSize = 14;
  static constexpr size_t kOffWidth = 18;   // 32-bit; 16-bit in a core header
  static constexpr size_t kOffHeight = 22;  // 32-bit; 16-bit at 20 in a core header
  static constexpr size_t kOffPlanes = 26;
  static constexpr size_t kOffBitCount = 28;
  static constexpr size_t kOffCompression = 30;
  static constexpr size_t kOffImageSize = 34;
  static constexpr size_t kOffColorsUsed = 46;

  BitmapWriter(int32_t width, int32_t height, uint16_t bitCount = 24)
      : width_(width), height_(height), bitCount_(bitCount) {}
  // A BITMAPCOREHEADER in place of the BITMAPINFOHEADER (width and height must fit 16 bits).
  BitmapWriter& Core();
  // The colour table's length (biClrUsed); 0 is the full table of the bit count.
  BitmapWriter& ColorsUsed(uint32_t count);

  std::string Build() const;

 private:
  int32_t width_;
  int32_t height_;  // negative: top-down rows
  uint16_t bitCount_;
  bool core_ = false;
  uint32_t colorsUsed_ = 0;
};

}  // namespace zt::test
