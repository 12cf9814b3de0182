#pragma once

#include <string>

namespace zt {

// A process-local handle of a kernel object; null is no handle.
using HANDLE = void*;

// Named mutexes shared by the programs of one emulated machine and user. A mutex exists while
// some handle of it is open in any process (this one included); ownership belongs to the
// handle that took it and ends with ReleaseMutex, CloseHandle or the end of the process.
// Handles are not inherited by programs this process starts.

// Opens the mutex `name`, creating it when no handle of it is open anywhere. A new mutex is
// owned by the returned handle when `initialOwner` is set and GetLastError() is 0; for one
// that exists already the handle does not own it and GetLastError() is ERROR_ALREADY_EXISTS.
// Null (with GetLastError() set) when the name is empty or too long or the runtime folder is
// unusable.
HANDLE CreateMutex(bool initialOwner, const std::string& name);
// A handle of the mutex `name` when it exists (not owning it); otherwise null with
// GetLastError() = ERROR_FILE_NOT_FOUND.
HANDLE OpenMutex(const std::string& name);
// Gives up the ownership that `mutex` holds. False with ERROR_NOT_OWNER when it holds none,
// ERROR_INVALID_HANDLE when `mutex` is no open mutex handle.
bool ReleaseMutex(HANDLE mutex);
// Closes a mutex handle, giving up its ownership. False with ERROR_INVALID_HANDLE for a
// handle that is not open.
bool CloseHandle(HANDLE handle);

}  // namespace zt
