#pragma once

// A private emulated machine for fuzz targets whose reader takes a file name.
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace zt::fuzz {

// Removes a host folder tree without following links.
inline void RemoveTree(const std::string& root) {
  nftw(
      root.c_str(),
      [](const char* path, const struct stat*, int, struct FTW*) { return remove(path); }, 16,
      FTW_DEPTH | FTW_PHYS);
}

// Makes the machine on first call (a prefix in a new temporary folder, removed again when the
// process ends) and returns the host folder that holds it.
inline const std::string& MachineRoot(const char* name) {
  struct Folder {
    std::string path;
    ~Folder() { RemoveTree(path); }
  };
  static const Folder root{[name] {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/zt-" + name + "-fuzz-XXXXXX";
    if (!mkdtemp(dir.data())) abort();
    PlatformConfig config;
    config.prefixDir = dir;
    config.runtimeDir = dir;
    config.userName = "fuzz";
    Platform::Install(std::make_unique<Platform>(config));
    return dir;
  }()};
  return root.path;
}

// Writes one input as the whole file.
inline void WriteInput(const std::string& hostPath, const uint8_t* data, size_t size) {
  int fd = open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) abort();
  for (size_t done = 0; done < size;) {
    ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) abort();
    done += static_cast<size_t>(n);
  }
  close(fd);
}

}  // namespace zt::fuzz
