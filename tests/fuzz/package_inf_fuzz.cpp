// The package description reader on arbitrary text, in both layouts, and the writer on every
// description the reader took: what it writes must read again. The input and the rewrite are
// files in a private folder made once per process and removed at exit; nothing else is written.
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/package_info.h"
#include "core/ztp_inf_file.h"
#include "platform/paths.h"
#include "platform/platform.h"

namespace {

class Sandbox {
 public:
  Sandbox() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/package_inf_fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    zt::PlatformConfig config;
    config.prefixDir = root_ + "/prefix";
    config.runtimeDir = root_ + "/run";
    config.userName = "fuzz";
    mkdir(config.prefixDir.c_str(), 0700);
    mkdir(config.runtimeDir.c_str(), 0700);
    zt::Platform::Install(std::make_unique<zt::Platform>(std::move(config)));
    input_ = root_ + "/ztp.inf";
    inputPath_ = zt::WindowsPath(input_);
    outputPath_ = zt::WindowsPath(root_ + "/saved.inf");
  }
  ~Sandbox() {
    nftw(
        root_.c_str(),
        [](const char* path, const struct stat*, int, struct FTW*) { return remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
  }

  const std::string& Input(const uint8_t* data, size_t size) {
    int fd = open(input_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) std::abort();
    for (size_t done = 0; done < size;) {
      ssize_t n = write(fd, data + done, size - done);
      if (n <= 0) std::abort();
      done += static_cast<size_t>(n);
    }
    close(fd);
    return inputPath_;
  }
  const std::string& Output() const { return outputPath_; }

 private:
  std::string root_;
  std::string input_;
  std::string inputPath_;
  std::string outputPath_;
};

Sandbox& Box() {
  static Sandbox box;
  return box;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Sandbox& box = Box();
  const std::string& input = box.Input(data, size);

  try {
    zt::TZTRedistInfFile redist;
    redist.FileName = input;
    redist.LoadIni();
  } catch (const zt::Exception&) {
  }

  zt::TZTPInfFile package;
  package.FileName = input;
  try {
    package.LoadIni();
  } catch (const zt::Exception&) {
    // Refusing the input is the reader's answer; only a crash, a hang or a leak is a fault.
    return 0;
  }

  package.FileName = box.Output();
  try {
    package.SaveIni();
  } catch (const zt::EPackageInfo&) {
    return 0;  // a name or value that no description can carry
  }
  zt::TZTPInfFile again;
  again.FileName = box.Output();
  try {
    again.LoadIni();
  } catch (const zt::Exception&) {
    __builtin_trap();  // the writer wrote something its reader refuses
  }
  if (again.Options().Buttons().Count() < 3) __builtin_trap();
  return 0;
}
