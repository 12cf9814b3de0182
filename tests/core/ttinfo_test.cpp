/*
 * Tests the TrueType reader by building small fonts in memory, damaging chosen bytes and loading
 * the result from a scratch file. The name tests check which record is taken and how its text is
 * cut and converted. The character map tests check the resulting coverage, which holds single
 * codes for format 4 and range triples for format 12. Broken input is expected to raise one of two
 * exceptions: a stream error when the file cannot be opened or ends within its header or
 * directory, and an invalid font error for bad structures behind them.
 */
#include "core/ttinfo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/paths.h"
#include "tests/support/font_writer.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

using test::FindFontTable;
using test::FontWriter;
using test::GetU16BE;
using test::PutU16BE;
using test::PutU32BE;
using Seg = FontWriter::Segment;
using Group = FontWriter::Group;

constexpr uint16_t kFrench = 0x040C;
constexpr uint16_t kGerman = 0x0407;

// Offset in the file of a field of name record `index`.
size_t NameRecordField(const std::string& font, size_t index, size_t field) {
  // Field 8 of record 1, for example, lies 6 + 12 + 8 = 26 bytes into the name table.
  return FindFontTable(font, "name").offset + FontWriter::kNameHeaderSize +
         index * FontWriter::kNameRecordSize + field;
}
// Byte positions within a name record: the length of its text, then the text's offset from the
// start of the string storage.
constexpr size_t kNameLengthField = 8;
constexpr size_t kNameOffsetField = 10;

// Lists the names in the order of their name IDs, 0 to 7, so that a test can compare them all at
// once.
std::vector<std::string> AllNames(const TTTInfo& info) {
  return {info.Copyright(), info.FamilyName(), info.StyleName(),      info.UniqueName(),
          info.FullName(),  info.Version(),    info.PostScriptName(), info.Trademark()};
}

class TTTInfoTest : public ::testing::Test {
 protected:
  // Writes the bytes to a scratch file and gives its Windows path, which is what TTTInfo takes. A
  // second call with the same name in one test replaces the file.
  std::string Put(const std::string& bytes, const std::string& name = "Font.ttf") {
    std::string host = machine_.Scratch(name);
    test::WriteHostFile(host, bytes);
    return WindowsPath(host);
  }

  // Reads the font and gives the exception's message, '' when it loaded.
  template <class E>
  std::string Failure(const std::string& bytes, TTTInfoFlags flags = ttiNames) {
    // Only the exception type asked for is caught. One of another type leaves the function and
    // fails the test, so the type is checked as well as the message.
    try {
      TTTInfo info(Put(bytes), flags);
    } catch (const E& e) {
      return e.Message();
    }
    return "";
  }

  test::ScopedPlatform machine_;
};

TEST_F(TTTInfoTest, ReadsTheEightWindowsNamesAsUtf8) {
  // The clef in name 4 lies outside the 16-bit range. It is stored as two UTF-16 units and must
  // come out as one UTF-8 character, not as two halves.
  std::string file = Put(FontWriter()
                             .Name(0, "© 2004 Ünïcode")
                             .Name(1, "Ελληνικά")
                             .Name(2, "Bold Italic")
                             .Name(3, "Unique;1.0")
                             .Name(4, "Ελληνικά Bold 𝄞")
                             .Name(5, "Version 1.0")
                             .Name(6, "Ellinika-BoldItalic")
                             .Name(7, "A trademark")
                             .Name(8, "not a name that is read")
                             .Build());
  TTTInfo info(file, ttiNames);
  EXPECT_EQ(info.FileName(), file);
  EXPECT_EQ(AllNames(info),
            (std::vector<std::string>{"© 2004 Ünïcode", "Ελληνικά", "Bold Italic", "Unique;1.0",
                                      "Ελληνικά Bold 𝄞", "Version 1.0", "Ellinika-BoldItalic",
                                      "A trademark"}));
  // The character map was not asked for, so there is no coverage.
  EXPECT_EQ(info.Coverage(), nullptr);
}

