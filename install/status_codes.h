#pragma once

#include <cstdint>

namespace zt {

// The result of an installer. Each starts with isFailed and sets isInstalled only as its
// last step.
enum TInstallStatus : uint8_t {
  isInstalled = 0,
  isFailed = 1,    // any message naming the reason has been shown already
  isCancelled = 2  // the user cancelled the install confirmation
};

// The options of an installer, as a set of bits: 0 interactive, ifSilent, or both for a
// member of a package being installed.
enum TInstallFlag : uint8_t {
  ifSilent = 1,     // no install confirmation
  ifInPackage = 2,  // a member of a package: already in the package's folder, belongs to it
};
using TInstallFlags = uint8_t;

// The options of every uninstaller, as a set of bits.
enum TUninstallFlag : unsigned {
  ufPackageMember = 1,  // removed as part of its package
  ufSilent = 2,         // no confirmation and no add-in question; messages are still shown
  ufRemoveFonts = 4,    // also remove the package's fonts
  ufFromKeyboard = 8,   // the package removal was started from one of its keyboards
};
using TUninstallFlags = unsigned;

// The result of every uninstaller.
enum TUninstallResult : int {
  urDone = 0,
  urFailed = 1,     // not or only partly removed; a message has been shown
  urCancelled = 2,  // cancelled by the user, or refused
  urRebootNeeded = 3
};

}  // namespace zt
