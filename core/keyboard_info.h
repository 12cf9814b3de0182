#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zt {

// The bits of TKeyboardInfo::Encodings.
inline constexpr uint8_t keCodePage = 0x01;
inline constexpr uint8_t keUnicode = 0x02;

// What the system reads from a compiled keyboard file (.ztx). Texts are UTF-8.
struct TKeyboardInfo {
  uint32_t LanguageID = 0;  // Windows language id; 0 none
  std::string Name;
  std::string Copyright;
  std::string Message;
  uint32_t HotKey = 0;    // hotkey value
  uint8_t Encodings = 0;  // keCodePage, keUnicode

  bool operator==(const TKeyboardInfo&) const = default;
};

// Larger files are not read: no keyboard comes near this, and a hostile file must not make us
// allocate without bound.
inline constexpr uint64_t kMaxKeyboardFileSize = 32ull << 20;
// The minimum runtime version a newer file asks for is a short text; more is cut off.
inline constexpr size_t kMaxMinimumVersionLength = 40;

// True when FileName (a Windows path with the ".ztx" extension) is a compiled keyboard file
// that this system can use; Info is filled then and left alone otherwise. A damaged, foreign
// or unreadable file gives False without a word; a file of a version this system cannot load
// gives False after a message box that says why. Never raises.
bool GetKeyboardInfo(const std::string& FileName, TKeyboardInfo& Info);

// The checks and reading of GetKeyboardInfo on a file's bytes, without the message box: True
// with Info filled for a usable file; otherwise False with VersionMessage holding the text of
// the box to show ('' for none) and Info left alone. The bytes are treated as hostile: a store
// record or text that does not lie inside them counts as absent. Never raises.
bool ReadKeyboardInfo(std::string_view Image, TKeyboardInfo& Info, std::string& VersionMessage);

// "Code Page/Custom", "Code Page/Custom, Unicode", "Unicode" or ''.
std::string EncodingsAsString(uint8_t Encodings);

}  // namespace zt
