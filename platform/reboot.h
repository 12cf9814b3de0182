#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zt {

// Operations at the next restart of the emulated machine, and restart requests. The machine
// restarts when every program of the prefix has ended; the next program to start carries out
// what was scheduled (platform/machine_start.h). The host is never rebooted. See
// docs/restart.md.

enum : uint32_t {
  MOVEFILE_REPLACE_EXISTING = 0x1,
  MOVEFILE_DELAY_UNTIL_REBOOT = 0x4,
};

// Where the NT family keeps its operations for the next start: REG_MULTI_SZ pairs of a source
// "\??\<path>" and a target ("" deletes, "\??\<path>" renames, "!\??\<path>" replaces).
inline constexpr const char* SRegKey_SessionManager =
    "System\\CurrentControlSet\\Control\\Session Manager";
inline constexpr const char* SRegValue_PendingFileRenameOperations = "PendingFileRenameOperations";
// The Windows 95 family's: the [rename] section of this file in the Windows folder, each entry
// "<target>=<source>", the target NUL deleting the source.
inline constexpr const char* SWininitIni = "wininit.ini";
inline constexpr const char* SWininitRenameSection = "rename";

struct PendingFileOperation {
  std::string source;  // as stored, "\??\" included
  std::string target;  // '' to delete
};

// The value is anyone's to write, so it is read as untrusted: at most kMaxPendingData bytes
// are taken; a pair with an empty source ends the list; an unended last string counts as
// ended. Text is taken as it is (the registry keeps it in UTF-8).
inline constexpr size_t kMaxPendingData = 1024 * 1024;
std::vector<PendingFileOperation> ParsePendingFileRenameOperations(
    const std::vector<uint8_t>& data);
// The stored form: each string followed by a NUL, then one more NUL.
std::vector<uint8_t> EncodePendingFileRenameOperations(
    const std::vector<PendingFileOperation>& operations);

// MoveFileEx. With MOVEFILE_DELAY_UNTIL_REBOOT the operation is appended to the pending
// operations (newName null or '' deletes `existingName`, file or empty folder), which takes
// the rights to write HKEY_LOCAL_MACHINE, as on Windows; without it the file moves now
// (MOVEFILE_REPLACE_EXISTING deleting an existing file of the new name first). False with
// the error on failure.
bool MoveFileEx(const std::string& existingName, const char* newName, uint32_t flags);

enum : uint32_t { EWX_LOGOFF = 0, EWX_SHUTDOWN = 1, EWX_REBOOT = 2, EWX_FORCE = 4 };

// What a program that requested a restart exits with once it has cleaned up (3010,
// ERROR_SUCCESS_REBOOT_REQUIRED, in the eight bits a host exit code has).
inline constexpr int kRestartExitCode = 3010 & 0xFF;

// The process token's "SeShutdownPrivilege" enabled. The emulated machine grants it to every
// program: always true, with the last error 0.
bool EnableShutdownPrivilege();

// ExitWindowsEx: records the request of a restart (EWX_REBOOT) or shutdown and returns true;
// the program goes on to its own end, as a Windows program does until the session ends.
bool ExitWindowsEx(uint32_t flags, uint32_t reason);
// Whether this program asked for a restart or shutdown.
bool RestartRequested();
// The main blocks end with this: kRestartExitCode after a request, else `exitCode`.
int ProgramExitCode(int exitCode);

// The request, kept with the machine so that each test's machine starts without one.
class SessionEnd : public Service {
 public:
  bool requested = false;
  uint32_t flags = 0;
  static std::unique_ptr<SessionEnd> CreateHost(Platform&) {
    return std::make_unique<SessionEnd>();
  }
};

}  // namespace zt
