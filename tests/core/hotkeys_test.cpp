/*
 * Checks the text made from a hotkey number and the table of key names indexed by key code. The
 * low 8 bits hold the key, and 0x10000, 0x20000 and 0x40000 stand for Alt, Ctrl and Shift. Thus
 * 0x60041 splits into Shift, Ctrl and key 0x41, which reads "Shift + Ctrl + A".
 */
#include "core/hotkeys.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

// Modifiers alone give no text: 0x70000 has all three set but key code 0, so the result is empty.
TEST(Hotkeys, AsStringNamesModifiersInOrderThenTheKey) {
  struct Case {
    uint32_t hotkey;
    const char* text;
  } cases[] = {
      {0, ""},
      {0x10000, ""},  // Alt with no key
      {0x70000, ""},
      {0x60041, "Shift + Ctrl + A"},
      {0x3004B, "Ctrl + Alt + K"},
      {0x40070, "Shift + F1"},
      {0x20000 | 0x7B, "Ctrl + F12"},
      {0x10020, "Alt + Spacebar"},
      {0x700DC, "Shift + Ctrl + Alt + \\"},
      {0x0D, "Enter"},
      {0x0141, "A"},  // only the low 8 bits name the key
      {0x20090, "Ctrl + ?Num Lock"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HotkeyAsString(c.hotkey), c.text) << std::hex << c.hotkey;
}

TEST(Hotkeys, KeyNameTable) {
  const auto& names = KeyNameTable();
  struct Case {
    int code;
    const char* name;
  } cases[] = {
      {0x00, "?00"},
      {0x0A, "?0A"},
      {0xFF, "?FF"},
      {0x5B, "?5B"},
      {0x1A, "?1A"},
      {0x88, "?88"},
      {0x15, "?KANJI?15"},
      {0x19, "?KANJI?19"},
      {0x1C, "?KANJI?1C"},
      {0x1F, "?KANJI?1F"},
      {0x01, "?Left Mouse Button"},
      {0x03, "?Ctrl+Break"},
      {0x7C, "?F13"},
      {0x87, "?F24"},
      {0x6C, "?Separator"},
      {0x0C, "Key Pad 5"},
      {0x30, "0"},
      {0x39, "9"},
      {0x41, "A"},
      {0x5A, "Z"},
      {0x60, "Number Pad 0"},
      {0x69, "Number Pad 9"},
      {0x6F, "Number Pad /"},
      {0x7B, "F12"},
      {0xBA, ";"},
      {0xC0, "`"},
      {0xDE, "'"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(names[c.code], c.name) << std::hex << c.code;

  // Every key that the hotkey lists offer: 18 named keys, 10 digits, 26 letters, 15 number
  // pad keys, F1 to F12 and 11 punctuation keys.
  int offered = 0;
  for (const std::string& name : names) {
    // An empty name would pass the test for a leading question mark below and be counted as
    // offered.
    ASSERT_FALSE(name.empty());
    // The question mark sets apart the names that the lists leave out.
    if (name[0] != '?') ++offered;
  }
  EXPECT_EQ(offered, 92);
}

}  // namespace
}  // namespace zt
