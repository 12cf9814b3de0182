#pragma once

#include <string>
#include <vector>

namespace zt::test {

// The texts of the lines of a product install or uninstall log, each line checked for its
// time stamp ("dd-mm-yyyy hh:nn:ss" and one blank) and its CR LF; a line that does not have
// them fails the test.
std::vector<std::string> InstallLogTexts(const std::string& text);
// The same for the log file at a Windows path.
std::vector<std::string> InstallLogFileTexts(const std::string& fileName);

}  // namespace zt::test
