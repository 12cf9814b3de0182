#pragma once

#include <string>

#include "install/status_codes.h"

namespace zt {

// The uninstallers' shared steps, for install code only.

inline constexpr const char* SKeyboardNotFound =
    "The keyboard named '%0:s' was not found and could not be uninstalled.";
inline constexpr const char* SFileInUse = "The file '%0:s' is currently in use.";
// A file or folder that could not be deleted now nor scheduled for the next restart (on the NT
// family a normal user may not schedule): it stays, and a restart would not remove it.
inline constexpr const char* SFileNotRemoved =
    "The file '%0:s' is currently in use and could not be scheduled for deletion on the next "
    "reboot.";
inline constexpr const char* SDirectoryNotRemoved =
    "The directory '%0:s' could not be removed, nor scheduled for removal on the next reboot.";

// Deletes a file or empty folder now: urDone. Else schedules it for the restart and shows
// `inUse` (if any) with `shownName`: urRebootNeeded. One that cannot be scheduled either stays,
// with `left`: urFailed.
TUninstallResult DeleteOrSchedule(const std::string& path, const std::string& shownName,
                                  const char* inUse, const char* left);

// Deletes a file an item recorded. A missing one is said so: urDone. One that cannot be
// deleted now is scheduled and said to be in use: urRebootNeeded; one that cannot be scheduled
// either is said to stay: urFailed.
TUninstallResult DeleteRecordedFile(const std::string& fileName);

// Notes a step's result in the flags an uninstall ends with: urFailed over urRebootNeeded
// over urDone.
inline void NoteStepResult(TUninstallResult result, bool& failed, bool& restart) {
  if (result == urFailed) failed = true;
  if (result == urRebootNeeded) restart = true;
}

// False after the administrator message when an all-users item is removed without the rights.
bool CheckKeyboardRights(bool inHKLM, const std::string& displayName);
// UninstallKeyboard from its rights check on, of the keyboard under the given root.
TUninstallResult UninstallKeyboardIn(const std::string& name, bool inHKLM, TUninstallFlags flags);

}  // namespace zt
