#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/bitmap_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<zt::BitmapInfo> info =
      zt::ReadBitmapHeader(std::string_view(reinterpret_cast<const char*>(data), size));
  // An accepted header describes a picture inside the input. Uncompressed rows take at least
  // four bytes each and one bit per pixel; run-length data is sized by the header instead.
  if (info) {
    if (info->width <= 0 || info->height <= 0) __builtin_trap();
    const bool maybeRunLength = info->bitCount == 4 || info->bitCount == 8;
    if (!maybeRunLength && (static_cast<uint64_t>(info->height) * 4 > size ||
                            static_cast<uint64_t>(info->width) * info->bitCount > size * 8))
      __builtin_trap();
  }
  return 0;
}
