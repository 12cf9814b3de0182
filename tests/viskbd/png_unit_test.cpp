/*
 * Writes images with the PNG export and reads them back with libpng's reader, so the result is
 * judged by code other than the writer's. The tests cover plain RGB output, transparency by
 * colour, the errors raised when a file cannot be opened or written, and the bottom-up bitmap
 * layout that BitmapToDIB produces. ReadPng works on host paths, so the Windows-style paths given
 * to the export pass through HostPath first.
 */
#include "viskbd/png_unit.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/exception.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

// What libpng's own reader finds in a file.
struct ReadBack {
  png_uint_32 width = 0, height = 0;
  int depth = 0, colorType = 0, interlace = 0;
  std::string software;
  std::vector<std::vector<uint8_t>> rows;
};

ReadBack ReadPng(const std::string& hostPath) {
  ReadBack out;
  FILE* f = std::fopen(hostPath.c_str(), "rb");
  EXPECT_NE(f, nullptr);
  if (f == nullptr) return out;
  // With no error handlers given, libpng reports errors by jumping back to the setjmp below.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Reached a second time when any later libpng call fails: the test is marked as failed, the
  // reader and file are released, and what was read so far is returned.
  if (setjmp(png_jmpbuf(png))) {
    ADD_FAILURE() << "libpng could not read " << hostPath;
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return out;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  png_get_IHDR(png, info, &out.width, &out.height, &out.depth, &out.colorType, &out.interlace,
               nullptr, nullptr);
  png_textp texts = nullptr;
  int count = 0;
  // png_read_info stops at the image data, so only text stored ahead of it is found here.
  png_get_text(png, info, &texts, &count);
  for (int i = 0; i < count; ++i)
    if (std::string(texts[i].key) == "Software") out.software = texts[i].text;
  // The rows must have their full size before reading, because libpng writes straight through the
  // pointers. A row takes 3 bytes a pixel for RGB and 4 with alpha.
  out.rows.assign(out.height, std::vector<uint8_t>(png_get_rowbytes(png, info)));
  std::vector<png_bytep> pointers;
  for (auto& row : out.rows)
    pointers.push_back(row.data());
  png_read_image(png, pointers.data());
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return out;
}

class PngTest : public testing::Test {
 protected:
  // Creates the folder as well, since the export does not make a missing one.
  std::string Target(const std::string& name) {
    std::string dir = "C:\\export";
    CreateDir(dir);
    return dir + "\\" + name;
  }
  test::ScopedPlatform platform_;
};

QImage TwoColourImage() {
  // Red above, blue below, with one green pixel in the top-left corner.
  QImage image(30, 30, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, 255));
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 30; ++x)
      image.setPixel(x, y, qRgb(255, 0, 0));
  image.setPixel(0, 0, qRgb(0, 255, 0));
  return image;
}

TEST_F(PngTest, WritesAnRgbImageTopRowFirstWithItsSoftwareText) {
  std::string file = Target("key4.png");
  ExportBitmapAsPNG(file, TwoColourImage());
  ReadBack png = ReadPng(HostPath(file));
  EXPECT_EQ(png.width, 30u);
  EXPECT_EQ(png.height, 30u);
  EXPECT_EQ(png.depth, 8);
  EXPECT_EQ(png.colorType, PNG_COLOR_TYPE_RGB);
  EXPECT_EQ(png.interlace, PNG_INTERLACE_NONE);
  // rfind with position 0 matches at the start only, so this tests a prefix and leaves the rest of
  // the text open.
  EXPECT_EQ(png.software.rfind("Quenderwick Zentyp Developer http", 0), 0u) << png.software;
  ASSERT_EQ(png.rows.size(), 30u);
  // The green corner pixel followed by a red one shows that both the row order and the byte order
  // are right.
  EXPECT_EQ(std::vector<uint8_t>(png.rows[0].begin(), png.rows[0].begin() + 6),
            (std::vector<uint8_t>{0, 255, 0, 255, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(png.rows[29].begin(), png.rows[29].begin() + 3),
            (std::vector<uint8_t>{0, 0, 255}));
}

TEST_F(PngTest, OnlyPixelsOfTheTransparentColourLoseTheirAlpha) {
  std::string file = Target("key6.png");
  QImage image = TwoColourImage();
  image.setPixel(29, 29, qRgb(0, 0, 254));   // near the transparent colour, not it
  SaveBitmapAsPNG(file, image, 0x00FF0000);  // blue, as 0x00BBGGRR
  ReadBack png = ReadPng(HostPath(file));
  ASSERT_EQ(png.colorType, PNG_COLOR_TYPE_RGB_ALPHA);
  int transparent = 0;
  for (const auto& row : png.rows)
    for (size_t x = 0; x < 30; ++x)
      if (row[4 * x + 3] == 0) {
        ++transparent;
        // A transparent pixel loses only its alpha; its blue value is still stored.
        EXPECT_EQ(row[4 * x + 2], 255);
      }
  // The 15 blue rows hold 450 pixels, and the one altered to 254 does not match, which leaves 449.
  EXPECT_EQ(transparent, 30 * 15 - 1);
  EXPECT_EQ(png.rows[29][4 * 29 + 3], 255);
}

TEST_F(PngTest, FailuresRaiseTheirMessagesAndLeaveNoFile) {
  std::string missing = "C:\\no such folder\\key4.png";
  try {
    ExportBitmapAsPNG(missing, TwoColourImage());
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Error Opening File " + missing + "!");
  }

  std::string empty = Target("empty.png");
  std::string failing = Target("failing.png");
  auto faults = std::make_unique<InjectedFileFaults>();
  // Only writes to this one path fail, so the error arises while the image is being written and
  // not when the file is opened.
  faults->Fail(FileOperation::Write, failing, 112);  // ERROR_DISK_FULL
  platform_->Replace<FileFaults>(std::move(faults));
  // A null image and a failing write end in the same message, and in both cases no partial file
  // may remain.
  struct Case {
    std::string file;
    QImage image;
  } cases[] = {{empty, QImage()}, {failing, TwoColourImage()}};
  for (const auto& c : cases) {
    try {
      ExportBitmapAsPNG(c.file, c.image);
      ADD_FAILURE() << "no exception for " << c.file;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Error Writing PNG File!");
    }
    EXPECT_FALSE(FileExists(c.file)) << c.file;
  }
}

TEST(BitmapToDIB, BottomUpBlueGreenRedRowsPaddedToFourBytes) {
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(qRgb(10, 20, 30));
  image.setPixel(0, 1, qRgb(1, 2, 3));  // bottom row, left
  TDIBView dib;
  BitmapToDIB(image, dib);
  // Three pixels of 3 bytes make 9, padded to 12; two such rows add 24 bytes to the 40-byte
  // header.
  EXPECT_EQ(dib.Stride, 12u);
  ASSERT_EQ(dib.Stream.size(), 40u + 24u);
  EXPECT_EQ(dib.Stream[0], 40);
  EXPECT_EQ(dib.Stream[14], 24);
  EXPECT_EQ(dib.Stream[8], 2);  // biHeight positive: bottom-up
  // The first row in memory is the image's bottom one, so the pixel (1, 2, 3) comes first, with
  // its bytes as blue, green, red.
  EXPECT_EQ(std::vector<uint8_t>(dib.Pixels(), dib.Pixels() + 6),
            (std::vector<uint8_t>{3, 2, 1, 30, 20, 10}));
}

}  // namespace
}  // namespace zt
