/*
 * Makes uniquely named folders and files in the temporary folder and removes folder trees. Both
 * creators build a host path template, let the C library fill in and create the name in one call,
 * pass the host path to NoteCreated, and return its Windows form.
 */
#include "platform/temp_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/errors.h"
#include "platform/folder_names.h"
#include "platform/paths.h"
#include "platform/prefix.h"

namespace zt {
namespace {

// The host template for mkdtemp/mkstemp; '' (with the error) when the prefix is unusable.
std::string Template(const std::string& prefix) {
  // A separator or colon in the prefix could lead the name out of the temporary folder.
  if (prefix.find_first_of("\\/:") != std::string::npos) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return "";
  }
  std::string dir = HostPath(GetTempPath());
  if (dir.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return "";
  }
  return dir + "/" + prefix + "XXXXXX";
}

}  // namespace

std::string GetTempPath() {
  return TempFolderPath();
}

std::string CreateTempDir(const std::string& prefix) {
  std::string name = Template(prefix);
  if (name.empty()) return "";
  // mkdtemp overwrites the six X's in place, so from here `name` is the real path.
  if (!mkdtemp(name.data())) {
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    return "";
  }
  NoteCreated(name);
  return WindowsPath(name);
}

std::string CreateTempFile(const std::string& prefix) {
  std::string name = Template(prefix);
  if (name.empty()) return "";
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    return "";
  }
  // Only the name is handed out; the empty file stays on disk.
  close(fd);
  NoteCreated(name);
  return WindowsPath(name);
}

bool RemoveTempDir(const std::string& dir) {
  std::string host = HostPath(ExcludeTrailingBackslash(dir));
  if (host.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  // remove_all looks at links with symlink_status: a link is unlinked, not entered.
  std::error_code ec;
  // A folder that does not exist sets no error, so removing it twice succeeds.
  std::filesystem::remove_all(host, ec);
  // Runs before the error check because a failed removal may already have deleted part of the
  // tree.
  NoteRemoved(host);
  if (ec) {
    SetLastError(ErrorFromErrno(ec.value()));
    return false;
  }
  return true;
}

}  // namespace zt
