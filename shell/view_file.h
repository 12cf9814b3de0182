#pragma once

#include <string>

namespace zt {

// What "-v" does with a file, by its type: a package or a compiled keyboard opens in the
// viewer; a keyboard or package source file gets a message that the complete version is
// needed; any other file nothing. False when nothing was shown: a file of another type, or a
// viewer without a display to show it on. Exceptions (a broken archive or description) go on
// to the caller, after the package's temporary folder is removed.
bool ViewFile(const std::string& FileName);
// Unpacks the archive into a fresh temporary folder, shows it in the viewer and removes the
// folder. False without a display.
bool ViewPackageFile(const std::string& FileName);
// A file that cannot be read as a keyboard opens the viewer without a page. False without a
// display.
bool ViewKeyboardFile(const std::string& FileName);

inline constexpr const char* SKeyboardSourceFile =
    "This is a keyboard source file.  Viewing and editing it needs the complete version of "
    "Zentyp, available from %s.";
inline constexpr const char* SPackageSourceFile =
    "This is a keyboard package source file.  Viewing and editing it needs the complete "
    "version of Zentyp, available from %s.";

}  // namespace zt
