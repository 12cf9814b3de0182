/*
 * Creates a fresh temporary folder and a package description located in it, so a test can list
 * files and put their bytes on disk.
 */
#include "tests/support/unpacked_package.h"

#include <memory>

#include "platform/paths.h"
#include "platform/temp_files.h"
#include "tests/support/scoped_platform.h"

namespace zt::test {

UnpackedPackage::UnpackedPackage() : dir(IncludeTrailingBackslash(CreateTempDir("ztp"))) {
  package.FileName = dir + "ztp.inf";
}

TPackageSubFile* UnpackedPackage::File(const std::string& name,
                                       const std::optional<std::string>& bytes,
                                       const std::string& description) {
  auto file = std::make_unique<TPackageSubFile>(&package);
  file->SetFileName(name);
  file->SetDescription(description.empty() ? name : description);
  // Without bytes the entry is listed but nothing is written, which gives a missing file.
  if (bytes) WriteHostFile(HostPath(dir + name), *bytes);
  return package.Files().Add(std::move(file));
}

}  // namespace zt::test
