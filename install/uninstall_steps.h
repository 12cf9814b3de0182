#pragma once

#include <string>

#include "install/status_codes.h"

namespace zt {

// The uninstallers' shared steps, for install code only.

inline constexpr const char* SKeyboardNotFound =
    "The keyboard named '%0:s' was not found and could not be uninstalled.";
inline constexpr const char* SFileInUse = "The file '%0:s' is currently in use.";

// Deletes a file an item recorded. A missing one is said so and needs no restart; one that
// cannot be deleted now is scheduled, said to be in use, and needs a restart: returns true
// then.
bool DeleteRecordedFile(const std::string& fileName);

// False after the administrator message when an all-users item is removed without the rights.
bool CheckKeyboardRights(bool inHKLM, const std::string& displayName);
// UninstallKeyboard from its rights check on, of the keyboard under the given root.
TUninstallResult UninstallKeyboardIn(const std::string& name, bool inHKLM, TUninstallFlags flags);

}  // namespace zt
