#include "tests/support/package_archive_writer.h"

namespace zt::test {

PackageArchiveWriter& PackageArchiveWriter::Add(const std::string& fileName,
                                                const std::string& bytes, bool listed) {
  files_.emplace_back(fileName, bytes);
  if (listed) inf.File(fileName, fileName);
  return *this;
}

PackageArchiveWriter& PackageArchiveWriter::ListDescription(bool listed) {
  listDescription_ = listed;
  return *this;
}

ZipWriter PackageArchiveWriter::Zip(const std::string& folder) const {
  PackageInfWriter text = inf;
  if (listDescription_) text.File("Package information", "ztp.inf");
  ZipWriter zip;
  if (!folder.empty()) zip.Folder(folder);
  zip.Deflated(folder + "ztp.inf", text.Build());
  for (const auto& [name, bytes] : files_)
    zip.Deflated(folder + name, bytes);
  return zip;
}

void PackageArchiveWriter::WriteTo(const std::string& hostPath) const {
  Zip().WriteTo(hostPath);
}

}  // namespace zt::test
