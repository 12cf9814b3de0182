#pragma once

#include <string>

#include "platform/files.h"  // DirectoryExists

namespace zt {

// Creates Dir and every missing parent; raises Exception only for an empty name.
bool ForceDirectories(const std::string& dir);
// Holds nothing but hidden or system entries; false for an empty name.
bool DirectoryIsEmpty(const std::string& dir);
// Deletes every visible file of a folder tree and keeps the folders; stops deleting at the
// first failure and gives false. A link is deleted as a file and never entered.
bool DeleteDirectoryFiles(const std::string& dir);
// Deletes the plain files of one folder, then the folder when that left it empty. A folder
// that is a link is left alone.
void DeleteDirectory(const std::string& dir);
// Removes an empty folder, then each parent that becomes empty; stops silently at the first
// that cannot be removed, and always before a drive root or a special folder.
void RemoveDirectoryAndEmptyParents(const std::string& dir);

}  // namespace zt
