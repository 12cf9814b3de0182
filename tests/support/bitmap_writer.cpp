#include "tests/support/bitmap_writer.h"

namespace zt::test {
namespace {

void Append16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

void Append32(std::string& out, uint32_t v) {
  Append16(out, static_cast<uint16_t>(v));
  Append16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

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
  if (bitCount_ <= 8) colors = core_ || colorsUsed_ == 0 ? 1u << bitCount_ : colorsUsed_;
  const uint32_t entrySize = core_ ? 3 : 4;
  const uint32_t pixelOffset = 14 + headerSize + colors * entrySize;
  const uint32_t stride = (static_cast<uint32_t>(width_) * bitCount_ + 31) / 32 * 4;
  const uint32_t rows = static_cast<uint32_t>(height_ < 0 ? -height_ : height_);
  const uint32_t imageSize = stride * rows;

  std::string out = "BM";
  Append32(out, pixelOffset + imageSize);
  Append32(out, 0);
  Append32(out, pixelOffset);
  Append32(out, headerSize);
  if (core_) {
    Append16(out, static_cast<uint16_t>(width_));
    Append16(out, static_cast<uint16_t>(height_));
    Append16(out, 1);
    Append16(out, bitCount_);
  } else {
    Append32(out, static_cast<uint32_t>(width_));
    Append32(out, static_cast<uint32_t>(height_));
    Append16(out, 1);
    Append16(out, bitCount_);
    Append32(out, 0);  // BI_RGB
    Append32(out, imageSize);
    Append32(out, 2835);  // 72 dpi
    Append32(out, 2835);
    Append32(out, colorsUsed_);
    Append32(out, 0);
  }
  for (uint32_t i = 0; i < colors; ++i) {
    const char grey = static_cast<char>(colors > 1 ? i * 255 / (colors - 1) : 0);
    out.append(3, grey);
    if (!core_) out += '\0';
  }
  // A recognisable pattern in place of real pixels.
  for (uint32_t i = 0; i < imageSize; ++i)
    out += static_cast<char>(i % 7 == 0 ? 0xFF : 0x00);
  return out;
}

void PutLe16(std::string& bytes, size_t offset, uint16_t value) {
  bytes.at(offset) = static_cast<char>(value & 0xFF);
  bytes.at(offset + 1) = static_cast<char>(value >> 8);
}

void PutLe32(std::string& bytes, size_t offset, uint32_t value) {
  PutLe16(bytes, offset, static_cast<uint16_t>(value));
  PutLe16(bytes, offset + 2, static_cast<uint16_t>(value >> 16));
}

}  // namespace zt::test
