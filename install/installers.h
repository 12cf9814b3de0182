#pragma once

#include <string>

#include "install/status_codes.h"

namespace zt {

// The installers of the file kinds other than keyboards, in one place: InstallFile reaches
// them only through this table. An entry that is null is not built yet; InstallFile then
// says so and fails.
struct TInstallerTable {
  TInstallStatus (*InstallPackage)(const std::string& fileName, TInstallFlags flags);
  TInstallStatus (*InstallAddin)(const std::string& fileName, const std::string& packageName,
                                 TInstallFlags flags);
  TInstallStatus (*InstallVisualKeyboard)(const std::string& fileName,
                                          const std::string& keyboardName);
};

// The installers this program has.
const TInstallerTable& Installers();

}  // namespace zt
