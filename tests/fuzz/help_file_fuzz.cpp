// The help file reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/help_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    zt::HelpFile help = zt::HelpFile::FromBytes(bytes);
    for (const std::string& name : help.PageNames())
      (void)help.Page(name);
  } catch (const zt::Exception&) {
  }
  // The same bytes are tried as an address in a separate try, so an input refused as a help file
  // still gets here.
  try {
    (void)zt::ParseHelpAddress(bytes);
  } catch (const zt::Exception&) {
  }
  return 0;
}
