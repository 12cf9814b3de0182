#pragma once

#include <string>

#include "install/status_codes.h"

namespace zt {

// Removes a font that a package installed (FontFile is the package's copy; only its file name
// counts) from the Fonts folder and its registration: urDone, urRebootNeeded, or urFailed for a
// file left that could not be scheduled for deletion.
TUninstallResult UninstallFont(const std::string& fontFile);

// Lets the add-in unregister itself, or removes its records; the file itself stays. Only
// ufSilent is looked at. urDone or urCancelled.
TUninstallResult UninstallAddin(const std::string& fileName, TUninstallFlags flags, bool allUsers);
// The program's records of one add-in: values of "Add-ins" naming its path and its subkey.
void RemoveAddinRegistration(const std::string& fileName, bool allUsers);

// Removes the visual keyboard of an installed keyboard (a name or the path of its .ztx file):
// urDone (also when its file could not be removed, which is said), urRebootNeeded, or
// urFailed when nothing was removed.
TUninstallResult UninstallVisualKeyboard(const std::string& keyboardName);

}  // namespace zt
