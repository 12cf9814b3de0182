#include <cstddef>
#include <cstdint>
#include <string_view>

#include "viskbd/model/visual_keyboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zt::TVisualKeyboardStream stream(std::string_view(reinterpret_cast<const char*>(data), size));
  zt::TVisualKeyboard keyboard;
  try {
    keyboard.Header.LoadFromStream(stream);
    keyboard.Keys.LoadFromStream(stream);
  } catch (const zt::Exception&) {
    // Refusing the input is the reader's answer; only a crash, a hang or a leak is a fault.
  }
  // Whatever was kept came from the input: every image lies within it.
  for (const auto& key : keyboard.Keys)
    if (key->Bitmap && key->Bitmap->Bytes.size() > size) __builtin_trap();
  return 0;
}
