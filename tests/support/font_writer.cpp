/*
 * Assembles a TrueType font in memory and offers helpers to find and change its fields. The
 * chained setters collect names, subtables, omissions and extra tables; nothing is laid out until
 * Build(), which makes each table, writes the directory with checksums and offsets, appends the
 * padded data and last patches the checksum adjustment in "head". Numbers are big-endian
 * throughout: the Append functions grow a string, while the Put functions overwrite bytes that
 * must already exist.
 */
#include "tests/support/font_writer.h"

#include <algorithm>
#include <stdexcept>

#include "platform/utf.h"

namespace zt::test {
namespace {

void AppendU16(std::string& out, uint16_t v) {
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v & 0xFF);
}

void AppendU32(std::string& out, uint32_t v) {
  AppendU16(out, static_cast<uint16_t>(v >> 16));
  AppendU16(out, static_cast<uint16_t>(v & 0xFFFF));
}

// The largest power of two not above n (n >= 1), and its exponent.
void PowerOfTwo(size_t n, uint16_t& power, uint16_t& exponent) {
  power = 1;
  exponent = 0;
  // For n = 10 the power goes 1, 2, 4, 8 and stops, as 16 is above 10; the exponent is then 3.
  while (power * 2u <= n) {
    power = static_cast<uint16_t>(power * 2);
    ++exponent;
  }
}

// Adds the bytes as big-endian 32-bit words, wrapping modulo 2^32 as the font format defines.
// Missing bytes of the last word count as zero, and an empty table sums to 0.
uint32_t CheckSum(const std::string& bytes) {
  std::string padded = bytes;
  // Rounds the size up to a multiple of 4: 54 bytes give 57 & ~3 = 56.
  padded.resize((bytes.size() + 3) & ~size_t{3}, '\0');
  uint32_t sum = 0;
  for (size_t at = 0; at < padded.size(); at += 4)
    sum += GetU32BE(padded, at);
  return sum;
}

// The fixed tables of a font with one empty glyph, in directory (tag) order.
std::string HeadTable() {
  // Bytes 8 to 11, the checksum adjustment, stay zero here: the table's own checksum is defined
  // with that field at zero, and Build() fills it in at the end.
  std::string t(54, '\0');
  PutU32BE(t, 0, 0x00010000);   // version
  PutU32BE(t, 4, 0x00010000);   // font revision
  PutU32BE(t, 12, 0x5F0F3CF5);  // magic number
  PutU16BE(t, 16, 0x0003);      // flags: baseline and left side bearing at 0
  PutU16BE(t, 18, 1000);        // units per em
  PutU16BE(t, 46, 8);           // lowest readable size
  PutU16BE(t, 48, 2);           // font direction hint
  return t;                     // index-to-loc format 0: short offsets
}

std::string Os2Table() {
  std::string t(86, '\0');
  PutU16BE(t, 0, 1);        // version
  PutU16BE(t, 2, 500);      // average char width
  PutU16BE(t, 4, 400);      // weight: regular
  PutU16BE(t, 6, 5);        // width: medium
  PutU16BE(t, 62, 0x0040);  // selection: regular
  PutU16BE(t, 64, 0x0020);  // first char
  PutU16BE(t, 66, 0x007E);  // last char
  PutU16BE(t, 68, 800);     // typographic ascender
  // Negative values are stored in two's complement, here 0xFF38.
  PutU16BE(t, 70, static_cast<uint16_t>(-200));
  PutU16BE(t, 74, 800);  // Windows ascent
  PutU16BE(t, 76, 200);  // Windows descent
  PutU32BE(t, 78, 1);    // code pages: Latin 1
  return t;
}

std::string HheaTable() {
  std::string t(36, '\0');
  PutU32BE(t, 0, 0x00010000);
  PutU16BE(t, 4, 800);
  PutU16BE(t, 6, static_cast<uint16_t>(-200));
  PutU16BE(t, 10, 500);  // advance width max
  PutU16BE(t, 18, 1);    // caret slope rise
  PutU16BE(t, 34, 1);    // number of horizontal metrics
  return t;
}

std::string MaxpTable() {
  std::string t(32, '\0');
  PutU32BE(t, 0, 0x00010000);
  PutU16BE(t, 4, 1);   // number of glyphs
  PutU16BE(t, 14, 2);  // zones
  return t;
}

std::string PostTable() {
  std::string t(32, '\0');
  PutU32BE(t, 0, 0x00030000);  // no glyph names
  PutU16BE(t, 8, static_cast<uint16_t>(-100));
  PutU16BE(t, 10, 50);
  return t;
}

}  // namespace

FontWriter& FontWriter::Name(uint16_t nameID, const std::string& text, uint16_t languageID) {
  return NameRecord(3, 1, languageID, nameID, Utf8ToUtf16(text));
}

FontWriter& FontWriter::NameRecord(uint16_t platformID, uint16_t encodingID, uint16_t languageID,
                                   uint16_t nameID, const std::u16string& text) {
  names_.push_back({platformID, encodingID, languageID, nameID, text});
  return *this;
}

