#pragma once

#include <optional>
#include <string>

#include "core/ztp_inf_file.h"

namespace zt::test {

// A package description made in code, with its files unpacked into a fresh temporary folder
// of the machine, as the installers and the viewer hand it to the windows.
struct UnpackedPackage {
  UnpackedPackage();
  // Adds a file to [Files] and writes its bytes into the folder, unless there are none.
  TPackageSubFile* File(const std::string& name, const std::optional<std::string>& bytes,
                        const std::string& description = "");

  std::string dir;  // with its trailing backslash
  TZTPInfFile package;
};

}  // namespace zt::test
