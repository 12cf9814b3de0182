#pragma once

#include <string>

namespace zt {

// Windows path helpers with the runtime library's semantics: a folder part ends at the last
// backslash or colon, an extension starts at the last dot after it.
std::string ExtractFilePath(const std::string& fileName);  // folder with its final "\"
std::string ExtractFileDir(const std::string& fileName);   // folder without it (C:\ keeps it)
std::string ExtractFileName(const std::string& fileName);
std::string ExtractFileExt(const std::string& fileName);  // with its dot; '' when none
std::string ChangeFileExt(const std::string& fileName, const std::string& extension);
// The absolute form of a Windows path: relative names are taken against the current folder,
// "." and ".." parts are folded and "/" becomes "\".
std::string ExpandFileName(const std::string& fileName);

// '' stays ''; otherwise a backslash is appended unless the path already ends with one.
std::string IncludeTrailingBackslash(const std::string& path);
// '' stays ''; one final backslash is dropped unless it follows a colon or a backslash.
std::string ExcludeTrailingBackslash(const std::string& path);
// Names a folder from a drive's root: a drive letter, a colon and a backslash ("C:\" on).
bool IsFullPath(const std::string& path);

// Conversion between the emulated machine's Windows paths and the host's. Drive C: is the
// prefix's drive_c folder and Z: the host root; other drives do not exist (HostPath gives '').
// Existing names are found without regard to case; names that do not exist keep their case.
std::string HostPath(const std::string& windowsPath);
// The Windows form of an absolute host path (under drive_c as C:\..., elsewhere Z:\...).
std::string WindowsPath(const std::string& hostPath);
// The one form of a Windows path that names each file once: absolute, "." and ".." folded,
// links followed and given in the drive form of the real host folder (a folder under
// drive_c is C:\... however it was reached, drive Z: included), existing names in the case
// the file system has. A tail that does not exist yet is kept as written. No final backslash
// but on a drive root; '' for a path on a drive that does not exist.
std::string CanonicalPath(const std::string& windowsPath);
// The current folder in Windows form.
std::string GetCurrentDir();

}  // namespace zt
