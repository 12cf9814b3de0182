#pragma once

#include <cstdint>

namespace zt {

// The operating-system class the installer, the registry model and the windows test before
// doing anything version-dependent.
enum TOSVersion : uint8_t {
  osWin32s = 0,
  osWin95 = 1,
  osWin98 = 2,
  osWinME = 3,
  osWinNT3 = 4,
  osWinNT4 = 5,
  osWin2000 = 6,
  osWinXP = 7,
  osOther = 8,
};

// The class of a system that reports this platform id and version.
TOSVersion ClassifyOsVersion(uint32_t platformId, uint32_t major, uint32_t minor);
// The class of the running system; asked anew on every call.
TOSVersion GetOsVersion();

// The Windows 95 family (95, 98, Me).
inline bool IsWin9x(TOSVersion v) {
  return v >= osWin95 && v <= osWinME;
}

// The systems where installing and uninstalling keyboards, and uninstalling the product, need
// an administrator (NT 4, 2000 and XP).
inline bool NeedsAdministratorToInstall(TOSVersion v) {
  return v == osWinNT4 || v == osWin2000 || v == osWinXP;
}

}  // namespace zt
