#pragma once

#include <cstdint>
#include <string>

namespace zt {

// The program's own file version as a.b.c.d; 0.0.0.0 for a program without one.
std::string GetVersionString();
// The maker's one-line notice for the about box.
std::string GetCopyright();
// The file-version words of the version resource of a file named by its Windows path.
// False, with ms and ls untouched, when the file has none or cannot be read; never raises.
bool GetFileVersion(const std::string& fileName, uint32_t& ms, uint32_t& ls);
// GetFileVersion as a.b.c.d, or '' when it returns False.
std::string GetFileVersionString(const std::string& fileName);

// (ms, ls) as a.b.c.d: the high and low words of each half in decimal, joined by ".".
std::string FormatFileVersion(uint32_t ms, uint32_t ls);

}  // namespace zt