TEST_F(TTTInfoTest, PicksTheUsEnglishWindowsRecordElseTheFirstWindowsOne) {
  struct Record {
    uint16_t platform, encoding, language;
    std::u16string text;
  };
  // Platform 3 is Windows and language 0x0409 is US English. A US English record replaces whatever
  // was taken before, even an earlier English one, while another language is taken only if nothing
  // has been found yet.
  struct Case {
    const char* what;
    std::vector<Record> records;
    std::string fullName;
  } cases[] = {
      {"English after other languages",
       {{3, 1, kFrench, u"Police"}, {3, 1, kGerman, u"Schrift"}, {3, 1, 0x0409, u"Font"}},
       "Font"},
      {"English before another language",
       {{3, 1, 0x0409, u"Font"}, {3, 1, kFrench, u"Police"}},
       "Font"},
      {"only French", {{3, 1, kFrench, u"Police"}}, "Police"},
      {"first of two other languages",
       {{3, 1, kFrench, u"Police"}, {3, 1, kGerman, u"Schrift"}},
       "Police"},
      {"the last of two English records",
       {{3, 1, 0x0409, u"First"}, {3, 1, 0x0409, u"Second"}},
       "Second"},
      {"any Windows encoding", {{3, 0, 0x0409, u"Symbol"}}, "Symbol"},
      {"Macintosh and Unicode platforms are not read",
       {{1, 0, 0, u"Mac"}, {0, 3, 0, u"Unicode"}, {3, 1, kGerman, u"Schrift"}},
       "Schrift"},
  };
  for (const Case& c : cases) {
    FontWriter font;
    // The records go in as listed, since the choice between two of equal standing depends on their
    // order.
    for (const Record& r : c.records)
      font.NameRecord(r.platform, r.encoding, r.language, FontWriter::kFullName, r.text);
    TTTInfo info(Put(font.Build()), ttiNames);
    EXPECT_EQ(info.FullName(), c.fullName) << c.what;
  }
}

TEST_F(TTTInfoTest, MacintoshNamesOnlyGiveEightEmptyNames) {
  FontWriter font;
  for (uint16_t id = 0; id < 8; ++id)
    font.NameRecord(1, 0, 0, id, u"Mac name");
  TTTInfo info(Put(font.Build()), ttiNames);
  // Having no Windows names is not an error: the font loads and each name is empty.
  EXPECT_EQ(AllNames(info), std::vector<std::string>(8, ""));
}

TEST_F(TTTInfoTest, CutsLongNamesAndEndsAtCharacterZero) {
  std::u16string abc;
  for (int i = 0; i < 300; ++i)
    abc += static_cast<char16_t>(u'a' + i % 26);
  // The expected text: the first n letters as plain bytes, which equal their UTF-8 form because
  // they are all ASCII.
  auto first = [&](size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i)
      s += static_cast<char>(abc[i]);
    return s;
  };
  struct Case {
    const char* what;
    std::u16string text;
    // Lets a row claim a byte length that does not fit its text. 511 bytes hold 255 whole
    // characters and 5 bytes hold two, with the odd byte dropped.
    int length;  // the record's byte length when not twice the text's
    std::string expected;
  } cases[] = {
      {"600 bytes", abc, -1, first(255)},
      {"512 bytes", abc.substr(0, 256), -1, first(255)},
      {"510 bytes", abc.substr(0, 255), -1, first(255)},
      {"511 bytes: 255 characters", abc.substr(0, 256), 511, first(255)},
      {"an odd length drops the half character", u"abc", 5, "ab"},
      {"character 0 ends the text", std::u16string(u"ab\0cd", 5), -1, "ab"},
      {"character 0 first", std::u16string(u"\0cd", 3), -1, ""},
      {"empty", u"", -1, ""},
  };
  for (const Case& c : cases) {
    std::string font = FontWriter()
                           .NameRecord(3, 1, 0x0409, FontWriter::kFullName, c.text)
                           .Name(FontWriter::kVersion, "after")
                           .Build();
    // The writer stores the true length, so a false one has to be patched into the finished font.
    if (c.length >= 0)
      PutU16BE(font, NameRecordField(font, 0, kNameLengthField), static_cast<uint16_t>(c.length));
    TTTInfo info(Put(font), ttiNames);
    EXPECT_EQ(info.FullName(), c.expected) << c.what;
    // A second name follows the one under test. Reading it correctly shows that a cut or odd
    // length does not upset the next record.
    EXPECT_EQ(info.Version(), "after") << c.what;
  }
}

