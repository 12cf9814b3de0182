/*
 * Checks the bytes of a compiled keyboard file and reads its header fields and store texts.
 * GetKeyboardInfo tests the extension, loads the file under a size limit, passes the bytes to
 * ReadKeyboardInfo and shows the message that comes back, if there is one. ReadKeyboardInfo tests
 * size, checksum, signature and version in that order, so header offsets are read only from a
 * large enough image and a version message appears only for an intact file. StoreReader does its
 * own bounds checks for everything outside the header.
 */
#include "core/keyboard_info.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <optional>

#include "core/crc32.h"
#include "core/file_types.h"
#include "core/product_urls.h"
#include "core/zentyp_message.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "platform/rtl.h"
#include "platform/utf.h"

namespace zt {
namespace {

// The header fields this system reads.
constexpr size_t kHeaderSize = 64;
// Byte positions in the header. The last field read starts at 52 and ends before 56, so the single
// test against kHeaderSize covers them all.
constexpr size_t kOffSignature = 0;
constexpr size_t kOffVersion = 4;
constexpr size_t kOffChecksum = 8;
constexpr size_t kOffLanguageID = 12;
constexpr size_t kOffStoreCount = 24;
constexpr size_t kOffGroupCount = 28;
constexpr size_t kOffStoreArray = 32;
constexpr size_t kOffStartGroupCodePage = 40;
constexpr size_t kOffStartGroupUnicode = 44;
constexpr size_t kOffHotKey = 52;
// A record has its id at byte 0 and the file offset of its text at byte 8; the four bytes between
// are not read here.
constexpr uint64_t kStoreRecordSize = 12;

constexpr uint32_t kStoreCopyright = 2;
constexpr uint32_t kStoreMessage = 6;
constexpr uint32_t kStoreName = 7;
constexpr uint32_t kStoreMinimumVersion = 20;

constexpr uint32_t kVersion40 = 0x0400;
constexpr uint32_t kVersion50 = 0x0500;
constexpr uint32_t kVersion501 = 0x0501;
constexpr uint32_t kVersion60 = 0x0600;

const char* const SKeyboardVersion40 =
    "Zentyp 6.0 cannot load Zentyp 4.0 keyboards.  Zentyp 4.0 keyboards should be recompiled "
    "with the Zentyp Developer 6.0 tools";
const char* const SKeyboardMinimumVersion =
    "This keyboard file was created with a newer version of Zentyp Developer and requires a "
    "minimum of version %s to run.";
const char* const SKeyboardNewerVersion =
    "This keyboard file was created with a newer version of Zentyp Developer.";
const char* const SKeyboardVisitWebsite = "Please visit %s to download a newer version of Zentyp.";
const char* const SKeyboardNotValid = "The keyboard file is not valid.";

// Puts the value together from little-endian bytes, so neither the host's byte order nor the
// alignment of the offset matters. It checks nothing: the caller must know that offset + 4 lies
// inside the image.
uint32_t ReadU32(std::string_view image, uint64_t offset) {
  const auto* p = reinterpret_cast<const uint8_t*>(image.data() + offset);
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The stores of a file, each read only inside the image.
class StoreReader {
 public:
  // Needs an image of at least kHeaderSize bytes, and keeps only a view, so the bytes must outlive
  // the reader.
  explicit StoreReader(std::string_view image) : image_(image) {
    // Both fields have 32 bits in the file but are held in 64, so the sum below cannot wrap. Two
    // stores at offset 64 need 64 + 2 * 12 = 88 bytes; in a shorter file the count becomes 0.
    count_ = ReadU32(image, kOffStoreCount);
    offset_ = ReadU32(image, kOffStoreArray);
    // An array that does not lie wholly inside the file holds no store that can be trusted.
    if (offset_ + count_ * kStoreRecordSize > image.size()) count_ = 0;
  }

  // The text of the first record with `id`; nullopt when there is none, or when its text
  // does not start and end (with a character 0) inside the file.
  std::optional<std::u16string> Text(uint32_t id) const {
    for (uint64_t i = 0; i < count_; ++i) {
      uint64_t record = offset_ + i * kStoreRecordSize;
      // The first record with the id decides: if its text is bad, a later duplicate is not tried.
      if (ReadU32(image_, record) != id) continue;
      std::u16string text;
      // Reads UTF-16 little-endian units. A start beyond the end of the file skips the loop and
      // gives nullopt, and the 64-bit position cannot wrap near the top of the 32-bit range.
      for (uint64_t at = ReadU32(image_, record + 8); at + 2 <= image_.size(); at += 2) {
        char16_t c = static_cast<char16_t>(static_cast<uint8_t>(image_[at]) |
                                           static_cast<uint8_t>(image_[at + 1]) << 8);
        if (c == 0) return text;
        text += c;
      }
      return std::nullopt;
    }
    return std::nullopt;
  }

  // A missing text and an empty one both become an empty string here; code that must tell them
  // apart calls Text.
  std::string TextUtf8(uint32_t id) const { return Utf16ToUtf8(Text(id).value_or(u"")); }

 private:
  std::string_view image_;
  uint64_t count_ = 0;
  uint64_t offset_ = 0;
};

bool StartsGroup(int32_t startGroup, uint32_t groupCount) {
  // The sign is tested before the cast, which would turn -1 into a huge index. With two groups, 0
  // and 1 pass while -1 and 2 do not.
  return startGroup >= 0 && static_cast<uint32_t>(startGroup) < groupCount;
}

std::string NewerVersionMessage(const StoreReader& stores) {
  std::string visit = Format(SKeyboardVisitWebsite, {SZentypWebsite});
  std::optional<std::u16string> minimum = stores.Text(kStoreMinimumVersion);
  if (!minimum) return std::string(SKeyboardNewerVersion) + "  " + visit;
  // The limit counts UTF-16 units, not characters. If the 40th unit is the first half of a pair,
  // 39 units are kept.
  if (minimum->size() > kMaxMinimumVersionLength) {
    size_t cut = kMaxMinimumVersionLength;
    // Never leave half of a surrogate pair behind.
    if ((*minimum)[cut - 1] >= 0xD800 && (*minimum)[cut - 1] <= 0xDBFF) --cut;
    minimum->resize(cut);
  }
  return Format(SKeyboardMinimumVersion, {Utf16ToUtf8(*minimum)}) + "  " + visit;
}

}  // namespace

bool ReadKeyboardInfo(std::string_view Image, TKeyboardInfo& Info, std::string& VersionMessage) {
  VersionMessage.clear();
  try {
    // Also keeps the size subtraction in the checksum below from wrapping.
    if (Image.size() < kHeaderSize) return false;

    // The checksum is taken with its own four bytes read as zero.
    static constexpr uint8_t kZero[4] = {};
    // Three chained calls act as one pass: bytes 0 to 7, four zero bytes in place of the stored
    // checksum, then byte 12 to the end.
    uint32_t crc = CalcCRC32(kOffChecksum, Image.data());
    crc = CalcCRC32(crc, sizeof kZero, kZero);
    crc = CalcCRC32(crc, Image.size() - kOffChecksum - 4, Image.data() + kOffChecksum + 4);
    if (crc != ReadU32(Image, kOffChecksum)) return false;

    if (Image.substr(kOffSignature, 4) != "ZXQW") return false;

    StoreReader stores(Image);
    uint32_t version = ReadU32(Image, kOffVersion);
    if (version == kVersion50 || version == kVersion501 || version == kVersion60) {
      // Filled as a local and moved out at the end, so an exception during the text conversions
      // leaves the caller's Info as it was.
      TKeyboardInfo info;
      info.LanguageID = ReadU32(Image, kOffLanguageID);
      info.HotKey = ReadU32(Image, kOffHotKey);
      info.Name = stores.TextUtf8(kStoreName);
      info.Copyright = stores.TextUtf8(kStoreCopyright);
      info.Message = stores.TextUtf8(kStoreMessage);
      uint32_t groupCount = ReadU32(Image, kOffGroupCount);
      if (StartsGroup(static_cast<int32_t>(ReadU32(Image, kOffStartGroupCodePage)), groupCount))
        info.Encodings |= keCodePage;
      if (StartsGroup(static_cast<int32_t>(ReadU32(Image, kOffStartGroupUnicode)), groupCount))
        info.Encodings |= keUnicode;
      Info = std::move(info);
      return true;
    }

    // Only versions above 0x0600 count as newer: 0x0700 gets that message, while an unknown one in
    // between, such as 0x0502, is reported as not valid.
    if (version == kVersion40)
      VersionMessage = SKeyboardVersion40;
    else if (version > kVersion60)
      VersionMessage = NewerVersionMessage(stores);
    else
      VersionMessage = SKeyboardNotValid;
    return false;
  } catch (const std::exception&) {
    // A message may already be under construction when an exception arrives; clearing it keeps the
    // failure silent.
    VersionMessage.clear();
    return false;
  }
}

bool GetKeyboardInfo(const std::string& FileName, TKeyboardInfo& Info) {
  try {
    if (!IsZTXFile(FileName)) return false;
    std::string image;
    if (!ReadFileBytes(FileName, kMaxKeyboardFileSize, image)) return false;
    std::string message;
    if (ReadKeyboardInfo(image, Info, message)) return true;
    // An empty message means damaged or foreign bytes, which are refused without a box.
    if (!message.empty()) MessageBox(message, SZentypMessageCaption, MB_OK | MB_ICONERROR);
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

std::string EncodingsAsString(uint8_t Encodings) {
  // The two bits are tested separately and other bits are ignored; with neither set the text is
  // empty.
  if (Encodings & keCodePage)
    return (Encodings & keUnicode) ? "Code Page/Custom, Unicode" : "Code Page/Custom";
  if (Encodings & keUnicode) return "Unicode";
  return "";
}

}  // namespace zt
