/*
 * Stores a shortcut as a small text file, a header line followed by key=value lines, and reads it
 * back. WriteShortcut escapes the text fields with Encode and hands the whole text to
 * WriteFileAtomic; ReadShortcut loads the bytes and lets Parse split the lines and undo the
 * escapes with Decode.
 */
#include "platform/shortcuts.h"

#include <string_view>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/rtl.h"

namespace zt {
namespace {

constexpr size_t kMaxShortcutSize = 64 * 1024;
const char kHeader[] = "[Shortcut]";

// Line breaks are escaped because Parse splits on them, and "%" so that Decode can tell an escape
// from literal text. "=" needs none, as Parse splits at the first one only.
std::string Encode(const std::string& value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '%':
        out += "%25";
        break;
      case '\r':
        out += "%0D";
        break;
      case '\n':
        out += "%0A";
        break;
      case '\0':
        out += "%00";
        break;
      default:
        out += c;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A "%" not followed by two hexadecimal digits is kept as it is.
std::string Decode(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // Both digits must lie inside the text, so a trailing "%4" stays literal.
    int hi = i + 2 < value.size() ? HexDigit(value[i + 1]) : -1;
    int lo = i + 2 < value.size() ? HexDigit(value[i + 2]) : -1;
    if (value[i] == '%' && hi >= 0 && lo >= 0) {
      out += static_cast<char>(hi * 16 + lo);
      // Skipping the digits means decoded text is not scanned again: "%250A" gives "%0A", not a
      // line feed.
      i += 2;
      continue;
    }
    out += value[i];
  }
  return out;
}

bool Parse(std::string_view text, ShortcutInfo& info) {
  // Clears what the caller passed in, so absent keys keep their defaults and a refused file leaves
  // nothing stale.
  info = ShortcutInfo{};
  bool header = false;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!header) {
      if (line.empty()) continue;
      if (line != kHeader) return false;
      header = true;
      continue;
    }
    size_t eq = line.find('=');
    // Lines without "=" and unknown keys are skipped; a repeated key takes its last value.
    if (eq == std::string_view::npos) continue;
    std::string_view key = line.substr(0, eq);
    std::string value = Decode(line.substr(eq + 1));
    if (key == "Target")
      info.Target = value;
    else if (key == "Arguments")
      info.Arguments = value;
    else if (key == "WorkingDirectory")
      info.WorkingDir = value;
    else if (key == "Description")
      info.Description = value;
    else if (key == "IconFile")
      info.IconFile = value;
    else if (key == "IconIndex")
      info.IconIndex = StrToIntDef(value, 0);
  }
  return header;
}

}  // namespace

bool WriteShortcut(const std::string& linkFile, const ShortcutInfo& info) {
  std::string text = std::string(kHeader) + "\r\n";
  text += "Target=" + Encode(info.Target) + "\r\n";
  text += "Arguments=" + Encode(info.Arguments) + "\r\n";
  text += "WorkingDirectory=" + Encode(info.WorkingDir) + "\r\n";
  text += "Description=" + Encode(info.Description) + "\r\n";
  text += "IconFile=" + Encode(info.IconFile) + "\r\n";
  text += "IconIndex=" + IntToStr(info.IconIndex) + "\r\n";
  return WriteFileAtomic(linkFile, text);
}

bool ReadShortcut(const std::string& linkFile, ShortcutInfo& info) {
  std::string bytes;
  if (!ReadFileBytes(linkFile, kMaxShortcutSize, bytes)) return false;
  if (!Parse(bytes, info)) {
    // Set only when the bytes were read but lack the header; a failed read returns earlier and
    // leaves `info` untouched.
    SetLastError(ERROR_BAD_FORMAT);
    return false;
  }
  return true;
}

// True only if the file reads and parses, so a file with other content does not count.
bool ShortcutExists(const std::string& linkFile) {
  ShortcutInfo info;
  return ReadShortcut(linkFile, info);
}

}  // namespace zt
