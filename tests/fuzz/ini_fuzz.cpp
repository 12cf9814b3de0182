// Reads INI text from memory the way the profile functions do and asks every question of it;
// nothing is written.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zt::IniDocument document;
  if (!document.Parse(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  for (const std::string& section : document.SectionNames()) {
    // A listed key must be found, its first occurrence where the list has it.
    size_t index = 0, offset = 0;
    for (const std::string& key : document.KeyNames(section)) {
      std::optional<zt::IniDocument::KeyPlace> place = document.FindKey(section, key);
      if (!document.Value(section, key) || !place || place->index > index || place->offset > offset)
        __builtin_trap();
      if (place->index == index && place->offset != offset) __builtin_trap();
      ++index;
      offset += key.size() + 1;
    }
    document.SectionLines(section);
  }
  // What a rewrite would produce must read again (Windows-1252 text can grow as UTF-8).
  std::string text = document.Text();
  zt::IniDocument again;
  if (text.size() <= zt::IniDocument::kMaxFileSize && !again.Parse(text)) __builtin_trap();
  if (document.SetValue("Fuzz", "Key", "value")) again.Parse(document.Text());
  return 0;
}
