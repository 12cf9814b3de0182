#include "viskbd/model/visual_keyboard.h"

#include "platform/files.h"
#include "platform/rtl.h"
#include "platform/utf.h"

namespace zt {
namespace {

const char kSignature[] = "ZVKF";
constexpr uint32_t kVersion = 0x0600;

}  // namespace

std::string_view TVisualKeyboardStream::ReadBytes(size_t count) {
  if (count > Remaining()) throw EReadError("Stream read error");
  std::string_view result = bytes_.substr(position_, count);
  position_ += count;
  return result;
}

uint8_t TVisualKeyboardStream::ReadByte() {
  return static_cast<uint8_t>(ReadBytes(1)[0]);
}

uint16_t TVisualKeyboardStream::ReadWord() {
  std::string_view b = ReadBytes(2);
  return static_cast<uint16_t>(static_cast<uint8_t>(b[0]) | static_cast<uint8_t>(b[1]) << 8);
}

uint32_t TVisualKeyboardStream::ReadDWord() {
  std::string_view b = ReadBytes(4);
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = value << 8 | static_cast<uint8_t>(b[i]);
  return value;
}

void ReadWideString(TVisualKeyboardStream& stream, std::u16string& value) {
  const uint16_t count = stream.ReadWord();
  std::string_view units = stream.ReadBytes(2 * size_t{count});
  std::u16string text;
  text.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    char16_t c = static_cast<char16_t>(static_cast<uint8_t>(units[2 * i]) |
                                       static_cast<uint8_t>(units[2 * i + 1]) << 8);
    // Every unit is consumed; the value ends at the first U+0000 among them.
    if (c == 0) break;
    text += c;
  }
  value = std::move(text);
}

void ReadFont(TVisualKeyboardStream& stream, TVisualKeyboardFont& font) {
  std::u16string name;
  ReadWideString(stream, name);
  font.Name = Utf16ToUtf8(name);
  font.Size = stream.ReadInteger();
  font.Color = stream.ReadDWord();
}

void ReadBitmap(TVisualKeyboardStream& stream, std::optional<TVisualKeyboardBitmap>& bitmap) {
  const uint32_t size = stream.ReadDWord();
  if (size == 0) {
    bitmap.reset();
    return;
  }
  // ReadBytes checks the size against what is left before anything is copied.
  std::string_view bytes = stream.ReadBytes(size);
  std::optional<BitmapInfo> info = ReadBitmapHeader(bytes);
  if (!info || info->width > kMaxVisualKeyboardBitmapSide ||
      info->height > kMaxVisualKeyboardBitmapSide)
    throw EInvalidGraphic("Bitmap image is not valid");
  bitmap = TVisualKeyboardBitmap{std::string(bytes), *info};
}

void TVisualKeyboardHeader::LoadFromStream(TVisualKeyboardStream& stream) {
  if (stream.ReadBytes(4) != std::string_view(kSignature, 4))
    throw EVisualKeyboardLoader("Not a valid Zentyp Visual Keyboard File");
  if (stream.ReadDWord() != kVersion) throw EVisualKeyboardLoader("Version number not recognised");
  Flags = stream.ReadByte();
  std::u16string name;
  ReadWideString(stream, name);
  AssociatedKeyboard = Utf16ToUtf8(name);
  ReadFont(stream, AnsiFont);
  ReadFont(stream, UnicodeFont);
}

void TVisualKeyboardKey::LoadFromStream(TVisualKeyboardStream& stream) {
  Flags = stream.ReadByte();
  Shift = stream.ReadWord();
  VKey = stream.ReadWord();
  ReadWideString(stream, Text);
  ReadBitmap(stream, Bitmap);
}

int TVisualKeyboardKeyList::Add(std::unique_ptr<TVisualKeyboardKey> key) {
  items_.push_back(std::move(key));
  return Count() - 1;
}

void TVisualKeyboardKeyList::LoadFromStream(TVisualKeyboardStream& stream) {
  // The count is not trusted for an allocation: each key is made only once the one before
  // was read whole, and every key takes bytes of the file, so a false count ends at its end.
  const int32_t count = stream.ReadInteger();
  for (int32_t i = 0; i < count; ++i) {
    auto key = std::make_unique<TVisualKeyboardKey>();
    key->LoadFromStream(stream);
    Add(std::move(key));
  }
}

void TVisualKeyboard::LoadFromFile(const std::string& fileName) {
  // The whole file is read at once (it is never held open), then parsed from memory.
  std::string bytes;
  if (!ReadFileBytes(fileName, kMaxVisualKeyboardFileSize, bytes))
    throw EFOpenError(Format("Cannot open file %s", {fileName}));
  TVisualKeyboardStream stream(bytes);
  LoadFromStream(stream);
}

void TVisualKeyboard::LoadFromStream(TVisualKeyboardStream& stream) {
  Header.LoadFromStream(stream);
  Keys.LoadFromStream(stream);
}

}  // namespace zt
