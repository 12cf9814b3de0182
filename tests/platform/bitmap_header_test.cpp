/*
 * Checks which bitmaps the header reader accepts and what it reports for them. BitmapWriter builds
 * a well-formed file in memory; the tests pass it on whole, cut short, with fields overwritten or
 * with bytes appended. A refusal shows as an empty optional. The last test goes through files on
 * an emulated Windows path.
 */
#include "platform/bitmap_header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/paths.h"
#include "tests/support/bitmap_writer.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

using test::BitmapWriter;
using test::PutLe16;
using test::PutLe32;

TEST(BitmapHeaderTest, ReadsSizeAndBitCountOfEveryKindOfHeader) {
  struct Case {
    const char* name;
    BitmapWriter writer;
    // Differs from the writer's input only in the top-down case: a height of -6 marks the row
    // order and is reported as 6.
    BitmapInfo expected;
  } cases[] = {
      {"1 bit", BitmapWriter(33, 2, 1), {33, 2, 1}},
      {"4 bits", BitmapWriter(5, 3, 4), {5, 3, 4}},
      {"8 bits, short colour table", BitmapWriter(7, 1, 8).ColorsUsed(16), {7, 1, 8}},
      {"16 bits", BitmapWriter(3, 3, 16), {3, 3, 16}},
      {"24 bits", BitmapWriter(30, 30, 24), {30, 30, 24}},
      {"32 bits", BitmapWriter(1, 1, 32), {1, 1, 32}},
      {"top-down", BitmapWriter(4, -6, 24), {4, 6, 24}},
      {"core 24 bits", BitmapWriter(9, 4, 24).Core(), {9, 4, 24}},
      {"core 1 bit", BitmapWriter(9, 4, 1).Core(), {9, 4, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<BitmapInfo> info = ReadBitmapHeader(c.writer.Build());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, c.expected.width);
    EXPECT_EQ(info->height, c.expected.height);
    EXPECT_EQ(info->bitCount, c.expected.bitCount);
  }
}

TEST(BitmapHeaderTest, EveryCutOfABitmapIsRefused) {
  // Both header layouts are cut, as they differ in length and in the size of a colour entry.
  for (BitmapWriter writer : {BitmapWriter(5, 3, 8), BitmapWriter(5, 3, 8).Core()}) {
    const std::string full = writer.Build();
    ASSERT_TRUE(ReadBitmapHeader(full));
    // Runs from the empty string to one byte short, so even a bitmap missing only its last byte is
    // refused.
    for (size_t cut = 0; cut < full.size(); ++cut)
      EXPECT_FALSE(ReadBitmapHeader(full.substr(0, cut))) << "cut at " << cut;
  }
}

TEST(BitmapHeaderTest, DamagedHeadersAreRefused) {
  using Damage = std::function<void(std::string&)>;
  // Each damage alters one or two fields of a valid 5 by 3 bitmap of 8 bits, so a refusal can be
  // traced to them. Signed fields are written as unsigned: 0xFFFFFFFB is a width of -5, and
  // 0x80000000 is a height whose sign cannot be flipped in 32 bits. The colour count 257 is one
  // more than 8 bits can index.
  struct Case {
    const char* name;
    Damage damage;
  } cases[] = {
      {"signature", [](std::string& b) { b[1] = 'A'; }},
      {"header size 20", [](std::string& b) { PutLe32(b, BitmapWriter::kOffHeaderSize, 20); }},
      {"header size huge",
       [](std::string& b) { PutLe32(b, BitmapWriter::kOffHeaderSize, 0xFFFFFFF0); }},
      {"two planes", [](std::string& b) { PutLe16(b, BitmapWriter::kOffPlanes, 2); }},
      {"3 bits", [](std::string& b) { PutLe16(b, BitmapWriter::kOffBitCount, 3); }},
      {"0 bits (JPEG or PNG inside)",
       [](std::string& b) { PutLe16(b, BitmapWriter::kOffBitCount, 0); }},
      {"PNG compression", [](std::string& b) { PutLe32(b, BitmapWriter::kOffCompression, 5); }},
      {"RLE4 on 8 bits", [](std::string& b) { PutLe32(b, BitmapWriter::kOffCompression, 2); }},
      {"RLE8 without its size",
       [](std::string& b) {
         // The length of compressed rows does not follow from width and height, so an image size
         // of 0, allowed for uncompressed bitmaps, is not enough here.
         PutLe32(b, BitmapWriter::kOffCompression, 1);
         PutLe32(b, BitmapWriter::kOffImageSize, 0);
       }},
      {"RLE8 longer than the file",
       [](std::string& b) {
         PutLe32(b, BitmapWriter::kOffCompression, 1);
         // The three rows of 5 bytes, padded to 8 each, take 24 bytes in the valid file, so 1000
         // reaches past its end.
         PutLe32(b, BitmapWriter::kOffImageSize, 1000);
       }},
      {"width 0", [](std::string& b) { PutLe32(b, BitmapWriter::kOffWidth, 0); }},
      {"negative width", [](std::string& b) { PutLe32(b, BitmapWriter::kOffWidth, 0xFFFFFFFB); }},
      {"height 0", [](std::string& b) { PutLe32(b, BitmapWriter::kOffHeight, 0); }},
      {"most negative height",
       [](std::string& b) { PutLe32(b, BitmapWriter::kOffHeight, 0x80000000); }},
      {"width beyond the pixels",
       [](std::string& b) { PutLe32(b, BitmapWriter::kOffWidth, 0x7FFFFFFF); }},
      {"height beyond the pixels",
       [](std::string& b) { PutLe32(b, BitmapWriter::kOffHeight, 0x7FFFFFFF); }},
      {"colour table longer than 8 bits allow",
       [](std::string& b) { PutLe32(b, BitmapWriter::kOffColorsUsed, 257); }},
      {"colour table huge",
       [](std::string& b) { PutLe32(b, BitmapWriter::kOffColorsUsed, 0xFFFFFFFF); }},
      {"pixels inside the colour table",
       [](std::string& b) { PutLe32(b, BitmapWriter::kOffPixelOffset, 14 + 40 + 100); }},
      {"pixels past the end",
       [](std::string& b) { PutLe32(b, BitmapWriter::kOffPixelOffset, 0xFFFFFFFF); }},
  };
  const std::string good = BitmapWriter(5, 3, 8).Build();
  // Without this check a refusal below could come from the starting bytes and not from the damage.
  ASSERT_TRUE(ReadBitmapHeader(good));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy, so damages do not add up.
    std::string bytes = good;
    c.damage(bytes);
    EXPECT_FALSE(ReadBitmapHeader(bytes));
  }
}

