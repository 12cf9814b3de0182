#pragma once

#include <string>

namespace zt {

// The folder a keyboard (or, with `package`, a package and its keyboards) is installed in:
// the all-users or the current user's keyboard root, "_Package\" for a package, then the
// short name; with an empty name the root itself (with its backslash). An administrator
// records the roots it computes, so that later runs find the same folders.
std::string GetKeyboardInstallDir(bool allUsers, const std::string& name, bool package);
std::string GetPackageInstallDir(bool allUsers, const std::string& name);

// The all-users keyboard root as GetKeyboardInstallDir finds it, recording nothing.
std::string GetAllUsersKeyboardRoot();

// The folder of the runtime library with a trailing backslash; raises EZentypNotInstalled when
// "zentyp32.dll" is not there.
std::string GetZentypDllDir();

}  // namespace zt
