#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/package_writer.h"
#include "tests/support/zip_writer.h"

namespace zt::test {

// A package archive as the product's tools make it: its "ztp.inf" first, then its files, each
// listed in [Files] unless added unlisted. The description is listed as a file of its own
// unless ListDescription(false).
class PackageArchiveWriter {
 public:
  PackageInfWriter inf;

  PackageArchiveWriter& Add(const std::string& fileName, const std::string& bytes,
                            bool listed = true);
  PackageArchiveWriter& ListDescription(bool listed);
  // The archive; folder (with "/") puts every entry below it, as Info-ZIP's "zip -r" does.
  ZipWriter Zip(const std::string& folder = "") const;
  void WriteTo(const std::string& hostPath) const;
  // The files as a folder, for other tools to pack.
  void WriteFolder(const std::string& hostDir) const;

 private:
  std::string Description() const;

  std::vector<std::pair<std::string, std::string>> files_;
  bool listDescription_ = true;
};

}  // namespace zt::test