TEST(BitmapHeaderTest, ExtraBytesAndAWrongFileSizeFieldAreAccepted) {
  std::string bytes = BitmapWriter(5, 3, 24).Build() + "trailing";
  // The size field is not compared with the real length: 0 passes, and so do the appended bytes.
  PutLe32(bytes, BitmapWriter::kOffFileSize, 0);
  EXPECT_TRUE(ReadBitmapHeader(bytes));
}

TEST(BitmapHeaderTest, FileVariantTakesAWindowsPath) {
  test::ScopedPlatform platform;
  const std::string host = platform.Scratch("button.bmp");
  test::WriteHostFile(host, BitmapWriter(64, 24, 4).Build());
  std::optional<BitmapInfo> info = ReadBitmapHeaderFromFile(WindowsPath(host));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->width, 64);
  EXPECT_EQ(info->height, 24);

  test::WriteHostFile(platform.Scratch("text.bmp"), "not a picture");
  // Wrong contents, a missing file and an empty path give the same empty result.
  EXPECT_FALSE(ReadBitmapHeaderFromFile(WindowsPath(platform.Scratch("text.bmp"))));
  EXPECT_FALSE(ReadBitmapHeaderFromFile(WindowsPath(platform.Scratch("missing.bmp"))));
  EXPECT_FALSE(ReadBitmapHeaderFromFile(""));
}

}  // namespace
}  // namespace zt
