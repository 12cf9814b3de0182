#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/reboot.h"

// The pending operations value can be written by any program of the machine.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  std::vector<zt::PendingFileOperation> ops = zt::ParsePendingFileRenameOperations(bytes);
  // What is written back must read back the same.
  std::vector<uint8_t> encoded = zt::EncodePendingFileRenameOperations(ops);
  if (encoded.size() > zt::kMaxPendingData) return 0;
  std::vector<zt::PendingFileOperation> again = zt::ParsePendingFileRenameOperations(encoded);
  if (again.size() != ops.size()) __builtin_trap();
  for (size_t i = 0; i < ops.size(); ++i)
    if (again[i].source != ops[i].source || again[i].target != ops[i].target) __builtin_trap();
  return 0;
}
