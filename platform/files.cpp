#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/errors.h"
#include "platform/file_usage.h"
#include "platform/folder_names.h"
#include "platform/paths.h"
#include "platform/prefix.h"
#include "platform/rtl.h"

namespace zt {
namespace {

class HostFileFaults : public FileFaults {
 public:
  uint32_t Check(FileOperation, const std::string&) override { return ERROR_SUCCESS; }
};

bool Fail(uint32_t code) {
  SetLastError(code);
  return false;
}

bool Faulted(FileOperation operation, const std::string& path) {
  uint32_t code = PlatformService<FileFaults>().Check(operation, path);
  if (code == ERROR_SUCCESS) return false;
  SetLastError(code);
  return true;
}

// The host path of a Windows path; '' (with ERROR_PATH_NOT_FOUND) for a drive that does not
// exist.
std::string ToHost(const std::string& path) {
  std::string host = HostPath(path);
  if (host.empty()) SetLastError(ERROR_PATH_NOT_FOUND);
  return host;
}

std::string ParentOf(const std::string& host) {
  size_t slash = host.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host.substr(0, slash);
}

bool IsHostDir(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Windows tells a missing file (its folder exists) from a missing folder on the way to it.
uint32_t ErrorFor(int err, const std::string& host) {
  if (err == ENOENT) return IsHostDir(ParentOf(host)) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
  return ErrorFromErrno(err);
}

bool FailErrno(const std::string& host) {
  return Fail(ErrorFor(errno, host));
}

bool IsDriveRoot(const std::string& path) {
  std::string full = ExpandFileName(path);
  return full.size() == 3 && full[1] == ':' && full[2] == '\\';
}

// The host path with links resolved, also for a name that does not exist yet: its deepest
// existing folder is resolved and the rest appended.
std::string Resolve(const std::string& host) {
  char buffer[PATH_MAX];
  if (realpath(host.c_str(), buffer)) return buffer;
  if (host.empty() || host == "/") return host;
  size_t slash = host.find_last_of('/');
  if (slash == std::string::npos) return host;
  std::string parent = Resolve(slash == 0 ? "/" : host.substr(0, slash));
  return (parent == "/" ? "" : parent) + host.substr(slash);
}

// The emulated rights: on the NT family a user who is not an administrator may not change the
// all-users profile, the Windows folder or Program Files. The Windows 95 family has no rights.
bool MayChange(const std::string& host) {
  const PlatformConfig& machine = Machine();
  if (machine.administrator || machine.version.platformId != 2) return true;
  std::string target = Resolve(host);
  const std::string folders[] = {ExtractFileDir(SpecialFolderPath(CSIDL_COMMON_APPDATA)),
                                 SpecialFolderPath(CSIDL_WINDOWS),
                                 SpecialFolderPath(CSIDL_PROGRAM_FILES)};
  for (const std::string& folder : folders) {
    std::string root = Resolve(HostPath(folder));
    if (root.empty()) continue;
    if (target == root || target.rfind(root + "/", 0) == 0) return Fail(ERROR_ACCESS_DENIED);
  }
  return true;
}

std::string RandomSuffix() {
  static const char chars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[8];
  if (getrandom(bytes, sizeof bytes, 0) != sizeof bytes) {
    for (unsigned char& b : bytes)
      b = static_cast<unsigned char>(std::rand());
  }
  std::string suffix;
  for (unsigned char b : bytes)
    suffix += chars[b % (sizeof chars - 1)];
  return suffix;
}

// Creates a new hidden temp file in the folder of `host` (so that a rename over `host` stays on
// one file system); returns its descriptor and name, or -1 with errno.
int CreateTempBeside(const std::string& host, mode_t mode, std::string& tempHost) {
  std::string dir = ParentOf(host);
  std::string base = host.substr(host.find_last_of('/') + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempHost = (dir == "/" ? "" : dir) + "/." + base + "." + RandomSuffix();
    int fd = open(tempHost.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool CopyData(int in, int out) {
  char buffer[65536];
  for (;;) {
    ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    if (!WriteAll(out, std::string_view(buffer, static_cast<size_t>(n)))) return false;
  }
}

void SyncFolder(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Fills a fresh temp file beside `host` by `fill` and renames it over `host`; the temp file is
// removed on every failure, so `host` is either untouched or wholly replaced.
// With keepMode a file that is replaced keeps its permissions; otherwise, and for a new file,
// the file gets `mode` less the umask.
template <class Fill>
bool ReplaceHostFile(const std::string& host, mode_t mode, bool keepMode, bool sync, Fill fill) {
  struct stat old;
  keepMode = keepMode && stat(host.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  std::string tempHost;
  int fd = CreateTempBeside(host, mode, tempHost);
  if (fd < 0) return FailErrno(host);
  bool ok =
      fill(fd) && (!keepMode || fchmod(fd, old.st_mode & 07777) == 0) && (!sync || fsync(fd) == 0);
  int err = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && rename(tempHost.c_str(), host.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    unlink(tempHost.c_str());
    errno = err;
    return FailErrno(host);
  }
  if (sync) SyncFolder(ParentOf(host));
  NoteCreated(host);
  return true;
}

// Fills a file just made exclusively at `host` by `fill`; on failure the file is removed, so
// nothing half written stays under the name.
template <class Fill>
bool FillNewFile(int fd, const std::string& host, Fill fill) {
  bool ok = fill(fd);
  int err = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    unlink(host.c_str());
    return Fail(ErrorFromErrno(err));
  }
  NoteCreated(host);
  return true;
}

// Makes `host` exclusively (a planted link is never followed); -1 with errno otherwise.
int CreateExclusive(const std::string& host, mode_t mode) {
  return open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

// Opens a regular file to copy from; -1 with the error otherwise. `mode` takes its permissions.
int OpenCopySource(const std::string& source, mode_t& mode) {
  int in = open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) {
    FailErrno(source);
    return -1;
  }
  struct stat st;
  if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(in);
    Fail(ERROR_ACCESS_DENIED);
    return -1;
  }
  fcntl(in, F_SETFL, 0);
  mode = st.st_mode & 0777;
  return in;
}

// Replaces `dest` at once by a copy of the open file: written beside it and renamed over it.
// A name that does not exist yet is made and written in place, which costs the folder one new
// entry where a rename costs three changes; a failed copy removes it again.
bool ReplaceWithCopy(int in, mode_t mode, const std::string& dest) {
  auto copy = [in](int out) { return CopyData(in, out); };
  int out = CreateExclusive(dest, mode);
  if (out >= 0) return FillNewFile(out, dest, copy);
  if (errno != EEXIST) return FailErrno(dest);
  if (IsHostDir(dest)) return Fail(ERROR_ACCESS_DENIED);
  return ReplaceHostFile(dest, mode, false, false, copy);
}

// Opens a file for writing, made when it is missing, as the create-always opens do; `flags`
// adds to the open's own (O_TRUNC to empty it at once). A folder of that name and a planted
// link are refused. -1 with the error otherwise.
int OpenToCreate(const std::string& fileName, int flags) {
  if (Faulted(FileOperation::Create, fileName)) return -1;
  std::string host = ToHost(fileName);
  if (host.empty() || !MayChange(host)) return -1;
  // A folder cannot be opened for writing: it is told apart only when the open fails.
  int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | flags, 0666);
  if (fd >= 0) {
    NoteCreated(host);
    return fd;
  }
  SetLastError(IsHostDir(host) ? ERROR_ACCESS_DENIED : ErrorFor(errno, host));
  return -1;
}

}  // namespace

std::unique_ptr<FileFaults> FileFaults::CreateHost(Platform&) {
  return std::make_unique<HostFileFaults>();
}

void InjectedFileFaults::Fail(FileOperation operation, const std::string& path, uint32_t error) {
  faults_.push_back({operation, ExpandFileName(path), error});
}

uint32_t InjectedFileFaults::Check(FileOperation operation, const std::string& path) {
  std::string full = ExpandFileName(path);
  for (const Fault& fault : faults_)
    if (fault.operation == operation && SameText(fault.path, full)) return fault.error;
  return ERROR_SUCCESS;
}

uint32_t GetFileAttributes(const std::string& path) {
  std::string host = ToHost(path);
  if (host.empty()) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  if (stat(host.c_str(), &st) != 0 && lstat(host.c_str(), &st) != 0) {
    SetLastError(ErrorFor(errno, host));
    return INVALID_FILE_ATTRIBUTES;
  }
  uint32_t attr = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (!S_ISDIR(st.st_mode) && !(st.st_mode & S_IWUSR)) attr |= FILE_ATTRIBUTE_READONLY;
  std::string name = host.substr(host.find_last_of('/') + 1);
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") attr |= FILE_ATTRIBUTE_HIDDEN;
  return attr;
}

bool FileExists(const std::string& fileName) {
  uint32_t attr = GetFileAttributes(fileName);
  return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& dir) {
  uint32_t attr = GetFileAttributes(dir);
  return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateDir(const std::string& dir) {
  if (Faulted(FileOperation::CreateDir, dir)) return false;
  std::string host = ToHost(dir);
  if (host.empty() || !MayChange(host)) return false;
  if (mkdir(host.c_str(), 0777) == 0) {
    NoteCreated(host);
    return true;
  }
  if (errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
  return FailErrno(host);
}

bool RemoveDir(const std::string& dir) {
  if (Faulted(FileOperation::RemoveDir, dir)) return false;
  std::string host = ToHost(dir);
  if (host.empty()) return false;
  if (IsDriveRoot(dir)) return Fail(ERROR_ACCESS_DENIED);
  if (!MayChange(host)) return false;
  if (rmdir(host.c_str()) == 0) {
    NoteRemoved(host);
    return true;
  }
  if (errno == ENOTEMPTY || errno == EEXIST) return Fail(ERROR_DIR_NOT_EMPTY);
  return FailErrno(host);
}

bool DeleteFile(const std::string& fileName) {
  if (Faulted(FileOperation::Delete, fileName)) return false;
  std::string host = ToHost(fileName);
  if (host.empty() || !MayChange(host)) return false;
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) return FailErrno(host);
  if (S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  if (unlink(host.c_str()) != 0) return FailErrno(host);
  NoteRemoved(host);
  return true;
}

bool CopyFile(const std::string& from, const std::string& to, bool failIfExists) {
  if (Faulted(FileOperation::Copy, from) || Faulted(FileOperation::Copy, to)) return false;
  std::string source = ToHost(from);
  if (source.empty()) return false;
  std::string dest = ToHost(to);
  if (dest.empty() || !MayChange(dest)) return false;
  mode_t mode = 0;
  int in = OpenCopySource(source, mode);
  if (in < 0) return false;
  bool ok;
  if (failIfExists) {
    int out = CreateExclusive(dest, mode);
    if (out < 0)
      ok = errno == EEXIST ? Fail(ERROR_FILE_EXISTS) : FailErrno(dest);
    else
      ok = FillNewFile(out, dest, [in](int fd) { return CopyData(in, fd); });
  } else {
    ok = ReplaceWithCopy(in, mode, dest);
  }
  close(in);
  return ok;
}

size_t CopyFilesToFolder(const std::string& fromDir, const std::string& toDir,
                         const std::vector<std::string>& names) {
  TFolderNamesScope scope;
  const std::string from = IncludeTrailingBackslash(fromDir);
  const std::string to = IncludeTrailingBackslash(toDir);
  for (size_t i = 0; i < names.size(); ++i)
    if (!CopyFile(from + names[i], to + names[i], false)) return i;
  return names.size();
}

bool MoveFile(const std::string& from, const std::string& to) {
  if (Faulted(FileOperation::Move, from) || Faulted(FileOperation::Move, to)) return false;
  std::string source = ToHost(from);
  if (source.empty()) return false;
  std::string dest = ToHost(to);
  if (dest.empty()) return false;
  if (IsDriveRoot(from) || IsDriveRoot(to)) return Fail(ERROR_ACCESS_DENIED);
  if (!MayChange(source) || !MayChange(dest)) return false;
  struct stat st;
  if (lstat(source.c_str(), &st) != 0) return FailErrno(source);
  if (dest == source) {
    // The names differ at most in case (the lookup found the existing one): rename to the new
    // spelling, as Windows allows.
    dest = ParentOf(source) + "/" + ExtractFileName(ExcludeTrailingBackslash(to));
    if (dest == source) return true;
  }
  auto moved = [&] {
    NoteRemoved(source);
    NoteCreated(dest);
    return true;
  };
  if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, dest.c_str(), RENAME_NOREPLACE) == 0)
    return moved();
  if (errno == EINVAL || errno == ENOSYS) {
    // A host file system without no-replace renames.
    struct stat existing;
    if (lstat(dest.c_str(), &existing) == 0) return Fail(ERROR_ALREADY_EXISTS);
    if (rename(source.c_str(), dest.c_str()) == 0) return moved();
  }
  if (errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
  if (errno == EXDEV) {
    if (!S_ISREG(st.st_mode)) return Fail(ERROR_NOT_SAME_DEVICE);
    if (!CopyFile(from, to, true)) return false;
    if (unlink(source.c_str()) != 0) return FailErrno(source);
    return moved();
  }
  return FailErrno(dest);
}

std::string GetShortPathName(const std::string& path) {
  return path;
}

std::string GetSystemDirectory() {
  return SpecialFolderPath(CSIDL_SYSTEM);
}

bool WriteFileAtomic(const std::string& fileName, std::string_view contents) {
  if (Faulted(FileOperation::Write, fileName)) return false;
  std::string host = ToHost(fileName);
  if (host.empty() || !MayChange(host)) return false;
  if (IsHostDir(host)) return Fail(ERROR_ACCESS_DENIED);
  return ReplaceHostFile(host, 0666, true, true,
                         [contents](int fd) { return WriteAll(fd, contents); });
}

bool ReadFileBytes(const std::string& fileName, size_t maxSize, std::string& contents) {
  contents.clear();
  std::string host = ToHost(fileName);
  if (host.empty()) return false;
  // Not blocking on a pipe planted where a file was expected.
  int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return FailErrno(host);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return Fail(ERROR_ACCESS_DENIED);
  }
  if (static_cast<uint64_t>(st.st_size) > maxSize) {
    close(fd);
    return Fail(ERROR_FILE_TOO_LARGE);
  }
  std::string data;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      close(fd);
      return Fail(ErrorFromErrno(err));
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (data.size() + static_cast<size_t>(n) > maxSize) {
      close(fd);
      return Fail(ERROR_FILE_TOO_LARGE);
    }
    data.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  contents = std::move(data);
  return true;
}

FileHandle::FileHandle(FileHandle&& other) noexcept
    : fd_(other.fd_),
      deletePath_(std::move(other.deletePath_)),
      faultPath_(std::move(other.faultPath_)),
      dev_(other.dev_),
      ino_(other.ino_) {
  other.fd_ = -1;
  other.deletePath_.clear();
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    deletePath_ = std::move(other.deletePath_);
    faultPath_ = std::move(other.faultPath_);
    dev_ = other.dev_;
    ino_ = other.ino_;
    other.fd_ = -1;
    other.deletePath_.clear();
  }
  return *this;
}

FileHandle::~FileHandle() {
  Close();
}

bool FileHandle::Write(std::string_view data) {
  if (fd_ < 0) return Fail(ERROR_INVALID_HANDLE);
  if (!faultPath_.empty() && Faulted(FileOperation::Write, faultPath_)) return false;
  if (!WriteAll(fd_, data)) return Fail(ErrorFromErrno(errno));
  return true;
}

void FileHandle::Close() {
  if (fd_ < 0) return;
  if (!deletePath_.empty()) {
    // Only the file this handle made: another one put in its place stays.
    struct stat st;
    if (lstat(deletePath_.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_ &&
        unlink(deletePath_.c_str()) == 0)
      NoteRemoved(deletePath_);
    deletePath_.clear();
  }
  close(fd_);
  fd_ = -1;
}

FileHandle CreateNewFile(const std::string& fileName, bool deleteOnClose) {
  FileHandle handle;
  if (Faulted(FileOperation::Create, fileName)) return handle;
  std::string host = ToHost(fileName);
  if (host.empty() || !MayChange(host)) return handle;
  int fd = open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : ErrorFor(errno, host));
    return handle;
  }
  NoteCreated(host);
  handle.fd_ = fd;
  if (deleteOnClose) {
    struct stat st;
    if (fstat(fd, &st) == 0) {
      handle.deletePath_ = host;
      handle.dev_ = st.st_dev;
      handle.ino_ = st.st_ino;
    }
  }
  return handle;
}

FileHandle CreateFileForWriting(const std::string& fileName) {
  FileHandle handle;
  int fd = OpenToCreate(fileName, O_TRUNC);
  if (fd < 0) return handle;
  handle.fd_ = fd;
  handle.faultPath_ = fileName;
  return handle;
}

FileHandle CreateFileUnshared(const std::string& fileName) {
  FileHandle handle;
  int fd = OpenToCreate(fileName, 0);
  if (fd < 0) return handle;
  // The lock comes before the truncation: a second writer must not empty the first one's file.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    SetLastError(errno == EWOULDBLOCK ? ERROR_SHARING_VIOLATION : ErrorFromErrno(errno));
    close(fd);
    return handle;
  }
  if (ftruncate(fd, 0) != 0) {
    SetLastError(ErrorFromErrno(errno));
    close(fd);
    return handle;
  }
  handle.fd_ = fd;
  handle.faultPath_ = fileName;
  return handle;
}

FileHandle OpenFileExclusive(const std::string& fileName) {
  FileHandle handle;
  std::string host = ToHost(fileName);
  if (host.empty()) return handle;
  // Asked before this process opens the file itself, which would count as a user.
  if (IsFileInUse(fileName)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return handle;
  }
  if (!MayChange(host)) return handle;
  int fd = open(host.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const bool refused = errno == EACCES || errno == EPERM || errno == EROFS;
    SetLastError(refused ? ERROR_ACCESS_DENIED : ErrorFor(errno, host));
    return handle;
  }
  handle.fd_ = fd;
  return handle;
}

}  // namespace zt
