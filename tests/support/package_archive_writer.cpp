/*
 * Gathers a package's files and its description, then writes them as a zip archive or as loose
 * files. Both forms take "ztp.inf" from Description(), so they hold the same content.
 */
#include "tests/support/package_archive_writer.h"

#include "tests/support/scoped_platform.h"

namespace zt::test {

PackageArchiveWriter& PackageArchiveWriter::Add(const std::string& fileName,
                                                const std::string& bytes, bool listed) {
  files_.emplace_back(fileName, bytes);
  // An unlisted file is still packed, but the description does not mention it.
  if (listed) inf.File(fileName, fileName);
  return *this;
}

PackageArchiveWriter& PackageArchiveWriter::ListDescription(bool listed) {
  listDescription_ = listed;
  return *this;
}

std::string PackageArchiveWriter::Description() const {
  // Works on a copy, so repeated calls do not add the "ztp.inf" entry to `inf` again.
  PackageInfWriter text = inf;
  if (listDescription_) text.File("Package information", "ztp.inf");
  return text.Build();
}

ZipWriter PackageArchiveWriter::Zip(const std::string& folder) const {
  ZipWriter zip;
  // The folder is joined straight to the names, so it must bring its own trailing separator.
  if (!folder.empty()) zip.Folder(folder);
  zip.Deflated(folder + "ztp.inf", Description());
  for (const auto& [name, bytes] : files_)
    zip.Deflated(folder + name, bytes);
  return zip;
}

void PackageArchiveWriter::WriteTo(const std::string& hostPath) const {
  Zip().WriteTo(hostPath);
}

void PackageArchiveWriter::WriteFolder(const std::string& hostDir) const {
  WriteHostFile(hostDir + "/ztp.inf", Description());
  for (const auto& [name, bytes] : files_)
    WriteHostFile(hostDir + "/" + name, bytes);
}

}  // namespace zt::test
