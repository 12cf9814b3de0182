#pragma once

#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

namespace zt {

// The colour value that means "no transparent colour" (the toolkit's colour none).
inline constexpr uint32_t clNone = 0x1FFFFFFF;

// Saves `bitmap` as an 8-bit RGB PNG file. Raises Exception "Error Opening File <name>!" when
// the file cannot be created and "Error Writing PNG File!" for any failure after that; a file
// that could not be written completely is removed again.
void ExportBitmapAsPNG(const std::string& fileName, const QImage& bitmap);

// As ExportBitmapAsPNG; with a transparent colour other than clNone the PNG is RGBA and the
// pixels of exactly that colour get alpha 0. `transparentColor` is a colour value 0x00BBGGRR
// or a system colour (top bit set).
void SaveBitmapAsPNG(const std::string& fileName, const QImage& bitmap, uint32_t transparentColor);

// A 24-bit bottom-up device-independent bitmap: its BITMAPINFOHEADER followed by the rows,
// each pixel blue, green, red, each row padded to 4 bytes.
struct TDIBView {
  std::vector<uint8_t> Stream;  // header and pixels
  size_t PixelOffset = 0;       // where the pixels start in Stream
  uint32_t Stride = 0;          // (3 * Width + 3) div 4 * 4
  int Width = 0;
  int Height = 0;
  const uint8_t* Pixels() const { return Stream.data() + PixelOffset; }
};

void BitmapToDIB(const QImage& bitmap, TDIBView& dib);

}  // namespace zt
