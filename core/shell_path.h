#pragma once

#include <string>

namespace zt {

// The full Windows path of the configuration program itself; empty until start-up sets it.
// File associations, uninstall strings, Start Menu items and the help file are built from it.
extern std::string ZTShellPath;

}  // namespace zt
