#include "core/ttinfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/paths.h"
#include "platform/rtl.h"
#include "platform/utf.h"

namespace zt {

namespace {

const char* const SFOpenError = "Cannot open file %s";
const char* const SReadError = "Stream read error";
const char* const SInvalidTrueTypeFont = "Invalid TrueType Font File";
const char* const SListIndexError = "List index out of bounds (%d)";

constexpr uint64_t kTableRecordSize = 16;
constexpr uint64_t kNameRecordSize = 12;
constexpr uint64_t kNameHeaderSize = 6;
constexpr uint64_t kCMapHeaderSize = 4;
constexpr uint64_t kEncodingRecordSize = 8;
constexpr uint64_t kFormat12HeaderSize = 16;
constexpr uint64_t kFormat12GroupSize = 12;
constexpr uint64_t kFormat4HeaderSize = 14;
// A name is cut to this many bytes of UTF-16 and then to kMaxNameChars characters.
constexpr uint64_t kMaxNameBytes = 512;
constexpr size_t kMaxNameChars = 255;

constexpr uint16_t kPlatformWindows = 3;
constexpr uint16_t kEncodingUnicodeBMP = 1;
constexpr uint16_t kEncodingUnicodeFull = 10;
constexpr uint16_t kLanguageEnglishUS = 0x0409;

uint32_t Tag(const char (&t)[5]) {
  return uint32_t{uint8_t(t[0])} << 24 | uint32_t{uint8_t(t[1])} << 16 |
         uint32_t{uint8_t(t[2])} << 8 | uint32_t{uint8_t(t[3])};
}

uint16_t BigU16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(uint8_t(b[at]) << 8 | uint8_t(b[at + 1]));
}

uint32_t BigU32(const std::string& b, size_t at) {
  return uint32_t{BigU16(b, at)} << 16 | BigU16(b, at + 2);
}

[[noreturn]] void Invalid() {
  throw EInvalidTrueTypeFont(SInvalidTrueTypeFont);
}

// True when [offset, offset + length) lies inside [0, limit).
bool Inside(uint64_t offset, uint64_t length, uint64_t limit) {
  return offset <= limit && length <= limit - offset;
}

}  // namespace

// A read-only file stream: every read that cannot be filled whole raises "Stream read error",
// so no field is ever taken from bytes that are not in the file.
class TFontStream {
 public:
  explicit TFontStream(const std::string& fileName) {
    std::string host = HostPath(fileName);
    // O_NONBLOCK so that a FIFO under the name cannot hang the open; it is refused below.
    if (!host.empty()) fd_ = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat st;
    if (fd_ < 0 || fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
      Close();
      throw EFontStreamError(Format(SFOpenError, {fileName}));
    }
    size_ = static_cast<uint64_t>(st.st_size);
  }
  ~TFontStream() { Close(); }
  TFontStream(const TFontStream&) = delete;
  TFontStream& operator=(const TFontStream&) = delete;

  uint64_t Size() const { return size_; }
  void Seek(uint64_t position) { position_ = position; }
  void Skip(uint64_t count) { position_ += count; }

  // `count` bytes from the current position. The size is checked against the file before
  // anything is allocated.
  std::string Read(uint64_t count) {
    if (!Inside(position_, count, size_)) throw EFontStreamError(SReadError);
    std::string bytes(static_cast<size_t>(count), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = pread(fd_, bytes.data() + done, bytes.size() - done,
                        static_cast<off_t>(position_ + done));
      if (n < 0 && errno == EINTR) continue;
      // The file may have shrunk since it was opened.
      if (n <= 0) throw EFontStreamError(SReadError);
      done += static_cast<size_t>(n);
    }
    position_ += count;
    return bytes;
  }
  uint16_t ReadU16() { return BigU16(Read(2), 0); }
  uint32_t ReadU32() { return BigU32(Read(4), 0); }

 private:
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  int fd_ = -1;
  uint64_t size_ = 0;
  uint64_t position_ = 0;
};

void TFastBits::SetCapacity(size_t N) {
  items_.assign(N, 0);
  count_ = 0;
}

