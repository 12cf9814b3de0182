#include "platform/bitmap_header.h"

#include <limits>
#include <new>

#include "platform/files.h"

namespace zt {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;

// Compression values of BITMAPINFOHEADER that an uncompressed or run-length reader handles;
// JPEG and PNG inside a bitmap file are not bitmaps to us.
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_RLE4 = 2;
constexpr uint32_t BI_BITFIELDS = 3;

uint16_t Le16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

uint32_t Le32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(Le16(b, at)) | static_cast<uint32_t>(Le16(b, at + 2)) << 16;
}

// The header sizes of BITMAPINFOHEADER and its later versions (with the masks, V4, V5).
bool IsInfoHeaderSize(uint32_t size) {
  return size == kInfoHeaderSize || size == 52 || size == 56 || size == 108 || size == 124;
}

}  // namespace

std::optional<BitmapInfo> ReadBitmapHeader(std::string_view bytes) {
  if (bytes.size() > kMaxBitmapFileSize) return std::nullopt;
  if (bytes.size() < kFileHeaderSize + 4 || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
  // bfSize is not checked: writers disagree about it, and what counts is the data that is
  // actually there.
  const uint64_t pixelOffset = Le32(bytes, 10);
  const uint32_t headerSize = Le32(bytes, kFileHeaderSize);
  const bool core = headerSize == kCoreHeaderSize;
  if (!core && !IsInfoHeaderSize(headerSize)) return std::nullopt;
  if (bytes.size() < kFileHeaderSize + headerSize) return std::nullopt;

  const size_t h = kFileHeaderSize;
  int64_t width, height;
  uint16_t planes, bitCount;
  uint32_t compression = BI_RGB, imageSize = 0, colorsUsed = 0;
  if (core) {
    width = Le16(bytes, h + 4);
    height = Le16(bytes, h + 6);
    planes = Le16(bytes, h + 8);
    bitCount = Le16(bytes, h + 10);
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24) return std::nullopt;
  } else {
    width = static_cast<int32_t>(Le32(bytes, h + 4));
    height = static_cast<int32_t>(Le32(bytes, h + 8));
    planes = Le16(bytes, h + 12);
    bitCount = Le16(bytes, h + 14);
    compression = Le32(bytes, h + 16);
    imageSize = Le32(bytes, h + 20);
    colorsUsed = Le32(bytes, h + 32);
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32)
      return std::nullopt;
  }
  if (planes != 1) return std::nullopt;
  // A negative height is a top-down bitmap; the most negative value has no positive form.
  if (width <= 0 || height == 0 || height == std::numeric_limits<int32_t>::min())
    return std::nullopt;
  const bool topDown = height < 0;
  const uint64_t rows = static_cast<uint64_t>(topDown ? -height : height);

  switch (compression) {
    case BI_RGB:
      break;
    case BI_RLE8:
    case BI_RLE4:
      if (bitCount != (compression == BI_RLE8 ? 8 : 4) || topDown) return std::nullopt;
      break;
    case BI_BITFIELDS:
      if (bitCount != 16 && bitCount != 32) return std::nullopt;
      break;
    default:
      return std::nullopt;
  }

  // The colour masks of a plain BITMAPINFOHEADER follow it; the longer headers hold them.
  uint64_t tableStart = kFileHeaderSize + headerSize;
  if (compression == BI_BITFIELDS && headerSize == kInfoHeaderSize) tableStart += 12;
  uint64_t colors = 0;
  if (bitCount <= 8) {
    const uint32_t full = 1u << bitCount;
    if (colorsUsed > full) return std::nullopt;
    colors = core || colorsUsed == 0 ? full : colorsUsed;
  } else {
    colors = colorsUsed;  // an optional table for palette devices
  }
  const uint64_t tableEnd = tableStart + colors * (core ? 3 : 4);
  if (tableEnd > pixelOffset || pixelOffset > bytes.size()) return std::nullopt;

  const uint64_t available = bytes.size() - pixelOffset;
  if (compression == BI_RLE8 || compression == BI_RLE4) {
    // The runs cannot be sized from the header; the header must say how many bytes they take.
    if (imageSize == 0 || imageSize > available) return std::nullopt;
  } else {
    const uint64_t stride = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
    if (stride > available / rows) return std::nullopt;
  }
  return BitmapInfo{static_cast<int32_t>(width), static_cast<int32_t>(rows), bitCount};
}

std::optional<BitmapInfo> ReadBitmapHeaderFromFile(const std::string& fileName) {
  try {
    std::string bytes;
    if (!ReadFileBytes(fileName, kMaxBitmapFileSize, bytes)) return std::nullopt;
    return ReadBitmapHeader(bytes);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace zt
