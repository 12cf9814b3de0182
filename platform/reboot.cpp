/*
 * Schedules file moves and deletions for the next restart and remembers that a restart was asked
 * for. A delayed MoveFileEx reads the list from the registry value, appends one operation and
 * writes the whole list back, with the parser and the encoder as the two halves of that round
 * trip. A request made through ExitWindowsEx is only a flag in the SessionEnd service, which
 * ProgramExitCode later turns into the exit code.
 */
#include "platform/reboot.h"

#include <algorithm>

#include "platform/errors.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry/registry.h"

namespace zt {

namespace {

constexpr const char* kNtPrefix = "\\??\\";

}  // namespace

std::vector<PendingFileOperation> ParsePendingFileRenameOperations(
    const std::vector<uint8_t>& data) {
  const size_t size = std::min(data.size(), kMaxPendingData);
  // Strings are split first and paired afterwards: "a", "", "b", "c", "" gives the deletion of a
  // and the move of b to c, and the fifth string, an empty source, ends the list.
  std::vector<std::string> strings;
  size_t start = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] != 0) continue;
    strings.emplace_back(reinterpret_cast<const char*>(data.data()) + start, i - start);
    start = i + 1;
  }
  if (start < size)
    strings.emplace_back(reinterpret_cast<const char*>(data.data()) + start, size - start);

  std::vector<PendingFileOperation> operations;
  for (size_t i = 0; i < strings.size(); i += 2) {
    if (strings[i].empty()) break;
    // A last source with no string after it gets an empty target, which is the form of a deletion.
    operations.push_back({strings[i], i + 1 < strings.size() ? strings[i + 1] : ""});
  }
  return operations;
}

std::vector<uint8_t> EncodePendingFileRenameOperations(
    const std::vector<PendingFileOperation>& operations) {
  std::vector<uint8_t> data;
  for (const PendingFileOperation& op : operations) {
    data.insert(data.end(), op.source.begin(), op.source.end());
    data.push_back(0);
    data.insert(data.end(), op.target.begin(), op.target.end());
    data.push_back(0);
  }
  // This extra NUL reads back as an empty source, which ends the list; with no operations it is
  // the only byte.
  data.push_back(0);
  return data;
}

bool MoveFileEx(const std::string& existingName, const char* newName, uint32_t flags) {
  const bool hasNewName = newName && *newName;
  if (existingName.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!(flags & MOVEFILE_DELAY_UNTIL_REBOOT)) {
    if (!hasNewName) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    // The old file is deleted first, and if that fails the move is not tried.
    if ((flags & MOVEFILE_REPLACE_EXISTING) && FileExists(newName) && !DeleteFile(newName))
      return false;
    return MoveFile(existingName, newName);
  }

  PendingFileOperation op;
  op.source = kNtPrefix + ExpandFileName(existingName);
  // An empty target stays empty, without the prefix, because that is what marks a deletion.
  if (hasNewName)
    op.target = std::string((flags & MOVEFILE_REPLACE_EXISTING) ? "!" : "") + kNtPrefix +
                ExpandFileName(newName);
  try {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    reg.SetLazyWrite(false);
    if (!reg.OpenKey(SRegKey_SessionManager, true)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return false;
    }
    std::vector<PendingFileOperation> operations;
    uint32_t type = 0;
    std::vector<uint8_t> data;
    // A missing value or one of another type counts as an empty list, and the write below then
    // replaces it.
    if (reg.ReadRaw(SRegValue_PendingFileRenameOperations, type, data) && type == REG_MULTI_SZ)
      operations = ParsePendingFileRenameOperations(data);
    operations.push_back(op);
    std::vector<uint8_t> encoded = EncodePendingFileRenameOperations(operations);
    // More than a start reads would lose the newest operations.
    if (encoded.size() > kMaxPendingData) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return false;
    }
    reg.WriteRaw(SRegValue_PendingFileRenameOperations, REG_MULTI_SZ, encoded);
    reg.CloseKey();
  } catch (const Exception&) {
    // A registry exception reaches the caller as a plain access error, never as an exception.
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  SetLastError(ERROR_SUCCESS);
  return true;
}

bool EnableShutdownPrivilege() {
  SetLastError(ERROR_SUCCESS);
  return true;
}

bool ExitWindowsEx(uint32_t flags, uint32_t /*reason*/) {
  SessionEnd& end = PlatformService<SessionEnd>();
  end.requested = true;
  end.flags = flags;
  SetLastError(ERROR_SUCCESS);
  return true;
}

bool RestartRequested() {
  return PlatformService<SessionEnd>().requested;
}

int ProgramExitCode(int exitCode) {
  // A request outweighs the program's own code: 3010 & 0xFF is 194, returned even when `exitCode`
  // reports a failure.
  return RestartRequested() ? kRestartExitCode : exitCode;
}

}  // namespace zt