TEST_F(TTTInfoTest, RequiresNameHeadAndOs2) {
  // Each font is complete except for one table, so the failure can only come from that table's
  // absence, although no name is stored in "head" or "OS/2".
  for (const char* tag : {"name", "head", "OS/2"}) {
    std::string font = FontWriter().Name(4, "Readable").Without(tag).Build();
    EXPECT_EQ(Failure<EInvalidTrueTypeFont>(font), "Invalid TrueType Font File") << tag;
  }
  // Nothing else is needed; the names may be left unread.
  std::string bare = FontWriter()
                         .Name(4, "Bare")
                         .Without("glyf")
                         .Without("hhea")
                         .Without("hmtx")
                         .Without("loca")
                         .Without("maxp")
                         .Without("post")
                         .Build();
  EXPECT_EQ(TTTInfo(Put(bare), ttiNames).FullName(), "Bare");
  // With no flags the font is still opened and accepted, but the name stays empty.
  EXPECT_EQ(TTTInfo(Put(bare), 0).FullName(), "");
}

TEST_F(TTTInfoTest, ATagThatOccursTwiceKeepsItsLastRecord) {
  std::string second = FontWriter().Name(4, "Second").Build();
  test::FontTable name = FindFontTable(second, "name");
  // String offsets count from within the name table, so its bytes can be moved into another font
  // unchanged. The result has two directory entries with the same tag.
  std::string font =
      FontWriter().Name(4, "First").Table("name", second.substr(name.offset, name.length)).Build();
  EXPECT_EQ(TTTInfo(Put(font), ttiNames).FullName(), "Second");
}

TEST_F(TTTInfoTest, TruncatedFilesRaise) {
  std::string font = FontWriter().Name(4, "Cut").Build();
  test::FontTable name = FindFontTable(font, "name");
  test::FontTable post = FindFontTable(font, "post");
  // These two checks secure the last step of the test. The final byte of the file must belong to
  // "post", which is not read, and not to "name".
  ASSERT_EQ(post.offset + post.length, font.size());
  ASSERT_LT(name.offset, post.offset);
  struct Case {
    const char* what;
    size_t size;
    // Running out of data in the header or the directory is a read error. Once the directory is
    // complete, a table that reaches past the end makes the font invalid instead.
    bool streamError;  // else "Invalid TrueType Font File"
  } cases[] = {
      {"empty", 0, true},
      {"inside the version", 3, true},
      {"inside the offset table", 11, true},
      {"inside the table directory", 12 + 16 * 3 + 5, true},
      {"at the end of the directory", 12 + 16 * size_t{GetU16BE(font, 4)} - 1, true},
      {"inside the name table", name.offset + 8, false},
      {"a byte short of the name table's end", name.offset + name.length - 1, false},
  };
  // The directory starts at byte 12 with 16 bytes for each table, whose number is stored at byte
  // 4. The cut at 12 + 48 + 5 = 65 therefore falls in the fourth entry.
  for (const Case& c : cases) {
    std::string cut = font.substr(0, c.size);
    if (c.streamError)
      EXPECT_EQ(Failure<EFontStreamError>(cut), "Stream read error") << c.what;
    else
      EXPECT_EQ(Failure<EInvalidTrueTypeFont>(cut), "Invalid TrueType Font File") << c.what;
  }
  // A table that is never read may be cut.
  EXPECT_EQ(TTTInfo(Put(font.substr(0, font.size() - 1)), ttiNames).FullName(), "Cut");
}

