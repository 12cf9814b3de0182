#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/fonts.h"

namespace zt::test {

// A fonts service for tests: records every font file the program adds or removes (as host
// paths) and loads each as one font, except the files it is told to refuse.
class FontRecorder : public FontResources {
 public:
  std::vector<std::string> loaded;
  std::vector<std::string> unloaded;
  std::set<std::string> refuse;  // host paths that hold no font the process can load

 protected:
  int Load(const std::string& hostPath) override {
    if (refuse.count(hostPath)) return 0;
    loaded.push_back(hostPath);
    return 1;
  }
  void Unload(const std::string& hostPath) override { unloaded.push_back(hostPath); }
};

// Puts a new FontRecorder into the current Platform and returns it.
FontRecorder& InstallFontRecorder();

}  // namespace zt::test
