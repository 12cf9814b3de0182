/*
 * Serialises a visual keyboard file from values set through chained setters. HeaderBytes and
 * KeyBytes each produce one part, and Build joins them and adds the trailer. KeyOffset measures
 * the same parts, so its positions follow the lengths of the names, texts and bitmaps.
 */
#include "tests/support/zvk_writer.h"

#include <stdexcept>

#include "platform/utf.h"
#include "tests/support/bytes.h"

namespace zt::test {
namespace {

void AppendString(std::string& out, const std::u16string& s) {
  // The length prefix has 16 bits. The check runs when the bytes are made, so a string that is too
  // long raises from Build or KeyOffset, not from the setter.
  if (s.size() > 0xFFFF) throw std::invalid_argument("a .zvk string holds at most 65535 units");
  AppendLe16(out, static_cast<uint16_t>(s.size()));
  for (char16_t c : s)
    AppendLe16(out, c);
}

}  // namespace

ZvkWriter& ZvkWriter::Signature(std::string fourBytes) {
  // The fixed length keeps the public offsets true: 4 + 4 + 1 bytes put the associated keyboard at
  // 9.
  if (fourBytes.size() != 4) throw std::invalid_argument("a signature has 4 bytes");
  signature_ = std::move(fourBytes);
  return *this;
}

ZvkWriter& ZvkWriter::Version(uint32_t version) {
  version_ = version;
  return *this;
}

ZvkWriter& ZvkWriter::Flags(uint8_t flags) {
  flags_ = flags;
  return *this;
}

ZvkWriter& ZvkWriter::AssociatedKeyboard(const std::string& name) {
  return AssociatedKeyboard(Utf8ToUtf16(name));
}

ZvkWriter& ZvkWriter::AssociatedKeyboard(std::u16string name) {
  associatedKeyboard_ = std::move(name);
  return *this;
}

ZvkWriter& ZvkWriter::AnsiFont(const std::string& name, int32_t size, uint32_t color) {
  ansiFont_ = {Utf8ToUtf16(name), size, color};
  return *this;
}

ZvkWriter& ZvkWriter::UnicodeFont(const std::string& name, int32_t size, uint32_t color) {
  unicodeFont_ = {Utf8ToUtf16(name), size, color};
  return *this;
}

ZvkWriter& ZvkWriter::KeyCount(int32_t count) {
  keyCount_ = count;
  return *this;
}

ZvkWriter& ZvkWriter::Key(uint8_t flags, uint16_t shift, uint16_t vkey, std::u16string text,
                          std::string bitmap) {
  keys_.push_back({flags, shift, vkey, std::move(text), std::move(bitmap)});
  return *this;
}

ZvkWriter& ZvkWriter::Trailer(std::string bytes) {
  trailer_ = std::move(bytes);
  return *this;
}

std::string ZvkWriter::HeaderBytes() const {
  std::string out = signature_;
  AppendLe32(out, version_);
  out += static_cast<char>(flags_);
  AppendString(out, associatedKeyboard_);
  for (const Font* font : {&ansiFont_, &unicodeFont_}) {
    AppendString(out, font->name);
    AppendLe32(out, static_cast<uint32_t>(font->size));
    AppendLe32(out, font->color);
  }
  // An override changes only this number: KeyCount(5) with two keys writes 5, then two records.
  AppendLe32(out, static_cast<uint32_t>(keyCount_.value_or(static_cast<int32_t>(keys_.size()))));
  return out;
}

std::string ZvkWriter::KeyBytes(const KeyRecord& key) {
  std::string out;
  out += static_cast<char>(key.flags);
  AppendLe16(out, key.shift);
  AppendLe16(out, key.vkey);
  AppendString(out, key.text);
  // Without a bitmap the size 0 is still written, so a key with a text of one unit takes 13 bytes.
  AppendLe32(out, static_cast<uint32_t>(key.bitmap.size()));
  out += key.bitmap;
  return out;
}

std::string ZvkWriter::Build() const {
  std::string out = HeaderBytes();
  for (const KeyRecord& key : keys_)
    out += KeyBytes(key);
  return out + trailer_;
}

size_t ZvkWriter::KeyOffset(size_t index) const {
  size_t offset = HeaderBytes().size();
  // An index past the end stops after the last record, before the trailer.
  for (size_t i = 0; i < index && i < keys_.size(); ++i)
    offset += KeyBytes(keys_[i]).size();
  return offset;
}

}  // namespace zt::test
