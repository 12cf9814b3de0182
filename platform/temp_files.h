#pragma once

#include <string>

namespace zt {

// The user's private temporary folder (mode 0700), with a trailing backslash.
std::string GetTempPath();
// Creates a new folder with a unique name that starts with `prefix` in the temporary folder,
// in one step, so that no other program can take the name first. Returns its path without a
// trailing backslash, or '' with the error.
std::string CreateTempDir(const std::string& prefix);
// Creates a new empty file (mode 0600) with a unique name that starts with `prefix` in the
// temporary folder, in one step. Returns its path, or '' with the error.
std::string CreateTempFile(const std::string& prefix);
// Removes a folder with everything in it. A link inside it is removed itself and never
// followed, so nothing outside the folder is touched. False (with the error) when something
// stayed.
bool RemoveTempDir(const std::string& dir);

}  // namespace zt
