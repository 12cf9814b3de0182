#pragma once

#include <string>

#include "install/status_codes.h"

namespace zt {

// Installs a package archive: unpacks it into a temporary folder, asks (unless ifSilent),
// offers to replace an installed package of its name, records it, copies its files, installs
// its keyboards, nested packages, add-ins and visual keyboards, makes its Start Menu items,
// installs its fonts, adds its Add/Remove Programs entry, tells the runtime and runs its
// program. isCancelled for anything but Install in the confirmation, isFailed when the
// replace check stops it or its name is unusable; every other failure raises. The temporary
// folder is removed on every way out.
TInstallStatus InstallPackage(const std::string& fileName, TInstallFlags flags);

}  // namespace zt
