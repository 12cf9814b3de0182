#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zt {

// Larger files are not read: no image of ours comes near this, and a hostile file must not
// make us allocate without bound.
inline constexpr uint64_t kMaxPeFileSize = 64ull << 20;

// The file version words (dwFileVersionMS, dwFileVersionLS) of the version resource of a
// Windows image (PE32 or PE32+): resource type 16, its first name, its first language.
// The input is treated as hostile: every offset is checked, the version block's length, key
// and fixed-information signature are checked before the words are read. A truncated,
// damaged or foreign file, or one without a version resource, gives nullopt.
std::optional<std::pair<uint32_t, uint32_t>> ReadPeFileVersion(std::string_view bytes);

}  // namespace zt
