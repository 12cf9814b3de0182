#pragma once

#include <vector>

#include "platform/reboot.h"

namespace zt::test {

// The NT family's operations for the next start, as the registry holds them now.
std::vector<PendingFileOperation> PendingOperations();

}  // namespace zt::test
