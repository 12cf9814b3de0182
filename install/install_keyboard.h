#pragma once

#include <string>

#include "install/status_codes.h"

namespace zt {

// Installs one compiled keyboard file: stand-alone (PackageName '') or, with ifInPackage, as
// a member of the package PackageName whose installer has already put it in the package's
// folder. Raises EZentypNotInstalled without the product key, Exception when the file cannot
// be copied (nothing is written then), and the registry layer's errors.
TInstallStatus InstallKeyboard(const std::string& fileName, const std::string& packageName,
                               TInstallFlags flags);

}  // namespace zt
