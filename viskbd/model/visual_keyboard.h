#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap_header.h"
#include "platform/exception.h"

namespace zt {

// The failures of loading a visual keyboard file (.zvk). EVisualKeyboardLoader is the
// format's own (signature, version); the others are those of the file, the stream and the
// bitmap loader, with the messages those give.
ZT_DECLARE_EXCEPTION(EVisualKeyboardLoader, Exception);
ZT_DECLARE_EXCEPTION(EFOpenError, Exception);
ZT_DECLARE_EXCEPTION(EReadError, Exception);
ZT_DECLARE_EXCEPTION(EInvalidGraphic, Exception);

// Larger files are not loaded: real ones stay far below, and the whole file is held in memory
// while it is read.
inline constexpr size_t kMaxVisualKeyboardFileSize = 16u << 20;
// Key images are small pictures on key caps; larger ones are refused as not valid.
inline constexpr int32_t kMaxVisualKeyboardBitmapSide = 1024;

// A font as the file gives it. Size: positive selects by character height, negative by
// character-cell height. Color: 0x00BBGGRR, or a system colour index with the top bit set.
struct TVisualKeyboardFont {
  std::string Name;  // UTF-8
  int32_t Size = 0;
  uint32_t Color = 0;
  bool operator==(const TVisualKeyboardFont&) const = default;
};

// The colour of a font that the file has not set: the system's window text colour.
inline constexpr uint32_t kDefaultFontColor = 0x80000008;

// A sequential reader over the bytes of a file. Every read either takes all the bytes it asks
// for or raises EReadError ("Stream read error") and takes none, so no value is ever made from
// bytes that are not there and no count read from the file sizes an allocation beyond them.
class TVisualKeyboardStream {
 public:
  explicit TVisualKeyboardStream(std::string_view bytes) : bytes_(bytes) {}

  std::string_view ReadBytes(size_t count);
  uint8_t ReadByte();
  uint16_t ReadWord();
  uint32_t ReadDWord();
  int32_t ReadInteger() { return static_cast<int32_t>(ReadDWord()); }

  size_t Position() const { return position_; }
  size_t Remaining() const { return bytes_.size() - position_; }

 private:
  std::string_view bytes_;
  size_t position_ = 0;
};

// The header of a visual keyboard.
class TVisualKeyboardHeader {
 public:
  std::string AssociatedKeyboard;  // UTF-8
  TVisualKeyboardFont AnsiFont{"Arial", -12, kDefaultFontColor};
  TVisualKeyboardFont UnicodeFont = AnsiFont;
  // 0x01 the 102nd key, 0x02 also the underlying layout's characters, 0x08 left and right
  // Ctrl and Alt differ; other bits mean nothing.
  uint8_t Flags = 0;

  void LoadFromStream(TVisualKeyboardStream& stream);
};

// A key image: the complete bitmap file as the visual keyboard holds it, and its header.
struct TVisualKeyboardBitmap {
  std::string Bytes;
  BitmapInfo Info;
};

// One key entry: what key VKey shows in the shift state Shift of the set that Flags names.
class TVisualKeyboardKey {
 public:
  std::optional<TVisualKeyboardBitmap> Bitmap;
  uint8_t Flags = 0;   // 0x02: the Unicode set, clear: the ANSI set
  uint16_t Shift = 0;  // 1 Shift, 2 Ctrl, 4 Alt, 8/16 left/right Ctrl, 32/64 left/right Alt
  std::u16string Text;
  uint16_t VKey = 0;

  void LoadFromStream(TVisualKeyboardStream& stream);
};

// The key entries in file order; the list owns them.
class TVisualKeyboardKeyList {
 public:
  int Add(std::unique_ptr<TVisualKeyboardKey> key);
  int Count() const { return static_cast<int>(items_.size()); }
  TVisualKeyboardKey& Items(int index) const { return *items_.at(static_cast<size_t>(index)); }
  TVisualKeyboardKey& operator[](int index) const { return Items(index); }

