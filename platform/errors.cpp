/*
 * Keeps a Windows-style last-error code on a POSIX host and translates between the error forms.
 * ErrorFromErrno turns an errno into a Windows code, and SysErrorMessage turns such a code into
 * English text. Neither touches the stored code; a caller passes it on through SetLastError.
 */
#include "platform/errors.h"

#include <cerrno>

namespace zt {
namespace {
// One per thread, as on Windows, so a failure in one thread cannot overwrite the code another is
// about to read.
thread_local uint32_t lastError = ERROR_SUCCESS;
}

uint32_t GetLastError() {
  return lastError;
}
void SetLastError(uint32_t code) {
  lastError = code;
}

// Several errno values share a code, so the way back is not unique: EACCES, EPERM and EISDIR all
// give ERROR_ACCESS_DENIED.
uint32_t ErrorFromErrno(int err) {
  switch (err) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case ENOEXEC:
      return ERROR_BAD_FORMAT;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case EBUSY:
    case ETXTBSY:
      return ERROR_SHARING_VIOLATION;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    // An errno without a case, such as EINVAL, ends here, so an unlisted failure is still not
    // reported as success.
    default:
      return ERROR_INVALID_PARAMETER;
  }
}

std::string SysErrorMessage(uint32_t code) {
  switch (code) {
    case ERROR_SUCCESS:
      return "The operation completed successfully.";
    case ERROR_FILE_NOT_FOUND:
      return "The system cannot find the file specified.";
    case ERROR_PATH_NOT_FOUND:
      return "The system cannot find the path specified.";
    case ERROR_ACCESS_DENIED:
      return "Access is denied.";
    case ERROR_INVALID_HANDLE:
      return "The handle is invalid.";
    case ERROR_NOT_ENOUGH_MEMORY:
      return "Not enough storage is available to process this command.";
    case ERROR_BAD_FORMAT:
      return "An attempt was made to load a program with an incorrect format.";
    case ERROR_NOT_SAME_DEVICE:
      return "The system cannot move the file to a different disk drive.";
    case ERROR_NO_MORE_FILES:
      return "There are no more files.";
    case ERROR_WRITE_PROTECT:
      return "The media is write protected.";
    case ERROR_SHARING_VIOLATION:
      return "The process cannot access the file because it is being used by another process.";
    case ERROR_FILE_EXISTS:
      return "The file exists.";
    case ERROR_INVALID_PARAMETER:
      return "The parameter is incorrect.";
    case ERROR_DIR_NOT_EMPTY:
      return "The directory is not empty.";
    case ERROR_ALREADY_EXISTS:
      return "Cannot create a file when that file already exists.";
    case ERROR_FILE_TOO_LARGE:
      return "The file size exceeds the limit allowed and cannot be saved.";
    case ERROR_NOT_OWNER:
      return "Attempt to release mutex not owned by caller.";
    case ERROR_NO_ASSOCIATION:
      return "No application is associated with the specified file for this operation.";
    case ERROR_INVALID_WINDOW_HANDLE:
      return "Invalid window handle.";
    default:
      // The number is written in decimal: code 9999, which has no case, gives "Unknown error
      // 9999."
      return "Unknown error " + std::to_string(code) + ".";
  }
}

}  // namespace zt
