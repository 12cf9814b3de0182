#pragma once

#include <string>
#include <vector>

#include "platform/reboot.h"

namespace zt::test {

// The NT family's operations for the next start, as the registry holds them now.
std::vector<PendingFileOperation> PendingOperations();
// Whether a file is among them, to be deleted.
bool ScheduledForDeletion(const std::string& fileName);
// Fills them up to what a start reads, so that nothing more can be scheduled (as for a user
// without the rights to write them). Needs administrator rights.
void FillPendingOperations();

}  // namespace zt::test
