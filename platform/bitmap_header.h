#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zt {

// Larger bitmap files are not read: no picture of a keyboard or a package comes near this,
// and a hostile file must not make us allocate without bound.
inline constexpr uint64_t kMaxBitmapFileSize = 64ull << 20;

// What the program needs to know of a Windows bitmap: its size in pixels (the height as a
// positive number, also for a top-down bitmap) and its bits per pixel.
struct BitmapInfo {
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bitCount = 0;
};

// Reads the header of a Windows bitmap file (.bmp): the "BM" file header followed by a
// BITMAPINFOHEADER (or one of its longer versions) or a BITMAPCOREHEADER. The input is treated
// as hostile: the header size, planes, bit count and compression must be ones that a bitmap
// loader accepts, and the colour table and the pixel data must lie inside `bytes` where the
// header places them. Anything else gives nullopt; nothing raises.
std::optional<BitmapInfo> ReadBitmapHeader(std::string_view bytes);

// The same for a file named by its Windows path. A missing or unreadable file, or one larger
// than kMaxBitmapFileSize, gives nullopt.
std::optional<BitmapInfo> ReadBitmapHeaderFromFile(const std::string& fileName);

}  // namespace zt