void TFastBits::SetItem(size_t Index, uint32_t Value) {
  if (Index >= items_.size())
    throw EFastBitsError(Format(SListIndexError, {static_cast<int64_t>(Index)}));
  items_[Index] = Value;
  if (Index >= count_) count_ = Index + 1;
}

TTTInfo::TTTInfo(const std::string& FileName, TTTInfoFlags Flags) : fileName_(FileName) {
  stream_ = std::make_unique<TFontStream>(FileName);
  if (stream_->Size() > kMaxFontFileSize) Invalid();
  ReadTableDirectory();
  if (Flags & ttiNames) ReadNames();
  if (Flags & ttiCMap) ReadCMap();
}

TTTInfo::~TTTInfo() = default;

void TTTInfo::ReadTableDirectory() {
  stream_->Seek(0);
  stream_->ReadU32();  // sfnt version: TrueType and OpenType outlines alike
  uint16_t numTables = stream_->ReadU16();
  stream_->Skip(6);  // search range, entry selector, range shift
  std::string records = stream_->Read(numTables * kTableRecordSize);
  for (size_t at = 0; at < records.size(); at += kTableRecordSize) {
    TableRef* table = nullptr;
    uint32_t tag = BigU32(records, at);
    if (tag == Tag("name"))
      table = &name_;
    else if (tag == Tag("head"))
      table = &head_;
    else if (tag == Tag("OS/2"))
      table = &os2_;
    else if (tag == Tag("cmap"))
      table = &cmap_;
    if (!table) continue;
    // A tag that occurs twice keeps its last record.
    *table = {true, BigU32(records, at + 8), BigU32(records, at + 12)};
  }
  if (!name_.found || !head_.found || !os2_.found) Invalid();
  for (const TableRef* table : {&name_, &head_, &os2_, &cmap_})
    if (table->found && !Inside(table->offset, table->length, stream_->Size())) Invalid();
}

void TTTInfo::ReadNames() {
  if (name_.length < kNameHeaderSize) Invalid();
  stream_->Seek(name_.offset + 2);  // past the format
  uint16_t count = stream_->ReadU16();
  uint16_t storage = stream_->ReadU16();
  if (!Inside(kNameHeaderSize, count * kNameRecordSize, name_.length)) Invalid();
  std::string records = stream_->Read(count * kNameRecordSize);

  struct Taken {
    bool found = false;
    uint16_t length = 0;
    uint16_t offset = 0;
  } taken[8];
  for (size_t at = 0; at < records.size(); at += kNameRecordSize) {
    uint16_t platformID = BigU16(records, at);
    uint16_t languageID = BigU16(records, at + 4);
    uint16_t nameID = BigU16(records, at + 6);
    if (platformID != kPlatformWindows || nameID > 7) continue;
    // United States English wins; without it the first Windows record of the id.
    if (languageID != kLanguageEnglishUS && taken[nameID].found) continue;
    taken[nameID] = {true, BigU16(records, at + 8), BigU16(records, at + 10)};
  }

  for (size_t id = 0; id < 8; ++id) {
    if (!taken[id].found) continue;
    uint64_t start = uint64_t{storage} + taken[id].offset;
    if (!Inside(start, taken[id].length, name_.length)) Invalid();
    stream_->Seek(name_.offset + start);
    uint64_t bytes = std::min<uint64_t>(taken[id].length, kMaxNameBytes);
    std::string raw = stream_->Read(bytes);
    size_t chars = taken[id].length < kMaxNameBytes ? raw.size() / 2 : kMaxNameChars;
    std::u16string text;
    for (size_t i = 0; i < chars; ++i) {
      char16_t c = BigU16(raw, 2 * i);
      if (c == 0) break;
      text += c;
    }
    names_[id] = Utf16ToUtf8(text);
  }
}

