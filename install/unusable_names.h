#pragma once

#include <string>

namespace zt {

// Messages for a file whose short name cannot name a folder, a registry key and a quoted
// command-line argument; %s is the file name without its folder.
inline constexpr const char* SKeyboardNameUnusable =
    "The keyboard file %s has a name that Zentyp cannot use.  Rename the file and install it "
    "again.";
inline constexpr const char* SPackageNameUnusable =
    "The package file %s has a name that Zentyp cannot use.  Rename the file and install it "
    "again.";

// Whether an installed item may take this short name: not empty, ".", or "..", and without
// control characters or double quotes. ".." would put the item's folder above its root, a
// line break is refused by the registry halfway through an install, a quote breaks the
// quoted uninstall command.
bool IsUsableShortName(const std::string& shortName);

// Shows `format` with the file name when its short name is not usable (also when silent:
// the install stops here whatever the caller asked). True when the name was refused.
// An item with a folder of its own (a stand-alone keyboard, a package) is refused too while
// its short name still ends in ".ztx" or ".ztp": its folder takes that name, but its record,
// its uninstall entry and its members' folder take the name shortened once more. A package's
// member lives in the package's folder and is named alike everywhere.
bool RefuseUnusableName(const std::string& fileName, const std::string& shortName,
                        const char* format, bool ownFolder);

}  // namespace zt
