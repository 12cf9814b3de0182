/*
 * Collects INI lines under named sections in memory and joins them into one text at the end. The
 * helpers that add content format their arguments into lines and hand them through Line to
 * Section, so the first use of a section fixes its place in the text. The 6.0 writer also keeps
 * running numbers for buttons and files and adds its version and button count at build time.
 * Values are neither checked nor escaped; a quote inside one reaches the text as given.
 */
#include "tests/support/package_writer.h"

namespace zt::test {
namespace {

std::string Quoted(const std::string& a, const std::string& b) {
  return "\"" + a + "\",\"" + b + "\"";
}

}  // namespace

// Names are compared exactly, case included. The reference points into sections_, so adding
// another section can reallocate that vector and leave it dangling; finish with it before the next
// call that may add one.
std::vector<std::string>& IniTextWriter::Section(const std::string& section) {
  for (auto& [name, lines] : sections_)
    if (name == section) return lines;
  sections_.push_back({section, {}});
  return sections_.back().second;
}

IniTextWriter& IniTextWriter::Line(const std::string& section, const std::string& line) {
  Section(section).push_back(line);
  return *this;
}

// A section without lines still gets its header and the blank line after it.
std::string IniTextWriter::Build() const {
  std::string text;
  for (const auto& [name, lines] : sections_) {
    text += "[" + name + "]\r\n";
    for (const std::string& line : lines)
      text += line + "\r\n";
    text += "\r\n";
  }
  return text;
}

PackageInfWriter::PackageInfWriter() {
  // In the product's order; "Version" and "Count" are put in front by Build.
  Section("Package");
  Section("Buttons");
}

PackageInfWriter& PackageInfWriter::Version(const std::string& version) {
  version_ = version;
  return *this;
}

PackageInfWriter& PackageInfWriter::Package(const std::string& key, const std::string& value) {
  Line("Package", key + "=" + value);
  return *this;
}

// Numbers start at 0 in call order: two calls write Button-0 and Button-1 and leave buttons_ at 2,
// which Build then uses for Count.
PackageInfWriter& PackageInfWriter::Button(const PackageButtonFields& b) {
  std::string section = "Button-" + std::to_string(buttons_++);
  Line(section, "ButtonType=" + b.type);
  Line(section, "Caption=" + b.caption);
  Line(section, "URL=" + b.url);
  Line(section, "Left=" + std::to_string(b.left));
  Line(section, "Top=" + std::to_string(b.top));
  if (!b.standardImage.empty()) Line(section, "StandardImage=" + b.standardImage);
  if (!b.hoverImage.empty()) Line(section, "HoverImage=" + b.hoverImage);
  if (!b.downImage.empty()) Line(section, "DownImage=" + b.downImage);
  return *this;
}

// Zero is a real override and gives "Count=0" even with buttons present; a negative count goes
// back to the number added.
PackageInfWriter& PackageInfWriter::ButtonCount(int count) {
  buttonCount_ = count;
  return *this;
}

PackageInfWriter& PackageInfWriter::StartMenu(const std::string& path, bool create,
                                              bool addUninstallEntry) {
  Line("StartMenu", "Path=" + path);
  Line("StartMenu", std::string("Create=") + (create ? "1" : "0"));
  Line("StartMenu", std::string("AddUninstallEntry=") + (addUninstallEntry ? "1" : "0"));
  return *this;
}

PackageInfWriter& PackageInfWriter::StartMenuEntry(const std::string& name, const std::string& prog,
                                                   const std::string& params) {
  Line("StartMenuEntries", name + "=" + Quoted(prog, params));
  return *this;
}

PackageInfWriter& PackageInfWriter::Info(const std::string& name, const std::string& description,
                                         const std::string& url) {
  Line("Info", name + "=" + Quoted(description, url));
  return *this;
}

// A first call with "Readme", "readme.txt" and no location writes 0="Readme","readme.txt",0. Raw
// lines added through Line do not advance the number.
PackageInfWriter& PackageInfWriter::File(const std::string& description,
                                         const std::string& fileName, int copyLocation) {
  Line("Files", std::to_string(files_++) + "=" + Quoted(description, fileName) + "," +
                    std::to_string(copyLocation));
  return *this;
}

std::string PackageInfWriter::Build() const {
  // The two extra lines go into a copy, so they do not pile up here and Build can be called again
  // after further additions.
  PackageInfWriter text = *this;
  auto& package = text.Section("Package");
  package.insert(package.begin(), "Version=" + version_);
  auto& buttons = text.Section("Buttons");
  buttons.insert(buttons.begin(),
                 "Count=" + std::to_string(buttonCount_ >= 0 ? buttonCount_ : buttons_));
  // The qualified name selects the base method; a plain Build() would call this one again without
  // end.
  return text.IniTextWriter::Build();
}

LegacyPackageInfWriter& LegacyPackageInfWriter::InstallFile(const std::string& fileName,
                                                            const std::string& description) {
  Line("InstallFiles", fileName + "=" + description);
  return *this;
}

LegacyPackageInfWriter& LegacyPackageInfWriter::Font(const std::string& fileName,
                                                     const std::string& description) {
  Line("Fonts", fileName + "=" + description);
  return *this;
}

LegacyPackageInfWriter& LegacyPackageInfWriter::PackageInfo(const std::string& name,
                                                            const std::string& description,
                                                            const std::string& url) {
  // With "Name", "Sample" and no URL this gives Name="Sample", without a trailing comma.
  Line("PackageInfo", name + "=\"" + description + "\"" + (url.empty() ? "" : ",\"" + url + "\""));
  return *this;
}

LegacyPackageInfWriter& LegacyPackageInfWriter::StartMenu(const std::string& prog,
                                                          const std::string& value) {
  Line("StartMenu", prog + "=" + value);
  return *this;
}

LegacyPackageInfWriter& LegacyPackageInfWriter::Install(const std::string& key,
                                                        const std::string& value) {
  Line("Install", key + "=" + value);
  return *this;
}

}  // namespace zt::test