void TTTInfo::ReadCMap() {
  if (!cmap_.found) return;
  if (cmap_.length < kCMapHeaderSize) Invalid();
  stream_->Seek(cmap_.offset + 2);  // past the version
  uint16_t count = stream_->ReadU16();
  if (!Inside(kCMapHeaderSize, count * kEncodingRecordSize, cmap_.length)) Invalid();
  std::string records = stream_->Read(count * kEncodingRecordSize);
  bool haveBMP = false, haveFull = false;
  uint32_t bmp = 0, full = 0;
  for (size_t at = 0; at < records.size(); at += kEncodingRecordSize) {
    if (BigU16(records, at) != kPlatformWindows) continue;
    uint16_t encodingID = BigU16(records, at + 2);
    // A later record of the same kind replaces an earlier one.
    if (encodingID == kEncodingUnicodeBMP) {
      haveBMP = true;
      bmp = BigU32(records, at + 4);
    } else if (encodingID == kEncodingUnicodeFull) {
      haveFull = true;
      full = BigU32(records, at + 4);
    }
  }
  if (haveFull)
    ReadFormat12(full);
  else if (haveBMP)
    ReadFormat4(bmp);
}

uint16_t TTTInfo::SubtableFormat(uint64_t subtable) {
  if (!Inside(subtable, 2, cmap_.length)) Invalid();
  stream_->Seek(cmap_.offset + subtable);
  return stream_->ReadU16();
}

void TTTInfo::ReadFormat12(uint64_t subtable) {
  if (SubtableFormat(subtable) != 12) return;
  if (!Inside(subtable, kFormat12HeaderSize, cmap_.length)) Invalid();
  stream_->Seek(cmap_.offset + subtable + 2);
  stream_->Skip(2);  // reserved
  uint32_t length = stream_->ReadU32();
  stream_->Skip(4);  // language
  uint32_t groups = stream_->ReadU32();
  // The group count is believed only as far as the subtable (itself inside the "cmap" table)
  // can hold the groups.
  uint64_t room = std::min<uint64_t>(length, cmap_.length - subtable);
  uint64_t maxGroups =
      room < kFormat12HeaderSize ? 0 : (room - kFormat12HeaderSize) / kFormat12GroupSize;
  uint64_t n = std::min<uint64_t>(groups, maxGroups);
  std::string data = stream_->Read(n * kFormat12GroupSize);
  auto coverage = std::make_unique<TFastBits>();
  coverage->SetCapacity(static_cast<size_t>(3 * n));
  coverage->IsRangeList = true;
  for (size_t g = 0; g < n; ++g)
    for (size_t field = 0; field < 3; ++field)
      coverage->SetItem(3 * g + field, BigU32(data, g * kFormat12GroupSize + 4 * field));
  coverage_ = std::move(coverage);
}

void TTTInfo::ReadFormat4(uint64_t subtable) {
  if (SubtableFormat(subtable) != 4) return;
  if (!Inside(subtable, kFormat4HeaderSize, cmap_.length)) Invalid();
  stream_->Seek(cmap_.offset + subtable + 2);
  stream_->Skip(4);  // length, language
  uint64_t segments = stream_->ReadU16() / 2;
  stream_->Skip(6);  // search range, entry selector, range shift
  // The subtable's own 16-bit length is often wrong in large fonts; the arrays need only lie
  // inside the "cmap" table.
  if (!Inside(subtable + kFormat4HeaderSize, 4 * segments + 2, cmap_.length)) Invalid();
  std::string ends = stream_->Read(2 * segments);
  stream_->Skip(2);  // reserved pad
  std::string starts = stream_->Read(2 * segments);
  auto coverage = std::make_unique<TFastBits>();
  coverage->SetCapacity(kMaxFormat4Codes);
  coverage->IsRangeList = false;
  // Overlapping segments of a damaged font could name more codes than there are; the excess is
  // dropped.
  for (size_t s = 0; s < segments && coverage->Count() < kMaxFormat4Codes; ++s) {
    uint32_t start = BigU16(starts, 2 * s), end = BigU16(ends, 2 * s);
    for (uint32_t code = start; code <= end && coverage->Count() < kMaxFormat4Codes; ++code)
      coverage->SetItem(coverage->Count(), code);
  }
  coverage_ = std::move(coverage);
}

}  // namespace zt
