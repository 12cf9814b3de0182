#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/process_modules.h"
#include "platform/top_level_windows.h"

namespace zt {

// One process found with the file loaded: its entry text and its id (-1 once a window of
// it has been looked at).
struct TProcessFileUser {
  std::string Entry;
  int64_t ProcessId;
};
using TProcessFileUserList = std::vector<TProcessFileUser>;

// The programs that have a module of FileName's file name loaded (compared by name alone,
// without regard to case), named by their executable and, where they have a visible titled
// window, by its title. Text holds one line per program: three blanks, the entry, CR LF; ''
// when none was found. Nothing raises. The Windows 95 family walks with Tool Help, the
// others with PSAPI.
void FindProcessesUsingFile(const std::string& FileName, std::string& Text);
void FindProcessesUsingFileToolhelp(const std::string& FileName, std::string& Text);
void FindProcessesUsingFilePsapi(const std::string& FileName, std::string& Text);

// Whether one process has the module loaded; ExeName is '' when not, else the executable's
// path as Tool Help gives it, or its file name (PSAPI).
bool ProcessHasModuleToolhelp(const std::string& FileName, const PROCESSENTRY32& Process,
                              std::string& ExeName);
bool ProcessHasModulePsapi(HPROCESS Process, const std::string& FileName, std::string& ExeName);

// The EnumWindows callback: lParam is the TProcessFileUserList. The first visible window of
// a listed process gives that entry its title, when it has one; later windows of the same
// process are not looked at. Always goes on.
bool EnumProcessWindowsProc(HTOPWND Window, intptr_t lParam);

}  // namespace zt
