/*
 * Collects the contents of an installation set and writes them to a folder in one go. The setters
 * fill two things side by side: `inf`, which lists the files, and `files_`, which holds their
 * bytes by name. Nothing reaches the folder before Write(), so setters may come in any order ahead
 * of it.
 */
#include "tests/support/installation_set.h"

#include "platform/paths.h"
#include "platform/pe_writer.h"
#include "tests/support/scoped_platform.h"

namespace zt::test {

InstallationSetWriter::InstallationSetWriter(std::string folder) : folder_(std::move(folder)) {
  for (const std::string& name : ApplicationFiles())
    inf.File(name, name, 1);
}

const std::set<std::string>& InstallationSetWriter::ApplicationFiles() {
  static const std::set<std::string> files{"ztshell.exe", "zentyp.exe",   "zentyp32.dll",
                                           "zentyp.chm",  "zlicence.htm", "ztuninst.bin"};
  return files;
}

InstallationSetWriter& InstallationSetWriter::Version(uint32_t ms, uint32_t ls) {
  ms_ = ms;
  ls_ = ls;
  return *this;
}

InstallationSetWriter& InstallationSetWriter::Readme(const std::string& fileName,
                                                     const std::string& text) {
  inf.File("Readme", fileName).Package("ReadMeFile", fileName);
  files_[fileName] = text;
  return *this;
}

InstallationSetWriter& InstallationSetWriter::Addin(const std::string& description,
                                                    const std::string& fileName,
                                                    const std::string& variant) {
  inf.File(description, fileName);
  // The add-in is read from the test data now, not in Write().
  files_[fileName] = ReadHostFile(std::string(ZT_TEST_ADDIN_DIR) + "/addin_" + variant + ".zta");
  return *this;
}

InstallationSetWriter& InstallationSetWriter::Package(const std::string& description,
                                                      const std::string& fileName,
                                                      const PackageArchiveWriter& package) {
  inf.File(description, fileName);
  // The archive is built at this point, so later changes to `package` do not reach the set.
  files_[fileName] = package.Zip().Build();
  return *this;
}

InstallationSetWriter& InstallationSetWriter::Without(const std::string& fileName) {
  // Only the file is held back; its entry in `inf` stays, so the description names a file that is
  // not there.
  without_.insert(fileName);
  return *this;
}

InstallationSetWriter& InstallationSetWriter::Description(const std::string& text) {
  description_ = text;
  return *this;
}

void InstallationSetWriter::Write() const {
  const auto put = [this](const std::string& name, const std::string& bytes) {
    // Every file passes through here, so Without() works on "ztredist.inf" as well.
    if (!without_.count(name)) WriteHostFile(HostPath(folder_ + name), bytes);
  };
  // Placeholder contents for all application files come first; the library and the licence page
  // are then put again under the same names with real contents.
  for (const std::string& name : ApplicationFiles())
    put(name, "the set's " + name);
  put("zentyp32.dll", WritePeWithVersion(ms_, ls_));
  put("zlicence.htm",
      "<html><body><p>The licence. <a href=\"https://example.invalid/terms\">Terms</a></p>"
      "</body></html>");
  for (const auto& [name, bytes] : files_)
    put(name, bytes);
  // A text given to Description() wins even when empty, and the entries in `inf` are then unused.
  put("ztredist.inf", description_ ? *description_ : inf.Build());
}

}  // namespace zt::test
