#pragma once

#include <string>
#include <vector>

namespace zt {

// The program's arguments as the emulated machine sees them: every argument that names an
// existing host file or folder (absolute, or relative to `hostCwd`) becomes its absolute
// Windows form; so does the file of "-i" and "-v" also when it does not exist (not one already
// written as a Windows path), so that a message names it as it names any file. Switches
// (arguments starting with "-") stay as they are, and so does every word after "-q", which
// is the text of a question.
std::vector<std::string> ArgumentsToWindowsForm(const std::vector<std::string>& hostArgs,
                                                const std::string& hostCwd);

// The Windows path of the running program: its host folder and its Windows name.
std::string ProgramWindowsPath(const std::string& windowsName);

}  // namespace zt
