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
  int Load(const std::string& hostPath) override {
    struct stat st;
    return stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
  }
  void Unload(const std::string&) override {}
};

}  // namespace

int FontResources::Add(const std::string& fileName) {
  const std::string path = CanonicalPath(fileName);
  const int count = Load(HostPath(path));
  if (count > 0 && !Holds(path)) added_.push_back(path);
  return count;
}

bool FontResources::Remove(const std::string& fileName) {
  const std::string path = CanonicalPath(fileName);
  auto it = std::find_if(added_.begin(), added_.end(),
                         [&](const std::string& added) { return SameText(added, path); });
  if (it == added_.end()) return false;
  Unload(HostPath(*it));
  added_.erase(it);
  return true;
}

bool FontResources::Holds(const std::string& fileName) const {
  const std::string path = CanonicalPath(fileName);
  return std::any_of(added_.begin(), added_.end(),
                     [&](const std::string& added) { return SameText(added, path); });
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