TEST_F(TTTInfoTest, TablesAndRecordsOutsideTheFileAreInvalid) {
  std::string good = FontWriter().Name(1, "Family").NameRecord(1, 0, 0, 4, u"Mac").Build();
  test::FontTable name = FindFontTable(good, "name");
  test::FontTable os2 = FindFontTable(good, "OS/2");
  using Damage = std::function<void(std::string&)>;
  // In a directory entry the table's offset is at byte 8 and its length at byte 12. A length of
  // 0xFFFFFFFF added to an offset in 32 bits gives the offset minus 1, which would pass a plain
  // comparison with the file size. Such sums must not wrap.
  struct Case {
    const char* what;
    Damage damage;
  } cases[] = {
      {"OS/2 past the end",
       [&](std::string& f) { PutU32BE(f, os2.record + 8, static_cast<uint32_t>(f.size())); }},
      {"name length wrapping 32 bits",
       [&](std::string& f) { PutU32BE(f, name.record + 12, 0xFFFFFFFF); }},
      {"name offset wrapping 32 bits",
       [&](std::string& f) { PutU32BE(f, name.record + 8, 0xFFFFFFF0); }},
      {"name table too short for its header",
       [&](std::string& f) { PutU32BE(f, name.record + 12, 5); }},
      {"more name records than the table holds",
       [&](std::string& f) {
         // The header takes 6 bytes and each record 12, so this is one record more than the table
         // could hold even without any text.
         PutU16BE(f, name.offset + 2, static_cast<uint16_t>((name.length - 6) / 12 + 1));
       }},
      {"string storage past the table",
       [&](std::string& f) { PutU16BE(f, name.offset + 4, static_cast<uint16_t>(name.length)); }},
      {"string running one byte past the table",
       [&](std::string& f) {
         // Record 0 holds "Family", 6 characters or 12 bytes. Starting 11 bytes before the end of
         // the table, its text ends exactly one byte too far.
         uint16_t storage = GetU16BE(f, name.offset + 4);
         PutU16BE(f, NameRecordField(f, 0, kNameOffsetField),
                  static_cast<uint16_t>(name.length - storage - 11));
       }},
  };
  for (const Case& c : cases) {
    std::string font = good;
    c.damage(font);
    EXPECT_EQ(Failure<EInvalidTrueTypeFont>(font), "Invalid TrueType Font File") << c.what;
  }
  // A record that is not taken is never read, wherever it points.
  std::string font = good;
  // Record 1 is the Macintosh one. Its bad offset does no harm, because the bounds of a text are
  // checked only when it is taken.
  PutU16BE(font, NameRecordField(font, 1, kNameOffsetField), 0xFFFF);
  EXPECT_EQ(TTTInfo(Put(font), ttiNames).FamilyName(), "Family");
}

TEST_F(TTTInfoTest, FilesThatCannotBeOpenedRaiseTheOpenError) {
  std::string missing = WindowsPath(machine_.Scratch("missing.ttf"));
  std::string folder = WindowsPath(machine_.Scratch(""));
  // A missing file, a folder and a path on another drive all give the same error, with the name as
  // the caller wrote it and not the host path.
  for (const std::string& name : {missing, folder, std::string("Q:\\Fonts\\font.ttf")}) {
    try {
      TTTInfo info(name, ttiNames);
      ADD_FAILURE() << name;
    } catch (const EFontStreamError& e) {
      EXPECT_EQ(e.Message(), "Cannot open file " + name);
    }
  }
}

TEST_F(TTTInfoTest, FilesAboveTheSizeLimitAreRefused) {
  std::string file = Put(FontWriter().Name(4, "Large").Build());
  std::string host = HostPath(file);
  // Extending the file adds zero bytes after the last table, so the font itself stays valid and
  // only its size changes. Exactly the limit is accepted, and one byte more is refused.
  ASSERT_EQ(truncate(host.c_str(), static_cast<off_t>(kMaxFontFileSize)), 0);
  EXPECT_EQ(TTTInfo(file, ttiNames).FullName(), "Large");
  ASSERT_EQ(truncate(host.c_str(), static_cast<off_t>(kMaxFontFileSize + 1)), 0);
  EXPECT_THROW({ TTTInfo info(file, ttiNames); }, EInvalidTrueTypeFont);
}

using Codes = std::vector<uint32_t>;

// The coverage of a font with these "cmap" encoding records.
struct CMapCase {
  // Printed when a row fails, to tell which one it was.
  const char* what;
  // Platform, encoding and subtable bytes, in the order in which they are added to the font.
  std::vector<std::tuple<uint16_t, uint16_t, std::string>> subtables;
  // True when the items are triples of first code, last code and first glyph, false when they are
  // single codes.
  bool rangeList;
  std::optional<std::vector<uint32_t>> items;  // the first Count; nullopt: no coverage
};

