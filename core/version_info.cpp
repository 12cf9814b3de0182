#include "core/version_info.h"

#include "buildinfo.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/pe_version.h"

namespace zt {

namespace {

// The program's own version, fixed when the module is initialised. On this platform it comes
// from the build rather than from a resource of the running image.
const uint32_t OwnVersionMS = uint32_t{ZT_VERSION_MAJOR} << 16 | uint32_t{ZT_VERSION_MINOR};
const uint32_t OwnVersionLS = uint32_t{ZT_VERSION_RELEASE} << 16 | uint32_t{ZT_VERSION_BUILD};

}  // namespace

std::string FormatFileVersion(uint32_t ms, uint32_t ls) {
  return std::to_string(ms >> 16) + "." + std::to_string(ms & 0xFFFF) + "." +
         std::to_string(ls >> 16) + "." + std::to_string(ls & 0xFFFF);
}

std::string GetVersionString() {
  return FormatFileVersion(OwnVersionMS, OwnVersionLS);
}

std::string GetCopyright() {
  return "Copyright \u00A9 2004-2026 Quenderwick. All rights reserved.";
}

bool GetFileVersion(const std::string& fileName, uint32_t& ms, uint32_t& ls) {
  try {
    std::string bytes;
    if (!ReadFileBytes(fileName, kMaxPeFileSize, bytes)) return false;
    std::optional<std::pair<uint32_t, uint32_t>> version = ReadPeFileVersion(bytes);
    if (!version) return false;
    ms = version->first;
    ls = version->second;
    return true;
  } catch (...) {
    // Callers treat a file they cannot ask as one without version information.
    return false;
  }
}

std::string GetFileVersionString(const std::string& fileName) {
  uint32_t ms = 0, ls = 0;
  return GetFileVersion(fileName, ms, ls) ? FormatFileVersion(ms, ls) : "";
}

}  // namespace zt
