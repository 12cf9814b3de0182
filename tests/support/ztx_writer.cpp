/*
 * Lays out a compiled keyboard image from values collected by chained setters. Build reserves the
 * header and all store records first, then appends each text and notes its position in its record,
 * and FixChecksum finishes the image.
 */
#include "tests/support/ztx_writer.h"

#include <stdexcept>

#include "core/crc32.h"
#include "platform/utf.h"

namespace zt::test {

ZtxWriter& ZtxWriter::Signature(std::string fourChars) {
  if (fourChars.size() != 4) throw std::invalid_argument("a signature has 4 characters");
  signature_ = std::move(fourChars);
  return *this;
}

ZtxWriter& ZtxWriter::Version(uint32_t version) {
  version_ = version;
  return *this;
}

ZtxWriter& ZtxWriter::LanguageID(uint32_t id) {
  languageID_ = id;
  return *this;
}

ZtxWriter& ZtxWriter::HotKey(uint32_t hotkey) {
  hotkey_ = hotkey;
  return *this;
}

ZtxWriter& ZtxWriter::Groups(uint32_t count, int32_t startCodePage, int32_t startUnicode) {
  groupCount_ = count;
  startCodePage_ = startCodePage;
  startUnicode_ = startUnicode;
  return *this;
}

ZtxWriter& ZtxWriter::Store(uint32_t id, const std::string& text) {
  return StoreUtf16(id, Utf8ToUtf16(text));
}

ZtxWriter& ZtxWriter::StoreUtf16(uint32_t id, std::u16string text) {
  stores_.push_back({id, std::move(text)});
  return *this;
}

ZtxWriter& ZtxWriter::Texts(const std::string& name, const std::string& copyright,
                            const std::string& message) {
  return Store(kStoreName, name).Store(kStoreCopyright, copyright).Store(kStoreMessage, message);
}

std::string ZtxWriter::Build() const {
  // Everything starts as zero, so fields not set below stay zero. With two stores the first text
  // begins at 64 + 2 * 12 = 88.
  std::string image(kHeaderSize + stores_.size() * kStoreRecordSize, '\0');
  image.replace(0, 4, signature_);
  PutLe32(image, kOffVersion, version_);
  PutLe32(image, 12, languageID_);
  PutLe32(image, kOffStoreCount, static_cast<uint32_t>(stores_.size()));
  PutLe32(image, 28, groupCount_);
  PutLe32(image, kOffStoreArray, static_cast<uint32_t>(kHeaderSize));
  PutLe32(image, 40, static_cast<uint32_t>(startCodePage_));
  PutLe32(image, 44, static_cast<uint32_t>(startUnicode_));
  PutLe32(image, 52, hotkey_);
  for (size_t i = 0; i < stores_.size(); ++i) {
    PutLe32(image, StoreRecordOffset(i), stores_[i].id);
    // The size is read before the text is appended, so it is the offset of the text's first byte.
    PutLe32(image, StoreTextOffsetField(i), static_cast<uint32_t>(image.size()));
    for (char16_t c : stores_[i].text + u'\0') {
      image += static_cast<char>(c & 0xFF);
      image += static_cast<char>(c >> 8);
    }
  }
  // Has to come last, because the checksum covers every byte written above.
  FixChecksum(image);
  return image;
}

void FixChecksum(std::string& image) {
  // The field lies inside the range being summed, so it is cleared first; otherwise the old
  // checksum would change the new one.
  PutLe32(image, ZtxWriter::kOffChecksum, 0);
  PutLe32(image, ZtxWriter::kOffChecksum, CalcCRC32(image.size(), image.data()));
}

}  // namespace zt::test
