// ztreg: reads and seeds the emulated machine's registry as REGEDIT4 text.
//   ztreg export [KEY]   the key and its subkeys (everything when none is given), to stdout
//   ztreg import FILE    the keys and values of FILE, in one transaction
// The prefix is the one ZENTYP_PREFIX names (or the default). ztreg works on the store as the
// machine's owner: the emulated user rights do not apply to it.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/platform.h"
#include "platform/prefix.h"
#include "platform/registry/regedit4.h"
#include "platform/registry/store.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: ztreg export [KEY]\n       ztreg import FILE\n");
  return 2;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw zt::Exception("cannot open " + path);
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_size) > zt::kMaxRegEdit4Bytes)
    throw zt::Exception(path + " is too large");
  std::string text;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<size_t>(in.gcount()));
    if (text.size() > zt::kMaxRegEdit4Bytes) throw zt::Exception(path + " is too large");
  }
  if (in.bad()) throw zt::Exception("cannot read " + path);
  return text;
}

// For tests of an interrupted import only: the process kills itself before step N.
long KillAfterSteps() {
  const char* value = std::getenv("ZTREG_TEST_KILL_AFTER");
  return value && *value ? std::strtol(value, nullptr, 10) : -1;
}

int Export(int argc, char** argv) {
  if (argc > 3) return Usage();
  zt::EnsurePrefix();
  zt::RegistryStore& store = zt::PlatformService<zt::RegistryStore>();
  std::string text;
  if (argc == 2) {
    text = zt::ExportRegEdit4(store);
  } else {
    zt::HKEY root;
    std::vector<std::string> path;
    if (!zt::ParseRegKeyName(argv[2], root, path)) {
      std::fprintf(stderr, "ztreg: not a registry key: %s\n", argv[2]);
      return 1;
    }
    text = zt::ExportRegEdit4(store, root, path);
  }
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "ztreg: cannot write the output\n");
    return 1;
  }
  return 0;
}

int Import(int argc, char** argv) {
  if (argc != 3) return Usage();
  std::string file = argv[2];
  std::vector<zt::RegEdit4Op> ops;
  try {
    ops = zt::ParseRegEdit4(ReadFile(file));
  } catch (const zt::Exception& e) {
    std::fprintf(stderr, "ztreg: %s: %s\n", file.c_str(), e.what());
    return 1;
  }
  zt::EnsurePrefix();
  long killAfter = KillAfterSteps();
  try {
    zt::ApplyRegEdit4(zt::PlatformService<zt::RegistryStore>(), ops, [killAfter](size_t step) {
      if (killAfter >= 0 && static_cast<long>(step) == killAfter) kill(getpid(), SIGKILL);
    });
  } catch (const zt::Exception& e) {
    std::fprintf(stderr, "ztreg: %s: %s\n", file.c_str(), e.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string command = argv[1];
  try {
    if (command == "export") return Export(argc, argv);
    if (command == "import") return Import(argc, argv);
  } catch (const zt::Exception& e) {
    std::fprintf(stderr, "ztreg: %s\n", e.what());
    return 1;
  }
  return Usage();
}
