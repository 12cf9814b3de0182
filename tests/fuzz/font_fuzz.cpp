// The font reader on arbitrary bytes: it loads or raises its own exception.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/ttinfo.h"
#include "platform/paths.h"
#include "platform/platform.h"

namespace {

// The reader takes a file name, so each input goes to one file of a private machine.
std::string FontFile() {
  static const std::string name = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string root = std::string(tmp && *tmp ? tmp : "/tmp") + "/zt-font-fuzz-XXXXXX";
    if (!mkdtemp(root.data())) abort();
    zt::PlatformConfig config;
    config.prefixDir = root;
    config.runtimeDir = root;
    config.userName = "fuzz";
    zt::Platform::Install(std::make_unique<zt::Platform>(config));
    return root + "/font.ttf";
  }();
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& host = FontFile();
  int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) abort();
  for (size_t done = 0; done < size;) {
    ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) abort();
    done += static_cast<size_t>(n);
  }
  close(fd);
  try {
    zt::TTTInfo info(zt::WindowsPath(host), zt::ttiNames | zt::ttiCMap);
    if (const zt::TFastBits* coverage = info.Coverage())
      if (coverage->Count() > coverage->Capacity()) abort();
  } catch (const zt::Exception&) {
  }
  return 0;
}