TEST_F(TTTInfoTest, ReadsTheWindowsUnicodeCharacterMap) {
  std::string f4 = FontWriter::Format4({{0x41, 0x43}, {0xFFFF, 0xFFFF}});
  std::string f12 = FontWriter::Format12({{0x20, 0x7E, 1}, {0x1F600, 0x1F64F, 96}});
  std::vector<uint32_t> triples = {0x20, 0x7E, 1, 0x1F600, 0x1F64F, 96};
  // The length is given because the bytes contain zeros, at the first of which a plain C string
  // would end. It is a format 6 subtable with no characters, a format that gives no coverage.
  std::string f6 = std::string("\0\x06\0\x0A\0\0\0\x41\0\0", 10);
  CMapCase cases[] = {
      {"format 4", {{3, 1, f4}}, false, Codes{0x41, 0x42, 0x43, 0xFFFF}},
      {"format 12 wins over format 4", {{3, 1, f4}, {3, 10, f12}}, true, triples},
      {"format 12 listed first", {{3, 10, f12}, {3, 1, f4}}, true, triples},
      {"a later record of the same kind wins",
       {{3, 1, FontWriter::Format4({{0x30, 0x31}})}, {3, 1, f4}},
       false,
       Codes{0x41, 0x42, 0x43, 0xFFFF}},
      {"a segment that starts above its end is left out",
       {{3, 1, FontWriter::Format4({{0x50, 0x4F}, {0x61, 0x62}, {0x61, 0x61}})}},
       false,
       Codes{0x61, 0x62, 0x61}},
      {"no Windows Unicode map", {{3, 0, f4}, {0, 3, f4}, {1, 0, f4}}, false, std::nullopt},
      {"the full map in another format: no fallback",
       {{3, 1, f4}, {3, 10, f4}},
       false,
       std::nullopt},
      {"the BMP map in another format", {{3, 1, f6}}, false, std::nullopt},
      {"format 12 without groups", {{3, 10, FontWriter::Format12({})}}, true, Codes{}},
  };
  // The full map, encoding 10, is preferred over encoding 1 wherever it is listed. If it has an
  // unusable format there is no coverage at all, even with a good format 4 map beside it. Codes
  // found in two segments are stored twice, so 0x61 to 0x62 and then 0x61 give three items.
  for (const CMapCase& c : cases) {
    FontWriter font;
    for (const auto& [platform, encoding, bytes] : c.subtables)
      font.CMap(platform, encoding, bytes);
    TTTInfo info(Put(font.Name(4, "Mapped").Build()), ttiNames | ttiCMap);
    EXPECT_EQ(info.FullName(), "Mapped") << c.what;
    const TFastBits* coverage = info.Coverage();
    ASSERT_EQ(coverage != nullptr, c.items.has_value()) << c.what;
    // No coverage was expected here, so there is nothing more to compare.
    if (!coverage) continue;
    EXPECT_EQ(coverage->IsRangeList, c.rangeList) << c.what;
    // A range list is sized to its triples, but format 4 gets room for the greatest number of
    // codes at once.
    EXPECT_EQ(coverage->Capacity(), c.rangeList ? c.items->size() : kMaxFormat4Codes) << c.what;
    // For format 4 the items run on past Count up to the capacity, so only the filled part is
    // compared.
    std::vector<uint32_t> items(coverage->Items().begin(),
                                coverage->Items().begin() + coverage->Count());
    EXPECT_EQ(items, *c.items) << c.what;
  }
}

TEST_F(TTTInfoTest, AsciiAndTheClosingSegmentGive96Codes) {
  std::string font =
      FontWriter().CMap(3, 1, FontWriter::Format4({{0x20, 0x7E}, {0xFFFF, 0xFFFF}})).Build();
  TTTInfo info(Put(font), ttiCMap);
  ASSERT_NE(info.Coverage(), nullptr);
  // 0x20 to 0x7E are 95 codes. The closing segment's 0xFFFF is counted as well and comes last, at
  // index 95.
  EXPECT_EQ(info.Coverage()->Count(), 96u);
  EXPECT_EQ(info.Coverage()->Items()[95], 0xFFFFu);
  // Names are read only when asked for.
  EXPECT_EQ(info.FullName(), "");
  // Without a "cmap" table there is no coverage, and no error.
  EXPECT_EQ(TTTInfo(Put(FontWriter().Build()), ttiCMap).Coverage(), nullptr);
}

