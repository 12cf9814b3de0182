#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zt::test {

// Builds TrueType font files from code: the offset table, the table directory and the tables,
// each on a 4-byte boundary. By default a font has the tables a font loader needs for one
// empty glyph ("OS/2", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post"), so the
// fonts it makes can also be installed for real; "cmap" is there once a subtable is added.
// Tests that need a damaged font change the bytes of Build() with the helpers below.
class FontWriter {
 public:
  // The name ids the system reads.
  static constexpr uint16_t kCopyright = 0;
  static constexpr uint16_t kFamily = 1;
  static constexpr uint16_t kStyle = 2;
  static constexpr uint16_t kUnique = 3;
  static constexpr uint16_t kFullName = 4;
  static constexpr uint16_t kVersion = 5;
  static constexpr uint16_t kPostScript = 6;
  static constexpr uint16_t kTrademark = 7;

  static constexpr uint16_t kEnglishUS = 0x0409;
  static constexpr size_t kOffsetTableSize = 12;
  static constexpr size_t kTableRecordSize = 16;
  static constexpr size_t kNameHeaderSize = 6;
  static constexpr size_t kNameRecordSize = 12;

  struct Segment {
    uint16_t start, end;
  };
  struct Group {
    uint32_t start, end, glyph;
  };

  // A Windows (platform 3, encoding 1) name, given in UTF-8. Records keep the order of calls.
  FontWriter& Name(uint16_t nameID, const std::string& text, uint16_t languageID = kEnglishUS);
  // A name record of any platform, its text as raw UTF-16 code units.
  FontWriter& NameRecord(uint16_t platformID, uint16_t encodingID, uint16_t languageID,
                         uint16_t nameID, const std::u16string& text);
  // Family (1), style (2) and full name (4) in United States English.
  FontWriter& Names(const std::string& family, const std::string& style,
                    const std::string& fullName);

  // A "cmap" encoding record with its subtable; records keep the order of calls.
  FontWriter& CMap(uint16_t platformID, uint16_t encodingID, std::string subtable);
  // Subtables of format 4 (segments only, every delta and range offset 0) and format 12.
  static std::string Format4(const std::vector<Segment>& segments);
  static std::string Format12(const std::vector<Group>& groups);

  // Leaves a default table out.
  FontWriter& Without(const std::string& tag);
  // One more table record with these bytes, after the built ones (a tag may occur twice).
  FontWriter& Table(const std::string& tag, std::string bytes);

  std::string Build() const;

 private:
  struct NameEntry {
    uint16_t platformID, encodingID, languageID, nameID;
    std::u16string text;
  };
  struct CMapEntry {
    uint16_t platformID, encodingID;
    std::string subtable;
  };
  struct TableEntry {
    std::string tag;
    std::string bytes;
  };
  std::string NameTable() const;
  std::string CMapTable() const;

  std::vector<NameEntry> names_;
  std::vector<CMapEntry> cmaps_;
  std::vector<std::string> without_;
  std::vector<TableEntry> extra_;
};

// Where a table of a built font lies: its directory record and its bytes.
struct FontTable {
  size_t record;  // offset of the table record in the directory
  uint32_t offset;
  uint32_t length;
};
// The last table record with `tag` (the one a reader keeps); throws when there is none.
FontTable FindFontTable(const std::string& font, const std::string& tag);

void PutU16BE(std::string& bytes, size_t offset, uint16_t value);
void PutU32BE(std::string& bytes, size_t offset, uint32_t value);
uint16_t GetU16BE(const std::string& bytes, size_t offset);
uint32_t GetU32BE(const std::string& bytes, size_t offset);

}  // namespace zt::test
