#pragma once

#include <string>

namespace zt {

inline constexpr const char* SHelpFileName = "zentyp.chm";
inline constexpr const char* SHelpPageUsage = "zentyp.chm::/context/zentyp_usage.html";
inline constexpr const char* SHelpPageContents = "zentyp.chm::/main/contents.html";

// Ties the program's help contexts to one help file while it lives: from its creation on,
// F1 and the help contexts of every window open pages of that file. One at a time.
class THookHelpSystem {
 public:
  explicit THookHelpSystem(std::string helpFile);
  ~THookHelpSystem();
  THookHelpSystem(const THookHelpSystem&) = delete;
  THookHelpSystem& operator=(const THookHelpSystem&) = delete;

  const std::string& HelpFile() const { return helpFile_; }
  // The hook in force, or null.
  static THookHelpSystem* Active();

 private:
  std::string helpFile_;
  THookHelpSystem* previous_;
};

// Opens a page of the product's help file (SHelpPageUsage, SHelpPageContents) in the help
// viewer, from the folder of the program path.
void OpenHelpPage(const std::string& page);

}  // namespace zt
