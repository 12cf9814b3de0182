#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/exception.h"

namespace zt {

// The font file could not be opened ("Cannot open file %s") or ended inside a structure being
// read ("Stream read error").
ZT_DECLARE_EXCEPTION(EFontStreamError, Exception);
// A required table is missing, or a table or record does not lie inside the file:
// "Invalid TrueType Font File".
ZT_DECLARE_EXCEPTION(EInvalidTrueTypeFont, Exception);
// SetItem at an index outside the capacity of a TFastBits.
ZT_DECLARE_EXCEPTION(EFastBitsError, Exception);

// Larger files are refused unread: no real font comes near this, and a hostile file must not
// make us walk or allocate without bound.
inline constexpr uint64_t kMaxFontFileSize = 64ull << 20;
// A format 4 character map covers at most this many codes, however its segments overlap.
inline constexpr size_t kMaxFormat4Codes = 65536;

// A growable array of 32-bit integers: the character coverage of a font. With IsRangeList the
// items are (first code, last code, first glyph) triples; otherwise a plain list of codes.
class TFastBits {
 public:
  // A fresh array of N slots replaces the old one; the contents are dropped (Count is 0).
  void SetCapacity(size_t N);
  // Stores Value at Index and raises Count to Index + 1 when Index is not below it. An index
  // outside the capacity raises EFastBitsError.
  void SetItem(size_t Index, uint32_t Value);

  const std::vector<uint32_t>& Items() const { return items_; }  // Capacity slots
  size_t Capacity() const { return items_.size(); }
  size_t Count() const { return count_; }  // 1 plus the highest index written

  bool IsRangeList = false;

 private:
  std::vector<uint32_t> items_;
  size_t count_ = 0;
};

// What to read from the font: its names, its character coverage.
enum TTTInfoFlag : unsigned {
  ttiNames = 1u << 0,
  ttiCMap = 1u << 1,
};
using TTTInfoFlags = unsigned;

class TFontStream;

// The names (and on request the character coverage) of a TrueType or OpenType font file. The
// names are the Windows-platform ones of name ids 0 to 7, United States English where the font
// has it, in UTF-8; a name the font does not give is ''. The file stays open while the
// object exists.
class TTTInfo {
 public:
  // Opens FileName (a Windows path) and reads what Flags ask for. Raises EFontStreamError when
  // the file cannot be opened or ends inside a structure, EInvalidTrueTypeFont when a required
  // table ("name", "head", "OS/2") is missing, or a table or record lies outside the file.
  TTTInfo(const std::string& FileName, TTTInfoFlags Flags);
  ~TTTInfo();
  TTTInfo(const TTTInfo&) = delete;
  TTTInfo& operator=(const TTTInfo&) = delete;

  const std::string& FileName() const { return fileName_; }
  const std::string& Copyright() const { return names_[0]; }       // name id 0
  const std::string& FamilyName() const { return names_[1]; }      // name id 1
  const std::string& StyleName() const { return names_[2]; }       // name id 2
  const std::string& UniqueName() const { return names_[3]; }      // name id 3
  const std::string& FullName() const { return names_[4]; }        // name id 4
  const std::string& Version() const { return names_[5]; }         // name id 5
  const std::string& PostScriptName() const { return names_[6]; }  // name id 6
  const std::string& Trademark() const { return names_[7]; }       // name id 7
  // Only with ttiCMap, and only when the font has a Windows Unicode character map that this
  // reader knows (format 4 or 12); nullptr otherwise.
  const TFastBits* Coverage() const { return coverage_.get(); }

 private:
  struct TableRef {
    bool found = false;
    uint64_t offset = 0;
    uint64_t length = 0;
  };

  void ReadTableDirectory();
  void ReadNames();
  void ReadCMap();
  uint16_t SubtableFormat(uint64_t subtable);
  void ReadFormat12(uint64_t subtable);
  void ReadFormat4(uint64_t subtable);

  std::string fileName_;
  std::string names_[8];
  std::unique_ptr<TFontStream> stream_;
  TableRef name_, head_, os2_, cmap_;
  std::unique_ptr<TFastBits> coverage_;
};

}  // namespace zt
