/*
 * Gives each test its own temporary folder and a Platform built on it, which stays current until
 * the object is destroyed. Platforms are stacked through previous_, so nested objects must go in
 * the reverse order of their creation.
 */
#include "tests/support/scoped_platform.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/prefix.h"

namespace zt::test {
namespace {

std::string MakeTempRoot() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zt-test-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern then holds the real folder name.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

void MakeDirs(const std::string& dir) {
  // For "/a/b" this makes "/a", then "/a/b". Results are ignored because parents often exist
  // already.
  for (size_t i = 1; i <= dir.size(); ++i)
    if (i == dir.size() || dir[i] == '/') mkdir(dir.substr(0, i).c_str(), 0700);
}

}  // namespace

ScopedPlatform::ScopedPlatform() : ScopedPlatform(PlatformConfig{}) {}

ScopedPlatform::ScopedPlatform(PlatformConfig config) : root_(MakeTempRoot()) {
  if (config.prefixDir.empty()) config.prefixDir = root_ + "/prefix";
  if (config.runtimeDir.empty()) config.runtimeDir = root_ + "/run";
  if (config.userName.empty()) config.userName = "tester";
  if (config.programPath.empty())
    config.programPath = "Z:" + std::string(ZT_PRODUCT_DIR) + "/ztshell.exe";
  // Applies to a caller's path too: "Z:/dir/ztshell.exe" becomes "Z:\dir\ztshell.exe". It must
  // precede the move of config.
  for (char& c : config.programPath)
    if (c == '/') c = '\\';
  MakeDirs(config.prefixDir);
  MakeDirs(root_ + "/scratch");
  auto platform = std::make_unique<Platform>(std::move(config));
  current_ = platform.get();
  previous_ = Platform::Install(std::move(platform));
  EnsurePrefix();
}

ScopedPlatform::~ScopedPlatform() {
  Platform::Install(std::move(previous_));
  RemoveTree(root_);
}

// Contents go before their folder, as remove fails on a folder that is not empty. Symbolic links
// are removed themselves and not followed.
void RemoveTree(const std::string& hostDir) {
  nftw(
      hostDir.c_str(),
      [](const char* path, const struct stat*, int, struct FTW*) { return remove(path); }, 16,
      FTW_DEPTH | FTW_PHYS);
}

void WriteHostFile(const std::string& hostPath, const std::string& bytes) {
  size_t slash = hostPath.find_last_of('/');
  if (slash != std::string::npos && slash > 0) MakeDirs(hostPath.substr(0, slash));
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + hostPath);
}

// A file that cannot be opened gives an empty string, just like an empty file.
std::string ReadHostFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace zt::test
