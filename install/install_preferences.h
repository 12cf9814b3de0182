#pragma once

#include <string>

namespace zt {

// Creates the Windows layout entry 000005FE ("Unknown layout", the base layout of the
// language id 05FE that our keyboards' layout entries carry) unless the all-users
// "unknown language" is on, in which case the entry is removed. Existing values of the entry
// are kept. Needs the right to write HKEY_LOCAL_MACHINE: without it the registry's
// ERegistryException reaches the caller and nothing is written.
void UpdateUnknownLanguageLayout();

// The current user's installation preferences as the installers read them. A user without a
// per-user product key gets both on; with the key, a missing value means on for the
// uninstall entries and off for the Start Menu subfolder. A value stored with another type
// than REG_DWORD raises.
bool CreateUninstallEntriesEnabled();
bool StartMenuAsSubfoldersEnabled();

// Checks the file associations of the product (or the developer product) and, when they
// are not in place, asks the user: Yes registers them, No with "Don't ask me this anymore"
// stops the check for this user. False only when the user cancels.
bool CheckAndRegisterAssociations(bool isDeveloper);
// Stores "no check associations" = "1" for the current user.
void SetNoCheckAssociations(bool isDeveloper);

// The keyboard's name from its installed keyboard file, or Name itself when the keyboard's
// key, its "zentyp file" or the file is missing or unusable. Name is the keyboard's registry
// name; InHKLM selects the all-users installation.
std::string GetKeyboardDisplayName(bool InHKLM, const std::string& Name);

}  // namespace zt
