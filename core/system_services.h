#pragma once

#include <cstdint>
#include <string>

#include "core/zentyp_message.h"

namespace zt {

// Whether the current user may install for all users: CheckAdministrator, computed once per
// process. An exception (the product key is missing) passes through and nothing is cached.
bool IsAdministrator();
// The uncached test: the product's all-users key and the layouts key open for writing and a
// probe file can be created in the all-users keyboard folder. Raises EZentypNotInstalled when
// the product's all-users key is missing.
bool CheckAdministrator();
// Tests run many machines in one process; each starts with no cached answer.
void ResetAdministratorCacheForTests();

// A shell special folder (CSIDL_*) with a trailing backslash, or '' when unknown. Program files
// falls back to the registry's "ProgramFilesDir".
std::string GetFolderPath(int csidl);

// Writes a shell shortcut; a Target without a backslash is looked up on the search path first.
// The folder of LinkFile must exist.
bool CreateLink(const std::string& target, const std::string& arguments,
                const std::string& linkFile, const std::string& description,
                const std::string& workingDir, const std::string& iconFile, int iconIndex);

// Appends Key=Value as the last entry of the section (kept within the 16 KB section buffer:
// an entry that would not fit is not written). True when it was written.
bool AddIniSectionEntry(const std::string& section, const std::string& key,
                        const std::string& value, const std::string& iniFile);

// Schedules the file (or empty folder) for deletion at the next restart. False when it could
// not be scheduled: on the NT family that takes the rights to write HKEY_LOCAL_MACHINE, which
// a normal user lacks, and a restart would then remove nothing.
bool DeleteFileOnReboot(const std::string& fileName);
// What became of a file (or empty folder) given to DeleteFileNowOrOnReboot.
enum class TDeleteOutcome {
  Deleted,    // now
  Scheduled,  // for the next restart
  Left,       // neither: it stays, and a restart would not remove it
};
TDeleteOutcome DeleteFileNowOrOnReboot(const std::string& fileName);
// Asks `prompt` (when not empty, OK and Cancel), then requests a restart; true when started.
bool RestartWindows(const std::string& prompt);
// The question after an uninstall that left files for the restart.
inline constexpr const char* SRestartToRemoveFiles =
    "Some files were in use, and the computer must be rebooted to remove them.  Do you wish to "
    "do this now?";

// The Add/Remove Programs entry of an installed keyboard or package.
void CreateUninstallEntry(const std::string& description, const std::string& fileName,
                          bool isPackage);

// Starts the program of a command line (a quoted or blank-ended program, then parameters).
bool ExecuteCommandLine(const std::string& commandLine, const std::string& workingDir,
                        std::string& errorText);

// The absolute path with each existing element in the case (long name) the file system has.
std::string GetLongFileName(const std::string& path);
std::string GetFullPath(const std::string& fileName);

// Whether the Text Services Framework is registered.
bool IsTSFInstalled();

// What a new Windows keyboard layout takes: the lowest n >= 1 not used by a layout key n05FE
// (n in the high word), and the next free "layout id" as 4 upper-case hex digits.
struct TNewLayout {
  int number = 1;
  std::string id;
};
// Both from one listing of the layouts.
TNewLayout GetNewLayout();
std::string GetNewLayoutID();
int GetFreeLayoutNumber();

inline int32_t MakeLong(int32_t lo, int32_t hi) {
  return static_cast<int32_t>((static_cast<uint32_t>(hi) << 16) |
                              (static_cast<uint32_t>(lo) & 0xFFFF));
}

}  // namespace zt
