#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zt::test {

// INI text in sections, kept in the order of their first line; Build() gives it with CR LF.
// Line() adds a raw line, for texts the helpers of the writers below do not make.
class IniTextWriter {
 public:
  IniTextWriter& Line(const std::string& section, const std::string& line);
  std::string Build() const;

 protected:
  // The lines of a section, which is added (empty) when new.
  std::vector<std::string>& Section(const std::string& section);

 private:
  std::vector<std::pair<std::string, std::vector<std::string>>> sections_;
};

// One [Button-n] section of a 6.0 description.
struct PackageButtonFields {
  std::string type = "install";  // as written: "install", "cancel", "about", "custom", ...
  std::string caption = "&Install";
  std::string url;
  int left = 0;
  int top = 0;
  std::string standardImage, hoverImage, downImage;  // written when not empty
};

// Builds "ztp.inf" texts in the 6.0 layout, line by line as the product writes them. [Package]
// "Version" is "6.0" unless Version() changes it; [Buttons] "Count" follows the buttons added
// unless ButtonCount() sets it.
class PackageInfWriter : public IniTextWriter {
 public:
  PackageInfWriter();
  PackageInfWriter& Line(const std::string& section, const std::string& line) {
    IniTextWriter::Line(section, line);
    return *this;
  }
  PackageInfWriter& Version(const std::string& version);
  PackageInfWriter& Package(const std::string& key, const std::string& value);
  PackageInfWriter& Button(const PackageButtonFields& button);
  PackageInfWriter& ButtonCount(int count);
  PackageInfWriter& StartMenu(const std::string& path, bool create, bool addUninstallEntry);
  // name="prog","params"
  PackageInfWriter& StartMenuEntry(const std::string& name, const std::string& prog,
                                   const std::string& params);
  // name="description","url"
  PackageInfWriter& Info(const std::string& name, const std::string& description,
                         const std::string& url);
  // n="description","fileName",copyLocation, with n counting from 0
  PackageInfWriter& File(const std::string& description, const std::string& fileName,
                         int copyLocation = 0);
  std::string Build() const;

 private:
  std::string version_ = "6.0";
  int buttonCount_ = -1;
  int buttons_ = 0;
  int files_ = 0;
};

// Builds "ztp.inf" texts in the 5.0 layout.
class LegacyPackageInfWriter : public IniTextWriter {
 public:
  LegacyPackageInfWriter& Line(const std::string& section, const std::string& line) {
    IniTextWriter::Line(section, line);
    return *this;
  }
  // [InstallFiles] and [Fonts]: fileName=description
  LegacyPackageInfWriter& InstallFile(const std::string& fileName, const std::string& description);
  LegacyPackageInfWriter& Font(const std::string& fileName, const std::string& description);
  // [PackageInfo] name="description" or name="description","url" (no URL when url is empty)
  LegacyPackageInfWriter& PackageInfo(const std::string& name, const std::string& description,
                                      const std::string& url = "");
  // [StartMenu] prog=value, the caption being the value's second field
  LegacyPackageInfWriter& StartMenu(const std::string& prog, const std::string& value);
  // [Install] key=value
  LegacyPackageInfWriter& Install(const std::string& key, const std::string& value);
};

}  // namespace zt::test
