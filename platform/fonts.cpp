/*
 * Keeps a list of font files by canonical path and leaves the real loading to the virtual Load and
 * Unload. Add lists a path only after Load has counted at least one font, and Remove unloads only
 * what is listed. The free functions pass their calls to the process-wide service, and
 * AddFontResource also sets the last error.
 */
#include "platform/fonts.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/rtl.h"

namespace zt {
namespace {

// Without a display the machine draws no text: a regular file counts as one font.
class HostFontResources : public FontResources {
 protected:
  // A missing path or a folder gives 0, which keeps it off the list.
  int Load(const std::string& hostPath) override {
    struct stat st;
    return stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
  }
  void Unload(const std::string&) override {}
};

// The entry of `list` that names the canonical path `path`, or the end.
std::vector<std::string>::const_iterator FindPath(const std::vector<std::string>& list,
                                                  const std::string& path) {
  return std::find_if(list.begin(), list.end(),
                      [&](const std::string& added) { return SameText(added, path); });
}

}  // namespace

int FontResources::Add(const std::string& fileName) {
  const std::string path = CanonicalPath(fileName);
  const int count = Load(HostPath(path));
  // Load runs again for a file already listed and its count is returned, but the path is listed
  // once, so one Remove drops it however often it was added.
  if (count > 0 && FindPath(added_, path) == added_.end()) added_.push_back(path);
  return count;
}

bool FontResources::Remove(const std::string& fileName) {
  const std::string path = CanonicalPath(fileName);
  auto it = FindPath(added_, path);
  if (it == added_.end()) return false;
  // Unload gets the spelling stored by Add, and must come before the erase, which destroys the
  // string `it` refers to.
  Unload(HostPath(*it));
  added_.erase(it);
  return true;
}

bool FontResources::Holds(const std::string& fileName) const {
  return FindPath(added_, CanonicalPath(fileName)) != added_.end();
}

std::unique_ptr<FontResources> FontResources::CreateHost(Platform&) {
  return std::make_unique<HostFontResources>();
}

int AddFontResource(const std::string& fileName) {
  const int count = PlatformService<FontResources>().Add(fileName);
  if (count == 0) SetLastError(FileExists(fileName) ? ERROR_BAD_FORMAT : ERROR_FILE_NOT_FOUND);
  return count;
}

bool RemoveFontResource(const std::string& fileName) {
  return PlatformService<FontResources>().Remove(fileName);
}

}  // namespace zt
