#pragma once

#include "install/status_codes.h"

namespace zt {

// How an installer reads its replace check: it goes on only when nothing of the name is
// installed any more (urDone). After urRebootNeeded it first offers the restart with its own
// prompt; it stops whatever that returned.
bool GoOnAfterReplaceCheck(TUninstallResult result, const char* rebootPrompt);

}  // namespace zt
