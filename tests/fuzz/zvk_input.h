#pragma once

// An input read as a visual keyboard file, for the targets of the visual keyboard.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/exception.h"
#include "viskbd/model/visual_keyboard.h"

namespace zt::fuzz {

// Loads the header and the keys as a file is loaded. Refusing the input is the reader's
// answer, not a fault: what was read before the failure stays in `keyboard`.
inline void LoadVisualKeyboard(const uint8_t* data, size_t size, TVisualKeyboard& keyboard) {
  TVisualKeyboardStream stream(std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    keyboard.LoadFromStream(stream);
  } catch (const Exception&) {
  }
}

}  // namespace zt::fuzz
