#include <cstddef>
#include <cstdint>

#include "tests/fuzz/zvk_input.h"
#include "viskbd/key_image.h"
#include "viskbd/model/visual_keyboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Only a crash, a hang or a leak is a fault.
  zt::TVisualKeyboard keyboard;
  zt::fuzz::LoadVisualKeyboard(data, size, keyboard);
  // Whatever was kept came from the input: every image lies within it. Each is decoded as the
  // window decodes it, and one that decodes is no larger than its header said.
  for (const auto& key : keyboard.Keys) {
    if (!key->Bitmap) continue;
    if (key->Bitmap->Bytes.size() > size) __builtin_trap();
    QImage image = zt::DecodeKeyImage(*key->Bitmap);
    if (!image.isNull() && (image.width() > zt::kMaxVisualKeyboardBitmapSide ||
                            image.height() > zt::kMaxVisualKeyboardBitmapSide))
      __builtin_trap();
  }
  return 0;
}
