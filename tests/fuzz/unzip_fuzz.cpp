// The zip component on arbitrary archives: it reads and extracts into a scratch folder, and
// whatever it writes is a regular file directly in that folder, no more than it listed.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/paths.h"
#include "platform/unzip.h"
#include "tests/fuzz/fuzz_machine.h"

namespace {

// Empties the folder and returns how many regular files it held; anything else is a fault.
int EmptyFolder(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) abort();
  int files = 0;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string path = dir + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 07777) != 0600)
      abort();
    if (unlink(path.c_str()) != 0) abort();
    ++files;
  }
  closedir(d);
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string archive = zt::fuzz::MachineRoot("unzip") + "/in.zip";
  static const std::string dest = zt::fuzz::MachineRoot("unzip") + "/dest";
  zt::fuzz::WriteInput(archive, data, size);
  mkdir(dest.c_str(), 0700);

  zt::TVCLUnZip unzip;
  unzip.ZipName = zt::WindowsPath(archive);
  unzip.DestDir = zt::WindowsPath(dest);
  unzip.DoAll = true;
  int written = 0;
  try {
    unzip.ReadArchiveDirectory();
    written = unzip.ExtractAll();
  } catch (const zt::EUnZip&) {
  }
  int files = EmptyFolder(dest);
  if (written > unzip.EntryCount() || files > written) abort();
  return 0;
}