TEST_F(TTTInfoTest, CharacterMapCountsAreLimitedByWhatTheTablesHold) {
  std::string f12 = FontWriter::Format12({{0x20, 0x7E, 1}, {0x100, 0x17F, 96}});
  // No coverage counts as 0, so a map that was rejected cannot be mistaken for one that was read.
  auto read = [&](const std::string& font) {
    TTTInfo info(Put(font), ttiCMap);
    return info.Coverage() ? info.Coverage()->Count() : size_t{0};
  };
  // The damage is done to the subtable before the font is built, so the table's length in the
  // directory still matches its real bytes.
  auto withF12 = [&](const std::function<void(std::string&)>& damage) {
    std::string subtable = f12;
    damage(subtable);
    return FontWriter().CMap(3, 10, subtable).Build();
  };

  // A group count far beyond the subtable reads only the groups inside it...
  EXPECT_EQ(read(withF12([](std::string& s) { PutU32BE(s, 12, 0xFFFFFFFF); })), 6u);
  // ...or inside its declared length...
  EXPECT_EQ(read(withF12([](std::string& s) {
              // The group count is at byte 12 of a format 12 subtable and its length at byte 4. A
              // length of 16 + 12 covers the header and one group, so one triple of 3 values is
              // read.
              PutU32BE(s, 12, 0xFFFFFFFF);
              PutU32BE(s, 4, 16 + 12);
            })),
            3u);
  // ...and a length beyond the "cmap" table does not count.
  EXPECT_EQ(read(withF12([](std::string& s) {
              // The length now claims more than the table holds, so the table's end is the limit
              // and both groups are read, giving 6 values.
              PutU32BE(s, 12, 0xFFFFFFFF);
              PutU32BE(s, 4, 0xFFFFFFFF);
            })),
            6u);

  // Overlapping segments stop at 65,536 codes.
  EXPECT_EQ(read(FontWriter()
                     .CMap(3, 1, FontWriter::Format4({{0, 0xFFFF}, {0x20, 0x7E}, {0, 0xFFFF}}))
                     .Build()),
            kMaxFormat4Codes);
  // The first segment gives 65,535 codes, one below the limit. Of the second only code 5 still
  // fits, so the limit has to be checked within a segment too.
  EXPECT_EQ(read(FontWriter().CMap(3, 1, FontWriter::Format4({{1, 0xFFFF}, {5, 6}})).Build()),
            kMaxFormat4Codes);
}

TEST_F(TTTInfoTest, CharacterMapStructuresOutsideTheTableAreInvalid) {
  std::string f4 = FontWriter::Format4({{0x20, 0x7E}, {0xFFFF, 0xFFFF}});
  using Damage = std::function<void(std::string&, const test::FontTable&)>;
  // The table has a 4-byte header and one 8-byte encoding record, so the subtable starts at byte
  // 12. A table length of 12 + 10 cuts into its 14-byte header, and the value at 12 + 6 is twice
  // the segment count, here claiming 200 segments. Unlike an excessive group count in format 12,
  // these are errors and not limits.
  struct Case {
    const char* what;
    Damage damage;
  } cases[] = {
      {"more encoding records than the table holds",
       [](std::string& f, const test::FontTable& t) { PutU16BE(f, t.offset + 2, 1000); }},
      {"subtable offset past the table",
       [](std::string& f, const test::FontTable& t) { PutU32BE(f, t.offset + 8, t.length); }},
      {"subtable header running past the table",
       [](std::string& f, const test::FontTable& t) { PutU32BE(f, t.record + 12, 12 + 10); }},
      {"segments running past the table",
       [](std::string& f, const test::FontTable& t) { PutU16BE(f, t.offset + 12 + 6, 2 * 200); }},
      {"cmap table too short for its header",
       [](std::string& f, const test::FontTable& t) { PutU32BE(f, t.record + 12, 3); }},
  };
  for (const Case& c : cases) {
    std::string font = FontWriter().CMap(3, 1, f4).Build();
    // The offsets are looked up in the undamaged font, before any of them is overwritten.
    c.damage(font, FindFontTable(font, "cmap"));
    EXPECT_EQ(Failure<EInvalidTrueTypeFont>(font, ttiCMap), "Invalid TrueType Font File") << c.what;
  }
}

TEST(TFastBits, SetCapacityDropsTheContentsAndSetItemRaisesCount) {
  TFastBits bits;
  EXPECT_EQ(bits.Capacity(), 0u);
  EXPECT_EQ(bits.Count(), 0u);
  bits.SetCapacity(4);
  bits.SetItem(2, 7);
  // Count is one above the highest index set, so setting item 2 gives 3 although items 0 and 1
  // were not set. A lower index set later leaves it alone.
  EXPECT_EQ(bits.Count(), 3u);
  bits.SetItem(0, 5);
  EXPECT_EQ(bits.Count(), 3u);
  EXPECT_EQ(bits.Items(), (std::vector<uint32_t>{5, 0, 7, 0}));
  // The index equals the capacity, which is one past the last item. The store does not grow by
  // itself.
  EXPECT_THROW(bits.SetItem(4, 1), EFastBitsError);
  bits.SetCapacity(2);
  EXPECT_EQ(bits.Count(), 0u);
  // The earlier 5 is gone: a new capacity starts with zeros and does not keep the items that would
  // still fit.
  EXPECT_EQ(bits.Items(), (std::vector<uint32_t>{0, 0}));
}

}  // namespace
}  // namespace zt
