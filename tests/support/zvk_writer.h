#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zt::test {

// Builds visual keyboard files (.zvk) from code: signature, version, header flags, the
// associated keyboard's name, the ANSI and Unicode fonts, the key count and the key records,
// then any trailing bytes. Strings are written as a 16-bit unit count and the UTF-16LE units;
// the std::string forms take UTF-8, the std::u16string forms are written unit for unit (also
// a U+0000 inside).
class ZvkWriter {
 public:
  static constexpr size_t kOffVersion = 4;
  static constexpr size_t kOffFlags = 8;
  static constexpr size_t kOffAssociatedKeyboard = 9;

  struct Font {
    std::u16string name = u"Arial";
    int32_t size = -12;
    uint32_t color = 0;
  };

  ZvkWriter& Signature(std::string fourBytes);
  ZvkWriter& Version(uint32_t version);
  ZvkWriter& Flags(uint8_t flags);
  ZvkWriter& AssociatedKeyboard(const std::string& name);
  ZvkWriter& AssociatedKeyboard(std::u16string name);
  ZvkWriter& AnsiFont(const std::string& name, int32_t size, uint32_t color);
  ZvkWriter& UnicodeFont(const std::string& name, int32_t size, uint32_t color);
  // The key count written; by default the number of keys added.
  ZvkWriter& KeyCount(int32_t count);
  // A key record; `bitmap` is the image's bytes (written with their size), '' for none.
  ZvkWriter& Key(uint8_t flags, uint16_t shift, uint16_t vkey, std::u16string text,
                 std::string bitmap = {});
  // Bytes after the last key record.
  ZvkWriter& Trailer(std::string bytes);

  std::string Build() const;
  // Where key record `index` starts in Build(), and where the records end.
  size_t KeyOffset(size_t index) const;
  size_t KeysEnd() const { return KeyOffset(keys_.size()); }

 private:
  struct KeyRecord {
    uint8_t flags;
    uint16_t shift;
    uint16_t vkey;
    std::u16string text;
    std::string bitmap;
  };
  std::string HeaderBytes() const;
  static std::string KeyBytes(const KeyRecord& key);

  std::string signature_ = "ZVKF";
  uint32_t version_ = 0x0600;
  uint8_t flags_ = 0;
  std::u16string associatedKeyboard_;
  Font ansiFont_;
  Font unicodeFont_;
  std::optional<int32_t> keyCount_;
  std::vector<KeyRecord> keys_;
  std::string trailer_;
};

}  // namespace zt::test
