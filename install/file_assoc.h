#pragma once

#include <array>
#include <string>

namespace zt {

// One association of the product (or of the maker's developer product) under
// HKEY_CLASSES_ROOT. Value may hold the placeholders %k (this program), %t (the developer
// product's editor), %W (the zip program's class) and %w (its open command); "%1" is the
// shell's own.
struct TRegAssoc {
  bool IsDeveloper;
  const char* Key;
  const char* ValueName;  // '' is the key's default value
  const char* Value;
  bool IsDWord;  // Value is a number ("$" = hexadecimal)
  bool NeedsZipHandler;
  bool NoCheck;  // written and deleted, never tested
};

inline constexpr int RegAssocCount = 36;
extern const std::array<TRegAssoc, RegAssocCount> RegAssocTable;

// Where the setup installs the product (with its trailing backslash), so that "%k" and the
// product's uninstall entry name the installed program; '' (the running program's folder)
// until set. "%k" keeps the value it had when it was first used.
void SetInstallDirOverride(const std::string& dir);
std::string InstallDirOverride();

// True when the user asked not to be asked, or every tested row of the kind is in place.
bool CheckFileAssociations(bool isDeveloper);
void RegisterFileAssociations(bool isDeveloper);
// Deletes the keys of the rows (whole keys) and the product's uninstall entry.
void UnregisterFileAssociations(bool isDeveloper);

// The product's Add/Remove Programs entry.
void CreateProductUninstallEntry();
// Rewrites the developer product's display name when its entry exists.
void FixDeveloperUninstallEntry();

// The row's Value with the placeholders replaced in one pass from left to right.
std::string ExpandAssociationRow(int row);

}  // namespace zt
