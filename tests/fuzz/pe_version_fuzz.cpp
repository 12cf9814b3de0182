/*
 * Runs the PE version reader on arbitrary bytes; an escaping exception counts as a crash.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/pe_version.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zt::ReadPeFileVersion(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
