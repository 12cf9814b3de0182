#pragma once

#include <string>

#include "install/status_codes.h"
#include "platform/registry/store.h"

namespace zt {

// Removes every installed package, then every installed keyboard, of the current user and
// of all users, one by one. urRebootNeeded when any single uninstall returned it, else
// urDone: single failures and refusals have shown their own messages and do not count. An
// exception inside one uninstall ends the whole walk and reaches the caller.
TUninstallResult UninstallAllPackagesAndKeyboards(TUninstallFlags Flags);
// The walk over one "Installed Packages" or "Installed Keyboards" key: the names it holds at
// that moment, in registry order. Sets RestartNeeded on urRebootNeeded.
void UninstallAllInKey(HKEY Root, bool IsPackage, const std::string& KeyPath, TUninstallFlags Flags,
                       bool& RestartNeeded);
// Uninstalls every add-in registered for all users; the current user's are left alone.
TUninstallResult UninstallAllAddins(TUninstallFlags Flags);

}  // namespace zt
