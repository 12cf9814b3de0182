#pragma once

#include <string>

namespace zt {

// Names that come with a package archive ([Files] names, Start Menu entry names) are used
// only when they stay inside the folder they belong to: not absolute (no drive, no leading
// separator) and without a ".." part.
bool StaysInsideFolder(const std::string& relativeName);

// Whether the folder lies in the current user's or the all-users Programs folder (the
// Programs folder itself included), compared in canonical form without regard to case.
bool IsInProgramsFolders(const std::string& folder);

// Whether Path (canonical, any final backslash) lies in or is Folder.
bool IsInFolder(const std::string& path, const std::string& folder);

}  // namespace zt