  // Appends the keys of the stream; a key that fails to read is not added, those before stay.
  void LoadFromStream(TVisualKeyboardStream& stream);

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::unique_ptr<TVisualKeyboardKey>> items_;
};

// A loaded visual keyboard file. What was read before a failure stays in the object.
class TVisualKeyboard {
 public:
  TVisualKeyboardHeader Header;
  TVisualKeyboardKeyList Keys;

  // FileName is a Windows path. Raises EFOpenError ("Cannot open file <name>") when the file
  // cannot be read, else the failures of the readers.
  void LoadFromFile(const std::string& fileName);
  // The header, then the keys, as a file holds them; raises the failures of the readers.
  void LoadFromStream(TVisualKeyboardStream& stream);
};

// The stream helpers of the readers.
void ReadWideString(TVisualKeyboardStream& stream, std::u16string& value);
void ReadFont(TVisualKeyboardStream& stream, TVisualKeyboardFont& font);
void ReadBitmap(TVisualKeyboardStream& stream, std::optional<TVisualKeyboardBitmap>& bitmap);

// The base of the exporters of a visual keyboard, which they use but do not own.
class TVisualKeyboardExport {
 public:
  explicit TVisualKeyboardExport(TVisualKeyboard* keyboard) : Keyboard(keyboard) {}
  virtual ~TVisualKeyboardExport() = default;
  virtual void ExportToFile(const std::string& fileName) = 0;

 protected:
  TVisualKeyboard* Keyboard;
};

// A shift state that a key entry can have, in the order in which exports walk them.
struct TVKLegalShiftState {
  std::string_view Name;
  std::string_view ShortName;
  int32_t Shift;
  std::array<uint16_t, 4> VKeys;  // the plain modifiers of the state, the rest 0
};

inline constexpr std::array<TVKLegalShiftState, 24> VKLegalShiftStates{{
    {"Unshifted", "", 0, {0, 0, 0, 0}},
    {"Shift", "S", 1, {0x10, 0, 0, 0}},
    {"Ctrl", "C", 2, {0x11, 0, 0, 0}},
    {"Alt", "A", 4, {0x12, 0, 0, 0}},
    {"Shift+Ctrl", "SC", 3, {0x10, 0x11, 0, 0}},
    {"Shift+Alt", "SA", 5, {0x10, 0x12, 0, 0}},
    {"Ctrl+Alt", "CA", 6, {0x11, 0x12, 0, 0}},
    {"Shift+Ctrl+Alt", "SCA", 7, {0x10, 0x11, 0x12, 0}},
    {"Left Ctrl", "LC", 8, {0, 0, 0, 0}},
    {"Right Ctrl", "RC", 16, {0, 0, 0, 0}},
    {"Left Alt", "LA", 32, {0, 0, 0, 0}},
    {"Right Alt", "RA", 64, {0, 0, 0, 0}},
    {"Shift+Left Ctrl", "SLC", 9, {0, 0, 0, 0}},
    {"Shift+Right Ctrl", "SRC", 17, {0, 0, 0, 0}},
    {"Shift+Left Alt", "SLA", 33, {0, 0, 0, 0}},
    {"Shift+Right Alt", "SRA", 65, {0, 0, 0, 0}},
    {"Left Ctrl+Left Alt", "LCLA", 40, {0, 0, 0, 0}},
    {"Left Ctrl+Right Alt", "LCRA", 72, {0, 0, 0, 0}},
    {"Right Ctrl+Left Alt", "RCLA", 48, {0, 0, 0, 0}},
    {"Right Ctrl+Right Alt", "RCRA", 80, {0, 0, 0, 0}},
    {"Shift+Left Ctrl+Left Alt", "SLCLA", 41, {0, 0, 0, 0}},
    {"Shift+Left Ctrl+Right Alt", "SLCRA", 73, {0, 0, 0, 0}},
    {"Shift+Right Ctrl+Left Alt", "SRCLA", 49, {0, 0, 0, 0}},
    {"Shift+Right Ctrl+Right Alt", "SRCRA", 81, {0, 0, 0, 0}},
}};

}  // namespace zt
