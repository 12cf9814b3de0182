// The REGEDIT4 reader on hostile text: parse, apply to a private in-memory store, and check
// that what the store then exports reads back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/registry/regedit4.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<zt::RegEdit4Op> ops;
  try {
    ops = zt::ParseRegEdit4(text);
  } catch (const zt::ERegEdit4Error&) {
    return 0;
  }
  zt::RegistryStore store("");
  try {
    zt::ApplyRegEdit4(store, ops);
  } catch (const zt::ERegistryException&) {
    return 0;
  }
  std::string exported = zt::ExportRegEdit4(store);
  try {
    zt::RegistryStore again("");
    zt::ApplyRegEdit4(again, zt::ParseRegEdit4(exported));
  } catch (const zt::Exception&) {
    std::abort();  // the writer made text that the reader refuses
  }
  return 0;
}
