#pragma once

#include <string>

namespace zt {

// Installs a file of any kind the user gave (a package, a keyboard, an add-in or a visual
// keyboard), by its extension. Shows the generic messages; true only when the file was
// installed. Exceptions of the installers pass to the caller.
bool InstallFile(const std::string& fileName, bool silent);

// Whether the folder (with its trailing backslash) lies in one of the product's keyboard
// roots, however it is written: compared in canonical form, without regard to case.
bool IsInKeyboardsFolder(const std::string& path);

}  // namespace zt
