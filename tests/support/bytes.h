#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Little-endian fields of the fixture writers, and of tests that damage their output.
namespace zt::test {

void AppendLe16(std::string& out, uint16_t value);
void AppendLe32(std::string& out, uint32_t value);
void AppendLe64(std::string& out, uint64_t value);
// Overwrite a field in place; the field must lie inside `bytes`.
void PutLe16(std::string& bytes, size_t offset, uint16_t value);
void PutLe32(std::string& bytes, size_t offset, uint32_t value);
uint32_t GetLe32(const std::string& bytes, size_t offset);

}  // namespace zt::test
