#include "platform/file_usage.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/paths.h"

namespace zt {
namespace {

bool IsNumber(const char* s) {
  if (!*s) return false;
  for (; *s; ++s)
    if (*s < '0' || *s > '9') return false;
  return true;
}

bool HoldsOpen(const std::string& procDir, const struct stat& target) {
  std::string fdDir = procDir + "/fd";
  DIR* dir = opendir(fdDir.c_str());
  if (!dir) return false;
  bool found = false;
  while (dirent* d = readdir(dir)) {
    if (!IsNumber(d->d_name)) continue;
    struct stat st;
    // stat follows the descriptor's link to the open file itself, even one renamed since.
    if (stat((fdDir + "/" + d->d_name).c_str(), &st) == 0 && st.st_dev == target.st_dev &&
        st.st_ino == target.st_ino) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

// A mapping names its file by device and inode, and by path; on layered file systems the
// device shown can be the lower layer's, so the path counts too.
bool HasMapped(const std::string& procDir, const struct stat& target, const std::string& real) {
  FILE* maps = std::fopen((procDir + "/maps").c_str(), "re");
  if (!maps) return false;
  bool found = false;
  char* line = nullptr;
  size_t capacity = 0;
  while (!found && getline(&line, &capacity, maps) > 0) {
    unsigned major = 0, minor = 0;
    unsigned long long inode = 0;
    int pathStart = 0;
    if (std::sscanf(line, "%*s %*s %*s %x:%x %llu %n", &major, &minor, &inode, &pathStart) < 3)
      continue;
    if (inode == 0) continue;
    if (major == ::major(target.st_dev) && minor == ::minor(target.st_dev) &&
        inode == target.st_ino) {
      found = true;
      break;
    }
    std::string path = pathStart > 0 ? line + pathStart : "";
    while (!path.empty() && (path.back() == '\n' || path.back() == ' '))
      path.pop_back();
    if (!real.empty() && path == real) found = true;
  }
  free(line);
  std::fclose(maps);
  return found;
}

}  // namespace

bool IsFileInUse(const std::string& fileName) {
  std::string host = HostPath(fileName);
  struct stat target;
  if (host.empty() || stat(host.c_str(), &target) != 0 || S_ISDIR(target.st_mode)) return false;
  char buffer[PATH_MAX];
  std::string real = realpath(host.c_str(), buffer) ? buffer : "";
  DIR* proc = opendir("/proc");
  if (!proc) return false;
  bool inUse = false;
  uid_t uid = getuid();
  while (!inUse) {
    dirent* d = readdir(proc);
    if (!d) break;
    if (!IsNumber(d->d_name)) continue;
    std::string procDir = std::string("/proc/") + d->d_name;
    struct stat st;
    if (stat(procDir.c_str(), &st) != 0 || st.st_uid != uid) continue;
    inUse = HoldsOpen(procDir, target) || HasMapped(procDir, target, real);
  }
  closedir(proc);
  return inUse;
}

}  // namespace zt
