/*
 * Sorts platform ids and version numbers into operating-system classes, and applies the same rule
 * to the running machine.
 */
#include "core/os_version.h"

#include "platform/platform.h"

namespace zt {

TOSVersion ClassifyOsVersion(uint32_t platformId, uint32_t major, uint32_t minor) {
  switch (platformId) {
    case 0:
      return osWin32s;
    case 1:
      // Platform 1 with a major above 4 is Me whatever its minor; below that, 4.10 gives osWin98
      // and 4.90 osWinME.
      if (major > 4) return osWinME;
      if (minor == 0) return osWin95;
      if (minor == 10) return osWin98;
      return osWinME;
    case 2:
      if (major == 3) return osWinNT3;
      if (major == 4) return osWinNT4;
      if (major == 5) return minor == 0 ? osWin2000 : minor == 1 ? osWinXP : osOther;
      return osWinXP;  // later systems count as this class
    default:
      return osOther;
  }
}

TOSVersion GetOsVersion() {
  const OsVersionInfo& v = Machine().version;
  return ClassifyOsVersion(v.platformId, v.major, v.minor);
}

}  // namespace zt
