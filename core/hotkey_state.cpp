#include "core/hotkey_state.h"

#include "core/hotkeys.h"

namespace zt {
namespace {

constexpr std::array<uint8_t, 256> MakeHotkeyClassTable() {
  std::array<uint8_t, 256> table{};
  table.fill(2);
  auto set = [&table](int first, int last, uint8_t cls) {
    for (int code = first; code <= last; ++code)
      table[static_cast<size_t>(code)] = cls;
  };
  // Number pad keys and F1 to F24 stand alone; letters, digits and punctuation would take
  // the key from typing, so they need Ctrl or Alt.
  set(0x60, 0x87, 0);
  set(0x30, 0x39, 1);
  set(0x41, 0x5A, 1);
  set(0xBA, 0xC0, 1);
  set(0xDB, 0xE4, 1);
  set(0xE6, 0xE6, 1);
  set(0xE9, 0xF5, 1);
  return table;
}

}  // namespace

const std::array<uint8_t, 256> HotkeyClassTable = MakeHotkeyClassTable();

uint8_t HotkeyState(uint32_t Hotkey) {
  if (Hotkey == 0) return 0;
  switch (HotkeyClassTable[Hotkey & 0xFF]) {
    case 1:
      return (Hotkey & (kHotkeyAlt | kHotkeyCtrl)) ? 0 : 1;
    case 2:
      return 2;
    default:
      return 0;
  }
}

}  // namespace zt
