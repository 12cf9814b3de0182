#include "platform/file_usage.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <climits>
#include <cstdlib>

#include "platform/paths.h"
#include "platform/proc_entries.h"

namespace zt {
namespace {

bool HoldsOpen(const std::string& procDir, const struct stat& target) {
  bool found = false;
  ForEachDescriptor(procDir, [&](const std::string& link) {
    struct stat st;
    // stat follows the descriptor's link to the open file itself, even one renamed since.
    found =
        stat(link.c_str(), &st) == 0 && st.st_dev == target.st_dev && st.st_ino == target.st_ino;
    return !found;
  });
  return found;
}

// A mapping names its file by device and inode, and by path; on layered file systems the
// device shown can be the lower layer's, so the path counts too.
bool HasMapped(const std::string& procDir, const struct stat& target, const std::string& real) {
  bool found = false;
  ForEachMapping(procDir, [&](const ProcMapping& mapping) {
    found = (mapping.major == ::major(target.st_dev) && mapping.minor == ::minor(target.st_dev) &&
             mapping.inode == target.st_ino) ||
            (!real.empty() && mapping.path == real);
    return !found;
  });
  return found;
}

}  // namespace

bool IsFileInUse(const std::string& fileName) {
  std::string host = HostPath(fileName);
  struct stat target;
  if (host.empty() || stat(host.c_str(), &target) != 0 || S_ISDIR(target.st_mode)) return false;
  char buffer[PATH_MAX];
  std::string real = realpath(host.c_str(), buffer) ? buffer : "";
  bool inUse = false;
  ForEachUserProcess([&](uint32_t, const std::string& procDir) {
    inUse = HoldsOpen(procDir, target) || HasMapped(procDir, target, real);
    return !inUse;
  });
  return inUse;
}

}  // namespace zt
