#include "viskbd/png_unit.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "core/product_urls.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/qt/system_metrics.h"

namespace zt {
namespace {

constexpr uint32_t kBitmapInfoHeaderSize = 40;

void PutLe32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutLe16(std::vector<uint8_t>& out, size_t at, uint16_t value) {
  out[at] = static_cast<uint8_t>(value);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The image of one save: rows of Width * BytesPerPixel bytes, top row first, with a table of
// row pointers for libpng. One object per save, so saves never share state.
struct TPNGImage {
  int Width = 0;
  int Height = 0;
  int ColorType = PNG_COLOR_TYPE_RGB;
  int BytesPerPixel = 3;
  int BitDepth = 8;
  std::vector<uint8_t> Buffer;
  std::vector<png_bytep> Rows;

  void AllocPNGBuffers() {
    Buffer.assign(static_cast<size_t>(Width) * Height * BytesPerPixel, 0);
    Rows.resize(Height);
    for (int r = 0; r < Height; ++r)
      Rows[r] = Buffer.data() + static_cast<size_t>(r) * Width * BytesPerPixel;
  }
};

// Where libpng's output goes: collected here and written to the file in one piece, since
// libpng writes each chunk in several small pieces. libpng hands it back through its io
// pointer.
struct TPNGSink {
  std::string Bytes;
};

void WriteData(png_structp png, png_bytep data, png_size_t length) {
  // No C++ exception may pass through libpng's frames: a failed allocation becomes its error.
  bool stored = true;
  try {
    static_cast<TPNGSink*>(png_get_io_ptr(png))
        ->Bytes.append(reinterpret_cast<const char*>(data), length);
  } catch (...) {
    stored = false;
  }
  if (!stored) png_error(png, "out of memory");
}

void FlushData(png_structp) {}

[[noreturn]] void OnError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// libpng reports errors by a long jump back here, so this function holds nothing with a
// destructor across the libpng calls; it only says whether the whole image was written.
bool WriteThroughLibpng(TPNGSink* sink, const TPNGImage* image, const char* software) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, sink, WriteData, FlushData);
  png_set_write_status_fn(png, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image->Width),
               static_cast<png_uint_32>(image->Height), image->BitDepth, image->ColorType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_text text;
  std::memset(&text, 0, sizeof text);
  text.compression = PNG_TEXT_COMPRESSION_NONE;
  text.key = const_cast<png_charp>("Software");
  text.text = const_cast<png_charp>(software);
  text.text_length = std::strlen(software);
  png_set_text(png, info, &text, 1);
  png_write_info(png, info);
  if (!image->Buffer.empty() && !image->Rows.empty()) {
    png_write_image(png, const_cast<png_bytepp>(image->Rows.data()));
    png_write_end(png, info);
    png_write_flush(png);
  }
  png_destroy_write_struct(&png, &info);
  return true;
}

void WritePNGFile(const std::string& fileName, const TPNGImage& image) {
  FileHandle file = CreateFileForWriting(fileName);
  if (!file.Valid()) throw Exception("Error Opening File " + fileName + "!");
  TPNGSink sink;
  static const std::string software = std::string("Quenderwick Zentyp Developer ") + SZentypWebsite;
  bool written = WriteThroughLibpng(&sink, &image, software.c_str()) && file.Write(sink.Bytes);
  file.Close();
  if (!written) {
    // Nothing half-written stays behind; only a regular file is removed.
    if ((GetFileAttributes(fileName) & FILE_ATTRIBUTE_DIRECTORY) == 0) DeleteFile(fileName);
    throw Exception("Error Writing PNG File!");
  }
}

}  // namespace

void BitmapToDIB(const QImage& bitmap, TDIBView& dib) {
  dib.Width = bitmap.width();
  dib.Height = bitmap.height();
  dib.Stride = (3 * static_cast<uint32_t>(dib.Width) + 3) / 4 * 4;
  dib.PixelOffset = kBitmapInfoHeaderSize;
  dib.Stream.assign(kBitmapInfoHeaderSize + static_cast<size_t>(dib.Stride) * dib.Height, 0);
  PutLe32(dib.Stream, 0, kBitmapInfoHeaderSize);
  PutLe32(dib.Stream, 4, static_cast<uint32_t>(dib.Width));
  PutLe32(dib.Stream, 8, static_cast<uint32_t>(dib.Height));
  PutLe16(dib.Stream, 12, 1);   // planes
  PutLe16(dib.Stream, 14, 24);  // bits per pixel; compression and the sizes stay 0
  PutLe32(dib.Stream, 24, 1);   // pixels per metre, both ways
  PutLe32(dib.Stream, 28, 1);
  QImage rgb = bitmap.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < dib.Height; ++y) {
    // The bottom row comes first.
    const auto* source = reinterpret_cast<const QRgb*>(rgb.constScanLine(dib.Height - 1 - y));
    uint8_t* row = dib.Stream.data() + dib.PixelOffset + static_cast<size_t>(y) * dib.Stride;
    for (int x = 0; x < dib.Width; ++x) {
      row[3 * x] = static_cast<uint8_t>(qBlue(source[x]));
      row[3 * x + 1] = static_cast<uint8_t>(qGreen(source[x]));
      row[3 * x + 2] = static_cast<uint8_t>(qRed(source[x]));
    }
  }
}

void ExportBitmapAsPNG(const std::string& fileName, const QImage& bitmap) {
  SaveBitmapAsPNG(fileName, bitmap, clNone);
}

void SaveBitmapAsPNG(const std::string& fileName, const QImage& bitmap, uint32_t transparentColor) {
  TDIBView dib;
  BitmapToDIB(bitmap, dib);
  TPNGImage image;
  image.Width = dib.Width;
  image.Height = dib.Height;
  bool alpha = transparentColor != clNone;
  image.ColorType = alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
  image.BytesPerPixel = alpha ? 4 : 3;
  image.AllocPNGBuffers();
  QRgb transparent = alpha ? ColorToRGB(transparentColor) : 0;
  for (int y = 0; y < dib.Height; ++y) {
    const uint8_t* source = dib.Pixels() + static_cast<size_t>(y) * dib.Stride;
    uint8_t* target = image.Rows[dib.Height - 1 - y];
    for (int x = 0; x < dib.Width; ++x) {
      uint8_t b = source[3 * x], g = source[3 * x + 1], r = source[3 * x + 2];
      uint8_t* pixel = target + x * image.BytesPerPixel;
      pixel[0] = r;
      pixel[1] = g;
      pixel[2] = b;
      if (alpha) pixel[3] = qRgb(r, g, b) == transparent ? 0 : 255;
    }
  }
  WritePNGFile(fileName, image);
}

}  // namespace zt
