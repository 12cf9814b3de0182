#pragma once

#include <string>

#include "install/status_codes.h"

namespace zt {

// Every message of the uninstallers: a plain box with OK, whatever the flags.
void ShowUninstallMessage(const std::string& text);

// Deletes the Add/Remove Programs entry of a keyboard or package (by its short name); true
// when it is gone, also when there was none.
bool DeleteItemUninstallEntry(const std::string& name, bool isPackage);

// Removes an installed keyboard (a name or the path of its .ztx file) with its files and
// records. A keyboard of an installed package is removed with its whole package unless
// ufPackageMember is set.
TUninstallResult UninstallKeyboard(const std::string& name, TUninstallFlags flags);
// Removes an installed package (a name or the path of its .ztp file) with its members, files,
// shortcuts and, with ufRemoveFonts, its fonts. KeyboardName is the keyboard through which
// the removal was started ('' otherwise), for the confirmation.
TUninstallResult UninstallPackage(const std::string& name, TUninstallFlags flags,
                                  const std::string& keyboardName);

// Before installing: offers to uninstall an installed item of the file's name. urDone: go
// on; urCancelled: stop; urRebootNeeded: stop, the user agreed to restart.
TUninstallResult CheckReplaceExistingKeyboard(const std::string& fileName);
TUninstallResult CheckReplaceExistingPackage(const std::string& fileName);

}  // namespace zt
