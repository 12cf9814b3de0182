#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace zt::test {

// Installs a fresh emulated machine for the life of a test: a prefix in a new temporary
// folder, its own runtime folder, a private in-memory registry, Windows XP and administrator
// rights, no display. The machine that was current before comes back on destruction.
class ScopedPlatform {
 public:
  ScopedPlatform();
  explicit ScopedPlatform(PlatformConfig config);  // config.prefixDir etc. are filled in when empty
  ~ScopedPlatform();
  ScopedPlatform(const ScopedPlatform&) = delete;
  ScopedPlatform& operator=(const ScopedPlatform&) = delete;

  Platform& operator*() { return *current_; }
  Platform* operator->() { return current_; }
  // The temporary folder that holds the prefix and the runtime folder.
  const std::string& Root() const { return root_; }
  // A host path inside the temporary folder but outside the prefix.
  std::string Scratch(const std::string& name) const { return root_ + "/scratch/" + name; }

 private:
  std::string root_;
  Platform* current_ = nullptr;
  std::unique_ptr<Platform> previous_;
};

// Removes a host folder tree; used for temporary folders of tests.
void RemoveTree(const std::string& hostDir);
// Writes `bytes` to a host file, creating its folders.
void WriteHostFile(const std::string& hostPath, const std::string& bytes);
std::string ReadHostFile(const std::string& hostPath);

}  // namespace zt::test