FontWriter& FontWriter::Names(const std::string& family, const std::string& style,
                              const std::string& fullName) {
  return Name(kFamily, family).Name(kStyle, style).Name(kFullName, fullName);
}

FontWriter& FontWriter::CMap(uint16_t platformID, uint16_t encodingID, std::string subtable) {
  cmaps_.push_back({platformID, encodingID, std::move(subtable)});
  return *this;
}

std::string FontWriter::Format4(const std::vector<Segment>& segments) {
  size_t n = segments.size();
  uint16_t power = 0, exponent = 0;
  // PowerOfTwo needs n >= 1; with no segments the power stays 0, so the three search fields below
  // come out as 0 too.
  if (n) PowerOfTwo(n, power, exponent);
  std::string t;
  AppendU16(t, 4);
  // Seven 16-bit header fields and the pad take 16 bytes, and each segment has four 16-bit values:
  // two segments make 32 bytes.
  AppendU16(t, static_cast<uint16_t>(16 + 8 * n));
  AppendU16(t, 0);  // language
  AppendU16(t, static_cast<uint16_t>(2 * n));
  // The search fields let a reader do a binary search. Three segments have power 2 and exponent 1,
  // which gives 4, 1 and 6 - 4 = 2.
  AppendU16(t, static_cast<uint16_t>(2 * power));
  AppendU16(t, exponent);
  AppendU16(t, static_cast<uint16_t>(2 * n - 2 * power));
  for (const Segment& s : segments)
    AppendU16(t, s.end);
  AppendU16(t, 0);  // reserved pad
  for (const Segment& s : segments)
    AppendU16(t, s.start);
  // Two arrays of 2 bytes per segment. With zero in both, a character code maps to the glyph index
  // of the same number.
  t.append(4 * n, '\0');  // deltas and range offsets
  return t;
}

std::string FontWriter::Format12(const std::vector<Group>& groups) {
  std::string t;
  AppendU16(t, 12);
  AppendU16(t, 0);
  // A 16-byte header and 12 bytes per group: two groups make 40. Unlike format 4, the length is a
  // 32-bit field after a reserved one.
  AppendU32(t, static_cast<uint32_t>(16 + 12 * groups.size()));
  AppendU32(t, 0);  // language
  AppendU32(t, static_cast<uint32_t>(groups.size()));
  for (const Group& g : groups) {
    AppendU32(t, g.start);
    AppendU32(t, g.end);
    AppendU32(t, g.glyph);
  }
  return t;
}

FontWriter& FontWriter::Without(const std::string& tag) {
  without_.push_back(tag);
  return *this;
}

FontWriter& FontWriter::Table(const std::string& tag, std::string bytes) {
  // The tag goes into the directory as it is, so another length would shift all the fields after
  // it.
  if (tag.size() != 4) throw std::invalid_argument("a table tag has 4 characters");
  extra_.push_back({tag, std::move(bytes)});
  return *this;
}

std::string FontWriter::NameTable() const {
  std::string records, storage;
  for (const NameEntry& n : names_) {
    AppendU16(records, n.platformID);
    AppendU16(records, n.encodingID);
    AppendU16(records, n.languageID);
    AppendU16(records, n.nameID);
    AppendU16(records, static_cast<uint16_t>(2 * n.text.size()));
    // The offset counts from the start of the string storage, so it is taken before this text is
    // appended. After a first text of 3 units (6 bytes), the second record gets offset 6.
    AppendU16(records, static_cast<uint16_t>(storage.size()));
    for (char16_t c : n.text)
      AppendU16(storage, c);
  }
  std::string t;
  AppendU16(t, 0);  // format
  AppendU16(t, static_cast<uint16_t>(names_.size()));
  // Where the storage begins: with two records of 12 bytes, 6 + 24 = 30.
  AppendU16(t, static_cast<uint16_t>(kNameHeaderSize + records.size()));
  return t + records + storage;
}

std::string FontWriter::CMapTable() const {
  std::string t;
  AppendU16(t, 0);  // version
  AppendU16(t, static_cast<uint16_t>(cmaps_.size()));
  std::string subtables;
  // Subtable offsets count from the start of "cmap", past the header and all encoding records;
  // with one record the first subtable is at 4 + 8 = 12.
  size_t base = 4 + 8 * cmaps_.size();
  for (const CMapEntry& c : cmaps_) {
    AppendU16(t, c.platformID);
    AppendU16(t, c.encodingID);
    AppendU32(t, static_cast<uint32_t>(base + subtables.size()));
    subtables += c.subtable;
    // Padding after each subtable puts the next on a 4-byte boundary, since `base` is itself a
    // multiple of 4.
    subtables.resize((subtables.size() + 3) & ~size_t{3}, '\0');
  }
  return t + subtables;
}

