#pragma once

#include <string>

namespace zt {

// Whether the product (6.0, the older 5.0, or the maker's developer product) is installed
// for all users, and its folder. Each reads HKEY_LOCAL_MACHINE on every call.
bool IsZentyp60Installed();
// "root path" with one trailing backslash; raises Exception when it is missing or empty.
std::string GetZentypRootPath();
// Writes "root path" unchanged, flushed when the key closes; a failed write raises.
void SetZentypRootPath(const std::string& path);
bool IsZentyp50Installed();
// '' when 5.0 is not installed: that is not a failure.
std::string GetZentyp50RootPath();
bool IsZentypDeveloperInstalled();
std::string GetZentypDeveloperRootPath();

}  // namespace zt
