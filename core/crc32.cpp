/*
 * Computes the checksum a byte at a time through a 256-entry table; the overload without a
 * register only supplies the start value, so both share one loop.
 */
#include "core/crc32.h"

#include <array>

namespace zt {
namespace {

// The table is built once, before the program runs: by the compiler.
constexpr std::array<uint32_t, 256> BuildCRCTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    // Eight shifts stand for one whole input byte: entry 0 stays 0 and entry 1 ends as 0x77073096.
    uint32_t value = i;
    for (int bit = 0; bit < 8; ++bit)
      value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
    table[i] = value;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kCRCTable = BuildCRCTable();

}  // namespace

uint32_t CalcCRC32(uint32_t Register, size_t Length, const void* Buffer) {
  const auto* bytes = static_cast<const uint8_t*>(Buffer);
  for (size_t i = 0; i < Length; ++i)
    Register = (Register >> 8) ^ kCRCTable[(Register ^ bytes[i]) & 0xFF];
  return Register;
}

uint32_t CalcCRC32(size_t Length, const void* Buffer) {
  return CalcCRC32(0xFFFFFFFFu, Length, Buffer);
}

}  // namespace zt
