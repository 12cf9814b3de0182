#pragma once

#include <cstdint>
#include <string>

#include <vector>
#include "tests/support/bytes.h"

namespace zt::test {

// Builds compiled keyboard files (.ztx) from code: the 64-byte header, the store records
// right after it, the store texts (UTF-16LE, each ending with a character 0) after those,
// and the checksum over the whole. Tests that need a damaged file change the bytes of
// Build() with the helpers below, then FixChecksum() when the damage must pass the checksum.
class ZtxWriter {
 public:
  // Where Build() puts things, for tests that change them.
  static constexpr size_t kHeaderSize = 64;
  static constexpr size_t kOffVersion = 4;
  static constexpr size_t kOffChecksum = 8;
  static constexpr size_t kOffStoreCount = 24;
  static constexpr size_t kOffStoreArray = 32;
  static constexpr size_t kStoreRecordSize = 12;
  static size_t StoreRecordOffset(size_t index) { return kHeaderSize + index * kStoreRecordSize; }
  static size_t StoreTextOffsetField(size_t index) { return StoreRecordOffset(index) + 8; }

  // The store ids the system reads.
  static constexpr uint32_t kStoreCopyright = 2;
  static constexpr uint32_t kStoreMessage = 6;
  static constexpr uint32_t kStoreName = 7;
  static constexpr uint32_t kStoreMinimumVersion = 20;

  ZtxWriter& Signature(std::string fourChars);
  ZtxWriter& Version(uint32_t version);
  ZtxWriter& LanguageID(uint32_t id);
  ZtxWriter& HotKey(uint32_t hotkey);
  ZtxWriter& Groups(uint32_t count, int32_t startCodePage, int32_t startUnicode);
  // A store record with its text, in UTF-8 (written as UTF-16); records keep this order.
  ZtxWriter& Store(uint32_t id, const std::string& text);
  // A store record with its text as raw UTF-16 code units (for unpaired surrogates).
  ZtxWriter& StoreUtf16(uint32_t id, std::u16string text);
  // The usual stores of a keyboard: name, copyright, message.
  ZtxWriter& Texts(const std::string& name, const std::string& copyright,
                   const std::string& message);

  std::string Build() const;

 private:
  struct StoreRecord {
    uint32_t id;
    std::u16string text;
  };
  std::string signature_ = "ZXQW";
  uint32_t version_ = 0x0600;
  uint32_t languageID_ = 0;
  uint32_t hotkey_ = 0;
  uint32_t groupCount_ = 1;
  int32_t startCodePage_ = -1;
  int32_t startUnicode_ = 0;
  std::vector<StoreRecord> stores_;
};

// Recomputes the header checksum of an image after a test changed it.
void FixChecksum(std::string& image);

}  // namespace zt::test
