#pragma once

#include <cstdint>
#include <string>

namespace zt {

// SHGetFileInfo asks for the type name only.
inline constexpr unsigned SHGFI_TYPENAME = 0x400;

struct SHFILEINFO {
  std::string szTypeName;
};

// The shell's information on a file of a Windows path; only SHGFI_TYPENAME is served. The
// type name is the one the machine's file associations give the extension (the default value
// of its class under HKEY_CLASSES_ROOT), else the description of the file's type in the
// host's type database; a file of no known type (application/octet-stream) has ''. Non-zero
// on success; 0 when the file does not exist or another flag is asked for.
uintptr_t SHGetFileInfo(const std::string& path, uint32_t fileAttributes, SHFILEINFO& info,
                        unsigned flags);

}  // namespace zt
