/*
 * Writes and reads little-endian integers in byte strings, the wider functions splitting a value
 * into low half first, then high half.
 */
#include "tests/support/bytes.h"

namespace zt::test {

void AppendLe16(std::string& out, uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

void AppendLe32(std::string& out, uint32_t value) {
  AppendLe16(out, static_cast<uint16_t>(value));
  AppendLe16(out, static_cast<uint16_t>(value >> 16));
}

void AppendLe64(std::string& out, uint64_t value) {
  AppendLe32(out, static_cast<uint32_t>(value));
  AppendLe32(out, static_cast<uint32_t>(value >> 32));
}

void PutLe16(std::string& bytes, size_t offset, uint16_t value) {
  // at() throws std::out_of_range for an offset past the end, so a wrong offset cannot lengthen
  // the string.
  bytes.at(offset) = static_cast<char>(value & 0xFF);
  bytes.at(offset + 1) = static_cast<char>(value >> 8);
}

void PutLe32(std::string& bytes, size_t offset, uint32_t value) {
  PutLe16(bytes, offset, static_cast<uint16_t>(value));
  PutLe16(bytes, offset + 2, static_cast<uint16_t>(value >> 16));
}

uint32_t GetLe32(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  // Starts at the highest byte; the uint8_t cast keeps a byte such as 0x80 from being
  // sign-extended over the others.
  for (int i = 3; i >= 0; --i)
    value = value << 8 | static_cast<uint8_t>(bytes.at(offset + i));
  return value;
}

}  // namespace zt::test
