#include "platform/windows.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/errors.h"
#include "platform/exception.h"
#include "platform/platform.h"
#include "platform/prefix.h"
#include "platform/registry/registry.h"

namespace zt {
namespace {

// Wire form of one message, all numbers little-endian:
//   "ZTM1", u32 msg (0 when a name follows), u64 wParam, u64 lParam, u8 name length, name.
// A registered message travels by name because ids are private to each process.
const char kMagic[4] = {'Z', 'T', 'M', '1'};
const size_t kHeaderSize = 25;
const size_t kMaxName = 255;
const size_t kMaxDatagram = kHeaderSize + kMaxName;
const int kMaxPerDispatch = 64;

std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

// Window class names and titles compare without regard to case, so the socket name is made
// from the lower-cased text. A hash keeps the name short enough for a socket address and
// free of anything a file name could misread.
std::string Hash(const std::string& text) {
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : Lower(text)) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (int shift = 60; shift >= 0; shift -= 4)
    out += digits[(hash >> shift) & 15];
  return out;
}

const char kSuffix[] = ".win";

bool IsWindowFileName(const std::string& name) {
  size_t n = sizeof(kSuffix) - 1;
  return name.size() > n && name.compare(name.size() - n, n, kSuffix) == 0;
}

bool MakeAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.data(), path.size());
  return true;
}

// Only sockets of this user count: the folder is private, and this also refuses anything
// else that might have been put there.
bool IsOwnSocket(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == geteuid();
}

enum class Liveness { kLive, kStale, kUnknown };

// A socket whose owner has gone refuses connections.
Liveness Probe(const std::string& path) {
  sockaddr_un addr;
  if (!IsOwnSocket(path) || !MakeAddress(path, addr)) return Liveness::kUnknown;
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Liveness::kUnknown;
  int rc = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  int err = errno;
  close(fd);
  if (rc == 0) return Liveness::kLive;
  return err == ECONNREFUSED ? Liveness::kStale : Liveness::kUnknown;
}

std::vector<std::string> WindowFiles(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (IsWindowFileName(name) && name.compare(0, prefix.size(), prefix) == 0)
      names.push_back(name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

struct MessageNames {
  std::mutex lock;
  std::vector<std::string> names;  // index = id - kFirstRegisteredMessage
  std::map<std::string, UINT> byLowerName;
};
MessageNames& Messages() {
  static MessageNames messages;
  return messages;
}

// Found windows: HWND is 1 + the index of the socket path, so the same window always gets
// the same handle in this process.
struct FoundWindows {
  std::mutex lock;
  std::vector<std::string> paths;
  std::map<std::string, size_t> byPath;
};
FoundWindows& Found() {
  static FoundWindows found;
  return found;
}

HWND HandleFor(const std::string& path) {
  FoundWindows& found = Found();
  std::lock_guard<std::mutex> lock(found.lock);
  auto it = found.byPath.find(path);
  if (it == found.byPath.end()) {
    found.paths.push_back(path);
    it = found.byPath.emplace(path, found.paths.size()).first;
  }
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(it->second));
}

std::string PathFor(HWND window) {
  FoundWindows& found = Found();
  std::lock_guard<std::mutex> lock(found.lock);
  uintptr_t index = reinterpret_cast<uintptr_t>(window);
  if (index == 0 || index > found.paths.size()) return "";
  return found.paths[index - 1];
}

HWND FindByPrefix(const std::string& prefix) {
  const std::string& dir = Machine().runtimeDir;
  try {
    EnsurePrivateDir(dir);
  } catch (const Exception&) {
    return nullptr;
  }
  for (const std::string& name : WindowFiles(dir, prefix)) {
    std::string path = dir + "/" + name;
    if (Probe(path) == Liveness::kLive) return HandleFor(path);
  }
  return nullptr;
}

void PutLE(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint64_t GetLE(const unsigned char* p, int bytes) {
  uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i)
    value = (value << 8) | p[i];
  return value;
}

std::atomic<unsigned> windowSequence{0};

}  // namespace

UINT RegisterWindowMessage(const std::string& name) {
  if (name.empty() || name.size() > kMaxName || name.find('\0') != std::string::npos) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  MessageNames& messages = Messages();
  std::lock_guard<std::mutex> lock(messages.lock);
  std::string key = Lower(name);
  auto it = messages.byLowerName.find(key);
  if (it != messages.byLowerName.end()) return it->second;
  if (messages.names.size() > 0xFFFF - kFirstRegisteredMessage) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  UINT id = kFirstRegisteredMessage + static_cast<UINT>(messages.names.size());
  messages.names.push_back(name);
  messages.byLowerName.emplace(key, id);
  return id;
}

std::string RegisteredMessageName(UINT msg) {
  MessageNames& messages = Messages();
  std::lock_guard<std::mutex> lock(messages.lock);
  if (msg < kFirstRegisteredMessage || msg - kFirstRegisteredMessage >= messages.names.size())
    return "";
  return messages.names[msg - kFirstRegisteredMessage];
}

HWND FindWindow(const std::string& className, const std::string& title) {
  return FindByPrefix(Hash(className) + "-" + Hash(title) + "-");
}

HWND FindWindow(const std::string& className, std::nullptr_t) {
  return FindByPrefix(Hash(className) + "-");
}

