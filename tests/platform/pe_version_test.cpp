/*
 * Builds small PE images with WritePeWithVersion and reads the version back with
 * ReadPeFileVersion, first intact and then with bytes changed or cut off. An intact image must
 * return the pair that went in, and a damaged one nullopt instead of some other number. The
 * patches aim at offsets from PeWriterLayout plus fixed positions inside the PE structures, so
 * they depend on how the writer lays out its file.
 */
#include "platform/pe_version.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "platform/pe_writer.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

using L = PeWriterLayout;
using Version = std::pair<uint32_t, uint32_t>;

// Low byte first, as PE files store numbers, whatever the host's own order: 0x0107 is written as
// 07 01. The string must already reach past at + 1, since operator[] does not grow it.
void Put16(std::string& b, size_t at, uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}

void Put32(std::string& b, size_t at, uint32_t v) {
  Put16(b, at, static_cast<uint16_t>(v & 0xFFFF));
  Put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

// File offsets of the writer's resource tree and version block.
constexpr size_t kRes = L::kResourceSection;
// The writer's offsets for the version block, the directories and the data entry count from the
// start of the resource section, hence the added kRes.
constexpr size_t kBlock = kRes + L::kVersionBlock;
constexpr size_t kSection = L::kSectionTable;

TEST(PeVersion, ReadsWhatTheWriterWrote) {
  // The two formats keep their data directories at different places in the optional header, so the
  // reader has to go by the format.
  for (PeFormat format : {PeFormat::Pe32, PeFormat::Pe32Plus}) {
    // Zero is a valid version and must not pass for a failure; the value with all bits set would
    // show a sign extension or a lost half.
    for (Version v :
         {Version{0x00060000, 0x00A30000}, Version{0, 0}, Version{0xFFFFFFFF, 0x12345678}}) {
      std::string image = WritePeWithVersion(v.first, v.second, format);
      EXPECT_EQ(ReadPeFileVersion(image), v) << (format == PeFormat::Pe32 ? "PE32" : "PE32+");
    }
  }
}

TEST(PeVersion, FindsTheVersionTypeAmongOthers) {
  // Two type entries, icons first: the second entry takes the place of the name directory's
  // characteristics and time stamp, which nobody reads.
  std::string image = WritePeWithVersion(0x00010002, 0x00030004);
  // Offset 14 holds the number of entries with numeric ids, and the entries follow from 16, 8
  // bytes each. Entry one keeps its target and becomes type 3; entry two, at 24, gets type 16, the
  // version type, and at 28 the name directory's offset. The high bit of that offset marks a
  // directory.
  Put16(image, kRes + 14, 2);
  Put32(image, kRes + 16, 3);
  Put32(image, kRes + 24, 16);
  Put32(image, kRes + 28, 0x80000000u | L::kNameDirectory);
  EXPECT_EQ(ReadPeFileVersion(image), (Version{0x00010002, 0x00030004}));
}

TEST(PeVersion, DamagedOrForeignInputGivesNothing) {
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
  };
  // These build the damage functions. They capture by value, because the functions run long after
  // the arguments are gone.
  auto cut = [](size_t size) { return [size](std::string& b) { b.resize(size); }; };
  auto put32 = [](size_t at, uint32_t v) { return [=](std::string& b) { Put32(b, at, v); }; };
  auto put16 = [](size_t at, uint16_t v) { return [=](std::string& b) { Put16(b, at, v); }; };
  // Several numbers sit right at a limit. The fixed information starts 40 bytes into the block and
  // takes 52, so a block length of 91 is one byte short of 92. The file version starts at 48, so a
  // cut there leaves the signature but no version. The resource entry is the third data directory,
  // so a count of two leaves it out. Entries that point back at a directory must end in nullopt
  // and not in an endless walk.
  const Case cases[] = {
      {"empty", cut(0)},
      {"cut in the DOS header", cut(0x30)},
      {"cut in the PE signature", cut(L::kPeHeader + 2)},
      {"cut in the optional header", cut(L::kOptionalHeader + 100)},
      {"cut in the section table", cut(kSection + 20)},
      {"cut in the resource directory", cut(kRes + 10)},
      {"cut in the data entry", cut(kRes + L::kDataEntry + 6)},
      {"cut in the version block", cut(kBlock + 50)},
      {"cut before the version words", cut(kBlock + 48)},
      {"not MZ", [](std::string& b) { b[1] = 'X'; }},
      {"e_lfanew past the end", put32(0x3C, 0xFFFFFFF0u)},
      {"not PE", [](std::string& b) { b[L::kPeHeader + 2] = 'X'; }},
      {"ROM optional header", put16(L::kOptionalHeader, 0x107)},
      {"optional header too small for the resource entry", put16(L::kPeHeader + 20, 100)},
      {"only two data directories", put32(L::kOptionalHeader + 92, 2)},
      {"no resource directory", put32(L::kResourceDirectory, 0)},
      {"resources outside every section", put32(L::kResourceDirectory, 0x5000)},
      {"section data past the end", put32(kSection + 20, 0xFFFFFF00u)},
      {"no sections", put16(L::kPeHeader + 6, 0)},
      {"sections past the end", put16(L::kPeHeader + 6, 0xFFFF)},
      {"no version type", put32(kRes + 16, 6)},
      {"empty type directory", put16(kRes + 14, 0)},
      {"more entries than the file holds", put32(kRes + 12, 0xFFFFFFFFu)},
      {"version type is a data entry", put32(kRes + 20, L::kNameDirectory)},
      {"name is a data entry", put32(kRes + L::kNameDirectory + 20, L::kLanguageDirectory)},
      {"language is a directory",
       put32(kRes + L::kLanguageDirectory + 20, 0x80000000u | L::kDataEntry)},
      {"type points back at the root", put32(kRes + 20, 0x80000000u)},
      {"name points at itself",
       put32(kRes + L::kNameDirectory + 20, 0x80000000u | L::kNameDirectory)},
      {"data outside the file", put32(kRes + L::kDataEntry, L::kResourceRva + 0x10000)},
      {"data size past the section", put32(kRes + L::kDataEntry + 4, 0xFFFFFFFFu)},
      {"data smaller than the fixed information", put32(kRes + L::kDataEntry + 4, 60)},
      {"block length too small", put16(kBlock, 91)},
      {"block length beyond the data", put16(kBlock, 200)},
      {"value too small for the fixed information", put16(kBlock + 2, 0)},
      {"foreign key", [](std::string& b) { b[kBlock + 6] = 'X'; }},
      {"wrong signature", put32(kBlock + 40, 0xFEEF04BEu)},
  };
  // The offsets above are those of a PE32 image.
  for (const Case& c : cases) {
    // A new image per row keeps the damage of one row out of the next.
    std::string image = WritePeWithVersion(0x00060000, 0x00A30000);
    c.damage(image);
    EXPECT_EQ(ReadPeFileVersion(image), std::nullopt) << c.name;
  }
}

}  // namespace
}  // namespace zt
