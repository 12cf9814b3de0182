#include "platform/machine_start.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/exception.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/platform.h"
#include "platform/prefix.h"
#include "platform/reboot.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"

namespace zt {

namespace {

constexpr const char* kNtPrefix = "\\??\\";

// The lock this program holds while it runs; it goes with the Platform.
class MachineLock : public Service {
 public:
  ~MachineLock() override {
    if (fd >= 0) close(fd);
  }
  int fd = -1;
  static std::unique_ptr<MachineLock> CreateHost(Platform&) {
    return std::make_unique<MachineLock>();
  }
};

// A start runs as the system, whoever's program it is; the user's rights come back after.
class SystemRights {
 public:
  SystemRights() : saved_(Platform::Current().Config().administrator) {
    Platform::Current().MutableConfig().administrator = true;
  }
  ~SystemRights() { Platform::Current().MutableConfig().administrator = saved_; }
  SystemRights(const SystemRights&) = delete;
  SystemRights& operator=(const SystemRights&) = delete;

 private:
  bool saved_;
};

void DeleteNow(const std::string& path) {
  // A link goes as a file; a folder only when empty.
  if (!DeleteFile(path) && DirectoryExists(path)) RemoveDir(path);
}

void Rename(const std::string& from, const std::string& to, bool replace) {
  if (replace && FileExists(to)) DeleteFile(to);
  MoveFile(from, to);
}

// "\??\C:\x" gives C:\x; anything else is no path of this machine.
bool StripNtPrefix(const std::string& text, std::string& path) {
  if (text.size() <= 4 || text.compare(0, 4, kNtPrefix) != 0) return false;
  path = text.substr(4);
  return true;
}

void CarryOutNtOperations() {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  reg.SetLazyWrite(false);
  if (!reg.OpenKey(SRegKey_SessionManager, false)) return;
  uint32_t type = 0;
  std::vector<uint8_t> data;
  if (!reg.ReadRaw(SRegValue_PendingFileRenameOperations, type, data)) return;
  if (type == REG_MULTI_SZ) {
    for (const PendingFileOperation& op : ParsePendingFileRenameOperations(data)) {
      std::string source;
      if (!StripNtPrefix(op.source, source)) continue;
      if (op.target.empty()) {
        DeleteNow(source);
        continue;
      }
      const bool replace = op.target[0] == '!';
      std::string target;
      if (StripNtPrefix(replace ? op.target.substr(1) : op.target, target))
        Rename(source, target, replace);
    }
  }
  reg.DeleteValue(SRegValue_PendingFileRenameOperations);
  reg.CloseKey();
}

void CarryOutWin9xOperations() {
  const std::string windows = SpecialFolderPath(CSIDL_WINDOWS);
  const std::string ini = windows + "\\" + SWininitIni;
  if (!FileExists(ini)) return;
  std::string bytes;
  IniDocument doc;
  if (ReadFileBytes(ini, IniDocument::kMaxFileSize, bytes) && doc.Parse(bytes)) {
    for (const std::string& line : doc.SectionLines(SWininitRenameSection)) {
      size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string target = Trim(line.substr(0, eq));
      const std::string source = Trim(line.substr(eq + 1));
      if (source.empty()) continue;
      if (SameText(target, "NUL"))
        DeleteNow(source);
      else if (!target.empty())
        Rename(source, target, true);
    }
  }
  // As the system does: the file is kept as wininit.bak, so it is not carried out again.
  const std::string bak = windows + "\\wininit.bak";
  if (FileExists(bak)) DeleteFile(bak);
  if (!MoveFile(ini, bak)) DeleteFile(ini);
}

}  // namespace

void CarryOutPendingOperations() {
  SystemRights rights;
  if (Machine().version.platformId == 1)
    CarryOutWin9xOperations();
  else if (Machine().version.platformId == 2)
    CarryOutNtOperations();
}

void StartEmulatedMachine() {
  MachineLock& lock = PlatformService<MachineLock>();
  if (lock.fd >= 0) return;
  const std::string dir = Machine().runtimeDir;
  EnsurePrivateDir(dir);
  const std::string path = dir + "/machine.lock";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    throw Exception(Format("Cannot open %s: %s", {path, std::string(std::strerror(errno))}));
  auto fail = [&](const char* what) {
    int err = errno;
    close(fd);
    throw Exception(
        Format("Cannot %s %s: %s", {std::string(what), path, std::string(std::strerror(err))}));
  };
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    // No other program of the prefix runs: this is the machine's start.
    try {
      CarryOutPendingOperations();
    } catch (...) {
      close(fd);
      throw;
    }
    // Others wait in their shared lock until the start is done.
    if (flock(fd, LOCK_SH) != 0) fail("lock");
  } else if (errno == EWOULDBLOCK) {
    int rc;
    while ((rc = flock(fd, LOCK_SH)) != 0 && errno == EINTR) {
    }
    if (rc != 0) fail("lock");
  } else {
    fail("lock");
  }
  lock.fd = fd;
}

}  // namespace zt