std::string FontWriter::Build() const {
  // Directory records belong in ascending tag order, and capitals sort before small letters, so
  // "OS/2" leads. "hmtx" gives the one glyph an advance of 0x01F4 = 500; its explicit length keeps
  // the zero bytes of the literal. The two equal short offsets in "loca" make that glyph empty.
  std::vector<TableEntry> tables = {{"OS/2", Os2Table()},
                                    {"cmap", CMapTable()},
                                    {"glyf", ""},
                                    {"head", HeadTable()},
                                    {"hhea", HheaTable()},
                                    {"hmtx", std::string("\x01\xF4\0\0", 4)},
                                    {"loca", std::string(4, '\0')},
                                    {"maxp", MaxpTable()},
                                    {"name", NameTable()},
                                    {"post", PostTable()}};
  // Relies on "cmap" being at index 1, so this must come before the removal below, which can move
  // the entries.
  if (cmaps_.empty()) tables.erase(tables.begin() + 1);  // no "cmap" without a subtable
  std::erase_if(tables, [&](const TableEntry& t) {
    return std::find(without_.begin(), without_.end(), t.tag) != without_.end();
  });
  // Added after the removal, so Without() does not touch them: Without("name") with Table("name",
  // ...) replaces the built table.
  tables.insert(tables.end(), extra_.begin(), extra_.end());

  size_t n = tables.size();
  uint16_t power = 1, exponent = 0;
  if (n) PowerOfTwo(n, power, exponent);
  std::string font;
  AppendU32(font, 0x00010000);  // TrueType outlines
  AppendU16(font, static_cast<uint16_t>(n));
  // The default nine tables have power 8 and exponent 3, which gives 128, 3 and 144 - 128 = 16.
  AppendU16(font, static_cast<uint16_t>(16 * power));
  AppendU16(font, exponent);
  AppendU16(font, static_cast<uint16_t>(16 * n - 16 * power));
  std::string data;
  size_t headAt = 0;
  bool haveHead = false;
  // The directory's size is known from the table count, so offsets can be written before the data
  // is joined on: nine tables start at 12 + 144 = 156.
  size_t dataStart = kOffsetTableSize + kTableRecordSize * n;
  for (const TableEntry& t : tables) {
    font += t.tag;
    AppendU32(font, CheckSum(t.bytes));
    AppendU32(font, static_cast<uint32_t>(dataStart + data.size()));
    // The length leaves out the padding that is added to `data` below.
    AppendU32(font, static_cast<uint32_t>(t.bytes.size()));
    // The adjustment fills bytes 8 to 11, so a shorter "head" is left unpatched. With several, the
    // last one is patched.
    if (t.tag == "head" && t.bytes.size() >= 12) {
      haveHead = true;
      headAt = dataStart + data.size();
    }
    data += t.bytes;
    data.resize((data.size() + 3) & ~size_t{3}, '\0');
  }
  font += data;
  // Must come last, with all other bytes in place. With the field still zero and the whole font
  // summing to S, storing 0xB1B0AFBA - S brings the total to 0xB1B0AFBA; the subtraction wraps as
  // the sum does.
  if (haveHead) PutU32BE(font, headAt + 8, 0xB1B0AFBA - CheckSum(font));
  return font;
}

FontTable FindFontTable(const std::string& font, const std::string& tag) {
  uint16_t n = GetU16BE(font, 4);
  bool found = false;
  FontTable table{};
  for (size_t i = 0; i < n; ++i) {
    size_t record = FontWriter::kOffsetTableSize + i * FontWriter::kTableRecordSize;
    // No early exit on a match, so a later record with the same tag replaces an earlier one.
    if (font.compare(record, 4, tag) != 0) continue;
    found = true;
    // The record holds tag, checksum, offset and length, 4 bytes each, hence +8 and +12.
    table = {record, GetU32BE(font, record + 8), GetU32BE(font, record + 12)};
  }
  if (!found) throw std::invalid_argument("no table " + tag);
  return table;
}

void PutU16BE(std::string& bytes, size_t offset, uint16_t value) {
  bytes.at(offset) = static_cast<char>(value >> 8);
  bytes.at(offset + 1) = static_cast<char>(value & 0xFF);
}

void PutU32BE(std::string& bytes, size_t offset, uint32_t value) {
  PutU16BE(bytes, offset, static_cast<uint16_t>(value >> 16));
  PutU16BE(bytes, offset + 2, static_cast<uint16_t>(value & 0xFFFF));
}

uint16_t GetU16BE(const std::string& bytes, size_t offset) {
  // Without the uint8_t casts, a byte of 0x80 or above could be sign-extended and spoil the other
  // half.
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes.at(offset)) << 8 |
                               static_cast<uint8_t>(bytes.at(offset + 1)));
}

uint32_t GetU32BE(const std::string& bytes, size_t offset) {
  return uint32_t{GetU16BE(bytes, offset)} << 16 | GetU16BE(bytes, offset + 2);
}

}  // namespace zt::test