namespace {

// Sends one datagram to the window socket at `path`; false (with GetLastError()) when the
// window is gone or its queue is full.
bool SendDatagram(const std::string& path, const std::string& datagram) {
  sockaddr_un addr;
  if (!IsOwnSocket(path) || !MakeAddress(path, addr)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    SetLastError(ErrorFromErrno(errno));
    return false;
  }
  ssize_t sent;
  do {
    sent = sendto(fd, datagram.data(), datagram.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                  reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  } while (sent < 0 && errno == EINTR);
  int err = errno;
  close(fd);
  if (sent == static_cast<ssize_t>(datagram.size())) return true;
  if (sent < 0 && (err == ECONNREFUSED || err == ENOENT))
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  else if (sent < 0 && (err == EAGAIN || err == ENOBUFS))
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  else
    SetLastError(ErrorFromErrno(err));
  return false;
}

// Every live window of this user on the machine gets the message; one that has gone or
// whose queue is full is skipped, as Windows skips a hung window.
bool Broadcast(const std::string& datagram) {
  const std::string& dir = Machine().runtimeDir;
  try {
    EnsurePrivateDir(dir);
  } catch (const Exception&) {
    return true;
  }
  for (const std::string& name : WindowFiles(dir, ""))
    SendDatagram(dir + "/" + name, datagram);
  return true;
}

}  // namespace

bool PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::string path;
  if (window != HWND_BROADCAST) {
    path = PathFor(window);
    if (path.empty()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return false;
    }
  }
  std::string name;
  if (msg >= kFirstRegisteredMessage) {
    name = RegisteredMessageName(msg);
    if (name.empty()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
  }
  // The receiver may read the registry at once: what the open group wrote must be there.
  InterruptRegistryGroups();
  std::string datagram(kMagic, sizeof kMagic);
  PutLE(datagram, name.empty() ? msg : 0, 4);
  PutLE(datagram, wParam, 8);
  PutLE(datagram, static_cast<uint64_t>(lParam), 8);
  PutLE(datagram, name.size(), 1);
  datagram += name;
  return window == HWND_BROADCAST ? Broadcast(datagram) : SendDatagram(path, datagram);
}

MessageWindow::MessageWindow(std::string className, std::string title, Handler handler)
    : className_(std::move(className)), title_(std::move(title)), handler_(std::move(handler)) {
  const std::string& dir = Machine().runtimeDir;
  EnsurePrivateDir(dir);
  // Windows of programs that ended without cleaning up would otherwise pile up.
  for (const std::string& name : WindowFiles(dir, ""))
    if (Probe(dir + "/" + name) == Liveness::kStale) unlink((dir + "/" + name).c_str());

  path_ = dir + "/" + Hash(className_) + "-" + Hash(title_) + "-" + std::to_string(getpid()) + "-" +
          std::to_string(windowSequence++) + kSuffix;
  sockaddr_un addr;
  if (!MakeAddress(path_, addr))
    throw Exception("The runtime folder " + dir + " is too long a path for a window socket");
  fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0) throw Exception(std::string("Cannot create a window socket: ") + strerror(errno));
  int on = 1;
  // The kernel then tells us who sent each message, so that other users are refused.
  bool bound = setsockopt(fd_, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) == 0 &&
               bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  int err = errno;
  if (!bound && err == EADDRINUSE && Probe(path_) == Liveness::kStale) {
    // Left by an ended program that had our process id: take its place.
    unlink(path_.c_str());
    bound = bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    err = errno;
  }
  if (!bound) {
    close(fd_);
    throw Exception("Cannot create the window socket " + path_ + ": " + strerror(err));
  }
}

MessageWindow::~MessageWindow() {
  unlink(path_.c_str());
  close(fd_);
}

void MessageWindow::Dispatch() {
  for (int i = 0; i < kMaxPerDispatch; ++i) {
    unsigned char data[kMaxDatagram + 1];
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    iovec iov{data, sizeof data};
    msghdr header{};
    header.msg_iov = &iov;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    ssize_t size = recvmsg(fd_, &header, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    if (size < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (header.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) continue;
    bool fromThisUser = false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
      if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS &&
          c->cmsg_len == CMSG_LEN(sizeof(ucred))) {
        ucred sender;
        std::memcpy(&sender, CMSG_DATA(c), sizeof sender);
        fromThisUser = sender.uid == geteuid();
      }
    }
    if (!fromThisUser) continue;

    size_t n = static_cast<size_t>(size);
    if (n < kHeaderSize || std::memcmp(data, kMagic, sizeof kMagic) != 0) continue;
    UINT msg = static_cast<UINT>(GetLE(data + 4, 4));
    WPARAM wParam = GetLE(data + 8, 8);
    LPARAM lParam = static_cast<LPARAM>(GetLE(data + 16, 8));
    size_t nameLength = data[24];
    if (n != kHeaderSize + nameLength) continue;
    if (nameLength > 0) {
      if (msg != 0) continue;
      std::string name(reinterpret_cast<const char*>(data + kHeaderSize), nameLength);
      msg = RegisterWindowMessage(name);
      if (msg == 0) continue;
    } else if (msg >= kFirstRegisteredMessage) {
      continue;
    }
    handler_(msg, wParam, lParam);
  }
}

}  // namespace zt
