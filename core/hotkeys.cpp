/*
 * Holds a display name for each virtual-key code and turns a hotkey value into readable text. The
 * table is filled in layers, first a placeholder for each code, then a fixed list, then computed
 * ranges, and is kept for the life of the program after its first use.
 */
#include "core/hotkeys.h"

#include "platform/rtl.h"

namespace zt {
namespace {

std::array<std::string, 256> BuildKeyNameTable() {
  std::array<std::string, 256> names;
  // Codes that no later step names keep this text, for example "?07" for code 7, so a lookup never
  // meets an empty name.
  for (int code = 0; code < 256; ++code)
    names[code] = "?" + IntToHex(code, 2);

  struct Named {
    int code;
    const char* name;
  };
  static constexpr Named kNamed[] = {
      {0x01, "?Left Mouse Button"},
      {0x02, "?Right Mouse Button"},
      {0x03, "?Ctrl+Break"},
      {0x04, "?Middle Mouse Button"},
      {0x08, "Backspace"},
      {0x09, "Tab"},
      {0x0C, "Key Pad 5"},
      {0x0D, "Enter"},
      {0x10, "?Shift"},
      {0x11, "?Control"},
      {0x12, "?Alt"},
      {0x13, "Pause"},
      {0x14, "?Caps Lock"},
      {0x1B, "Escape"},
      {0x20, "Spacebar"},
      {0x21, "Page Up"},
      {0x22, "Page Down"},
      {0x23, "End"},
      {0x24, "Home"},
      {0x25, "Left Arrow"},
      {0x26, "Up Arrow"},
      {0x27, "Right Arrow"},
      {0x28, "Down Arrow"},
      {0x29, "?Select"},
      {0x2A, "?PRINT"},
      {0x2B, "?Execute"},
      {0x2C, "Print Screen"},
      {0x2D, "Insert"},
      {0x2E, "Delete"},
      {0x2F, "?Help"},
      {0x6A, "Number Pad *"},
      {0x6B, "Number Pad +"},
      {0x6C, "?Separator"},
      {0x6D, "Number Pad -"},
      {0x6E, "Number Pad ."},
      {0x6F, "Number Pad /"},
      {0x90, "?Num Lock"},
      {0x91, "?Scroll Lock"},
      {0xBA, ";"},
      {0xBB, "="},
      {0xBC, ","},
      {0xBD, "-"},
      {0xBE, "."},
      {0xBF, "/"},
      {0xC0, "`"},
      {0xDB, "["},
      {0xDC, "\\"},
      {0xDD, "]"},
      {0xDE, "'"},
  };
  for (const Named& n : kNamed)
    names[n.code] = n.name;

  // Two loops, because 0x1B between them is Escape and must keep its name; 0x1A keeps its
  // placeholder "?1A".
  for (int code = 0x15; code <= 0x19; ++code)
    names[code] = "?KANJI?" + IntToHex(code, 2);
  for (int code = 0x1C; code <= 0x1F; ++code)
    names[code] = "?KANJI?" + IntToHex(code, 2);
  // With i = 5, code 0x35 becomes "5" and code 0x65 becomes "Number Pad 5".
  for (int i = 0; i <= 9; ++i) {
    names[0x30 + i] = std::string(1, static_cast<char>('0' + i));
    names[0x60 + i] = "Number Pad " + IntToStr(i);
  }
  for (int i = 0; i < 26; ++i)
    names[0x41 + i] = std::string(1, static_cast<char>('A' + i));
  for (int i = 0; i < 12; ++i)
    names[0x70 + i] = "F" + IntToStr(i + 1);
  // Codes 0x7C to 0x87 become "?F13" to "?F24": the mark keeps them out of the key lists, although
  // HotkeyState accepts them without a modifier.
  for (int i = 0; i < 12; ++i)
    names[0x7C + i] = "?F" + IntToStr(i + 13);
  return names;
}

}  // namespace

const std::array<std::string, 256>& KeyNameTable() {
  // A local static is built once, on the first call, even when threads race for it; the reference
  // returned stays valid until the program exits.
  static const std::array<std::string, 256> table = BuildKeyNameTable();
  return table;
}

std::string HotkeyAsString(uint32_t Hotkey) {
  uint32_t key = Hotkey & 0xFF;
  // Modifiers without a key count as no hotkey, so 0x60000 gives an empty text while 0x60041 gives
  // "Shift + Ctrl + A".
  if (key == 0) return "";
  std::string text;
  if (Hotkey & kHotkeyShift) text += "Shift + ";
  if (Hotkey & kHotkeyCtrl) text += "Ctrl + ";
  if (Hotkey & kHotkeyAlt) text += "Alt + ";
  return text + KeyNameTable()[key];
}

}  // namespace zt
