#pragma once

#include <string>
#include <vector>

#include "platform/reboot.h"

namespace zt::test {

// The NT family's operations for the next start, as the registry holds them now.
std::vector<PendingFileOperation> PendingOperations();
// Whether a file is among them, to be deleted.
bool ScheduledForDeletion(const std::string& fileName);

}  // namespace zt::test
