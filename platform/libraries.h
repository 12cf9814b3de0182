#pragma once

#include <string>

namespace zt {

// A loaded library (an add-in); null is none.
struct HINSTANCE__;
using HMODULE = HINSTANCE__*;
using FARPROC = void (*)();

// Loads the library at the full Windows path of an existing regular file, resolving all its
// symbols at once and keeping them to itself. A bare or relative name, a missing file, a
// folder, or a file that is not a shared object for this machine does not load: null, with
// ERROR_MOD_NOT_FOUND or ERROR_BAD_FORMAT. Nothing is ever looked up on a search path.
HMODULE LoadLibrary(const std::string& fileName);
// The address of an export of a loaded library; null (ERROR_PROC_NOT_FOUND) when it has none.
FARPROC GetProcAddress(HMODULE library, const std::string& name);
// Unloads a library that LoadLibrary gave; false for null.
bool FreeLibrary(HMODULE library);

}  // namespace zt
