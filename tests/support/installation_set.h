#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "tests/support/package_archive_writer.h"
#include "tests/support/package_writer.h"

namespace zt::test {

// An installation set of the product in a folder of the emulated machine, as the setup
// installs from it: the licence page, "ztredist.inf" and the application files it lists with
// copy location 1, with a readme, add-ins and packages on request. Write() puts it there.
class InstallationSetWriter {
 public:
  explicit InstallationSetWriter(std::string folder = "C:\\Set\\");

  // The folder, with its trailing backslash, and the set's program in it.
  const std::string& Folder() const { return folder_; }
  std::string ProgramPath() const { return folder_ + "ztshell.exe"; }

  // The version resource of the set's "zentyp32.dll".
  InstallationSetWriter& Version(uint32_t ms, uint32_t ls);
  InstallationSetWriter& Readme(const std::string& fileName, const std::string& text);
  // One of the test add-ins: "one" agrees to be registered and registers, "zero" refuses
  // both, "none" has no exports.
  InstallationSetWriter& Addin(const std::string& description, const std::string& fileName,
                               const std::string& variant);
  InstallationSetWriter& Package(const std::string& description, const std::string& fileName,
                                 const PackageArchiveWriter& package);
  // A listed file left out of the folder.
  InstallationSetWriter& Without(const std::string& fileName);

  // The description as written; tests may add raw lines before Write.
  PackageInfWriter inf;
  // A description text of its own in place of inf's (another layout).
  InstallationSetWriter& Description(const std::string& text);

  void Write() const;

  // The application files every set holds.
  static const std::set<std::string>& ApplicationFiles();

 private:
  std::string folder_;
  uint32_t ms_ = 0x00060000;
  uint32_t ls_ = 0x00000001;
  std::map<std::string, std::string> files_;  // besides the application files
  std::set<std::string> without_;
  std::optional<std::string> description_;
};

}  // namespace zt::test
