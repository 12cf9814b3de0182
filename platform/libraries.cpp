#include "platform/libraries.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include "platform/errors.h"
#include "platform/paths.h"

namespace zt {
HMODULE LoadLibrary(const std::string& fileName) {
  // Only "C:\..." or "Z:\...": anything else would let dlopen search.
  std::string host = IsFullPath(fileName) ? HostPath(fileName) : "";
  struct stat st;
  // dlopen searches when the name has no slash; a host path always starts with one.
  if (host.empty() || host[0] != '/' || stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  void* handle = dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    SetLastError(ERROR_BAD_FORMAT);
    return nullptr;
  }
  return static_cast<HMODULE>(handle);
}

FARPROC GetProcAddress(HMODULE library, const std::string& name) {
  if (!library) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  dlerror();
  void* symbol = dlsym(library, name.c_str());
  if (!symbol) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

bool FreeLibrary(HMODULE library) {
  if (!library) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  return dlclose(library) == 0;
}

}  // namespace zt
