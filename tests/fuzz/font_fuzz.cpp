// The font reader on arbitrary bytes: it loads or raises its own exception.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ttinfo.h"
#include "platform/paths.h"
#include "tests/fuzz/fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The reader takes a file name, so each input goes to one file of a private machine.
  static const std::string host = zt::fuzz::MachineRoot("font") + "/font.ttf";
  zt::fuzz::WriteInput(host, data, size);
  try {
    zt::TTTInfo info(zt::WindowsPath(host), zt::ttiNames | zt::ttiCMap);
    if (const zt::TFastBits* coverage = info.Coverage())
      if (coverage->Count() > coverage->Capacity()) abort();
  } catch (const zt::Exception&) {
  }
  return 0;
}
