/*
 * Turns the answer of a replace check into going on or stopping, with the restart offered between.
 */
#include "install/replace_outcome.h"

#include "core/system_services.h"

namespace zt {

bool GoOnAfterReplaceCheck(TUninstallResult result, const char* rebootPrompt) {
  if (result == urDone) return true;
  if (result == urRebootNeeded) RestartWindows(rebootPrompt);
  return false;
}

}  // namespace zt
