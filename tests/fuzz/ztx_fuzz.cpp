#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/crc32.h"
#include "core/keyboard_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string image(reinterpret_cast<const char*>(data), size);
  zt::TKeyboardInfo info;
  std::string message;
  zt::ReadKeyboardInfo(image, info, message);
  // Nearly every mutation breaks the checksum; read each input a second time with it made
  // right, so that the stores and texts behind it are reached too.
  if (image.size() >= 12) {
    for (int i = 8; i < 12; ++i)
      image[i] = 0;
    uint32_t crc = zt::CalcCRC32(image.size(), image.data());
    for (int i = 0; i < 4; ++i)
      image[8 + i] = static_cast<char>(crc >> (8 * i));
    zt::ReadKeyboardInfo(image, info, message);
  }
  return 0;
}
