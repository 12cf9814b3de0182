#include "platform/mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>

#include "platform/errors.h"
#include "platform/exception.h"
#include "platform/platform.h"
#include "platform/prefix.h"

namespace zt {
namespace {

// Each open handle holds a shared lock on "<name>.mutex", so the mutex exists exactly while a
// shared lock is held somewhere; the owner holds an exclusive lock on "<name>.owner". The
// test "does anyone else hold it?" takes an exclusive lock for a moment, so every test and
// every join happens under one folder-wide guard lock: without it two programs starting at
// once could both believe they made the mutex.
struct MutexEntry {
  int existFd = -1;
  int ownerFd = -1;
};

std::mutex tableLock;
std::map<uintptr_t, MutexEntry> table;
uintptr_t nextHandle = 4;

const size_t kMaxEncodedName = 200;

// File-name safe form of a mutex name: letters, digits, "_", "-" and "." stay, every other
// byte becomes %XX. With the fixed suffix no name can reach outside the folder.
std::string EncodeName(const std::string& name) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
        c == '-' || c == '.') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

int OpenLockFile(const std::string& path, bool create) {
  int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
  int fd;
  do {
    fd = open(path.c_str(), flags, 0600);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int Flock(int fd, int op) {
  int rc;
  do {
    rc = flock(fd, op);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

class Guard {
 public:
  explicit Guard(const std::string& dir) : fd_(OpenLockFile(dir + "/mutexes.guard", true)) {
    if (fd_ < 0 || Flock(fd_, LOCK_EX) != 0) {
      error_ = errno;
      if (fd_ >= 0) close(fd_);
      fd_ = -1;
    }
  }
  ~Guard() {
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  int error() const { return error_; }

 private:
  int fd_;
  int error_ = 0;
};

HANDLE Fail(uint32_t code) {
  SetLastError(code);
  return nullptr;
}

HANDLE AddHandle(const MutexEntry& entry) {
  uintptr_t id = nextHandle;
  nextHandle += 4;
  table[id] = entry;
  return reinterpret_cast<HANDLE>(id);
}

// Opens a handle of the mutex `name`; with `create` it makes the mutex when no handle of it
// is open anywhere.
HANDLE Join(const std::string& name, bool create, bool initialOwner) {
  if (name.empty()) return Fail(ERROR_INVALID_PARAMETER);
  std::string encoded = EncodeName(name);
  if (encoded.size() > kMaxEncodedName) return Fail(ERROR_INVALID_PARAMETER);
  std::string dir = Machine().runtimeDir;
  try {
    EnsurePrivateDir(dir);
  } catch (const Exception&) {
    return Fail(ERROR_ACCESS_DENIED);
  }
  std::string base = dir + "/" + encoded;

  std::lock_guard<std::mutex> lock(tableLock);
  Guard guard(dir);
  if (!guard.ok()) return Fail(ErrorFromErrno(guard.error()));
  MutexEntry entry;
  entry.existFd = OpenLockFile(base + ".mutex", create);
  if (entry.existFd < 0) {
    if (errno == ENOENT) return Fail(ERROR_FILE_NOT_FOUND);
    return Fail(ErrorFromErrno(errno));
  }
  bool existed = Flock(entry.existFd, LOCK_EX | LOCK_NB) != 0;
  if (existed && errno != EWOULDBLOCK) {
    int err = errno;
    close(entry.existFd);
    return Fail(ErrorFromErrno(err));
  }
  if (!existed && !create) {
    close(entry.existFd);
    return Fail(ERROR_FILE_NOT_FOUND);
  }
  // Under the guard nobody else holds an exclusive lock for long, so the shared one is free.
  if (Flock(entry.existFd, LOCK_SH | LOCK_NB) != 0) {
    int err = errno;
    close(entry.existFd);
    return Fail(ErrorFromErrno(err));
  }
  if (!existed && initialOwner) {
    entry.ownerFd = OpenLockFile(base + ".owner", true);
    if (entry.ownerFd < 0 || Flock(entry.ownerFd, LOCK_EX | LOCK_NB) != 0) {
      int err = errno;
      if (entry.ownerFd >= 0) close(entry.ownerFd);
      close(entry.existFd);
      return Fail(ErrorFromErrno(err));
    }
  }
  HANDLE handle = AddHandle(entry);
  SetLastError(existed && create ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

}  // namespace

HANDLE CreateMutex(bool initialOwner, const std::string& name) {
  return Join(name, true, initialOwner);
}

HANDLE OpenMutex(const std::string& name) {
  return Join(name, false, false);
}

bool ReleaseMutex(HANDLE mutex) {
  std::lock_guard<std::mutex> lock(tableLock);
  auto it = table.find(reinterpret_cast<uintptr_t>(mutex));
  if (it == table.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  if (it->second.ownerFd < 0) {
    SetLastError(ERROR_NOT_OWNER);
    return false;
  }
  close(it->second.ownerFd);
  it->second.ownerFd = -1;
  return true;
}

bool CloseHandle(HANDLE handle) {
  std::lock_guard<std::mutex> lock(tableLock);
  auto it = table.find(reinterpret_cast<uintptr_t>(handle));
  if (it == table.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  if (it->second.ownerFd >= 0) close(it->second.ownerFd);
  close(it->second.existFd);
  table.erase(it);
  return true;
}

}  // namespace zt
