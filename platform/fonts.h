#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zt {

// The fonts this process has added to the machine's font list. The host service only keeps
// the list; the Qt one (platform/qt) also makes each font usable by the process's windows.
// Files are told apart by their canonical path, without regard to case.
class FontResources : public Service {
 public:
  // Adds a font file; the number of fonts it added, 0 when it is missing or no font.
  int Add(const std::string& fileName);
  // Removes a font this process added; false when it never did.
  bool Remove(const std::string& fileName);
  bool Holds(const std::string& fileName) const;

  static std::unique_ptr<FontResources> CreateHost(Platform&);

 protected:
  // Makes the font at `hostPath` usable: the number of fonts in it (0: not a font).
  virtual int Load(const std::string& hostPath) = 0;
  virtual void Unload(const std::string& hostPath) = 0;

 private:
  std::vector<std::string> added_;  // canonical Windows paths
};

// Win32 AddFontResource: the number of fonts the file added, or 0 with the last error:
// ERROR_FILE_NOT_FOUND when it is missing, ERROR_BAD_FORMAT when it holds no font the process
// can load.
int AddFontResource(const std::string& fileName);
// Win32 RemoveFontResource: false when this process never added the file.
bool RemoveFontResource(const std::string& fileName);

}  // namespace zt
