/*
 * Finds the processes that have a module of a given file name loaded and lists them as text. One
 * of two walks, chosen by the Windows platform, fills a list with executable names and process
 * ids. One pass over the top-level windows then adds window titles, using the id in each entry
 * both to match the window's process and to mark the entry as done. A process that cannot be
 * opened or read is left out.
 */
#include "install/locked_files.h"

#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/rtl.h"

namespace zt {
namespace {

constexpr uint32_t kVerPlatformWin32Nt = 2;

// The window titles, then the text.
void BuildText(TProcessFileUserList& List, std::string& Text) {
  // The titles have to go in first, because the callback rewrites the entries that the loop below
  // joins together.
  EnumWindows(EnumProcessWindowsProc, reinterpret_cast<intptr_t>(&List));
  Text.clear();
  for (const TProcessFileUser& user : List)
    Text += "   " + user.Entry + "\r\n";
}

}  // namespace

bool EnumProcessWindowsProc(HTOPWND Window, intptr_t lParam) {
  auto& list = *reinterpret_cast<TProcessFileUserList*>(lParam);
  if (!IsWindowVisible(Window)) return true;
  uint32_t processId = 0;
  GetWindowThreadProcessId(Window, &processId);
  for (TProcessFileUser& user : list) {
    // Compared in 64 bits, so the -1 of an entry already dealt with cannot equal any 32-bit
    // process id, not even 4294967295.
    if (user.ProcessId != static_cast<int64_t>(processId)) continue;
    user.ProcessId = -1;  // one title per process: its first visible window's
    std::string title = GetWindowText(Window, 256);
    // "app.exe" with the title "Notes" becomes "Notes (app.exe)"; without a title the entry keeps
    // the bare executable name.
    if (!title.empty()) user.Entry = title + " (" + user.Entry + ")";
    break;
  }
  return true;
}

bool ProcessHasModuleToolhelp(const std::string& FileName, const PROCESSENTRY32& Process,
                              std::string& ExeName) {
  ExeName.clear();
  HSNAPSHOT snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, Process.th32ProcessID);
  if (!snapshot) return false;
  const std::string name = ExtractFileName(FileName);
  MODULEENTRY32 module;
  for (bool more = Module32First(snapshot, module); more; more = Module32Next(snapshot, module)) {
    if (SameText(module.szModule, name)) {
      // Leaves the loop, not the function, so the snapshot still gets closed; a filled ExeName
      // then carries the result.
      ExeName = Process.szExeFile;
      break;
    }
  }
  CloseHandle(snapshot);
  return !ExeName.empty();
}

void FindProcessesUsingFileToolhelp(const std::string& FileName, std::string& Text) {
  Text.clear();
  HSNAPSHOT snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (!snapshot) return;
  TProcessFileUserList list;
  PROCESSENTRY32 process;
  std::string exeName;
  for (bool more = Process32First(snapshot, process); more; more = Process32Next(snapshot, process))
    if (ProcessHasModuleToolhelp(FileName, process, exeName))
      list.push_back({exeName, process.th32ProcessID});
  BuildText(list, Text);
  CloseHandle(snapshot);
}

bool ProcessHasModulePsapi(HPROCESS Process, const std::string& FileName, std::string& ExeName) {
  ExeName.clear();
  std::vector<HMODULE> modules(32);
  uint32_t needed = 0;
  for (;;) {
    const auto size = static_cast<uint32_t>(modules.size() * sizeof(HMODULE));
    if (!EnumProcessModules(Process, modules.data(), size, &needed)) return false;
    // Only room to spare proves the list complete. A process with exactly 32 modules fills the
    // first array, so it doubles to 64 and asks again.
    if (needed < size) break;
    modules.resize(modules.size() * 2);
  }
  modules.resize(needed / sizeof(HMODULE));
  const std::string name = ExtractFileName(FileName);
  char path[256];
  for (HMODULE module : modules) {
    if (GetModuleFileNameEx(Process, module, path, sizeof path) == 0) continue;
    if (!SameText(ExtractFileName(path), name)) continue;
    // The first module in the list is the executable itself; its path overwrites the matched
    // module's in the same buffer.
    if (GetModuleFileNameEx(Process, modules.front(), path, sizeof path) == 0) return false;
    ExeName = ExtractFileName(path);
    return true;
  }
  return false;
}

void FindProcessesUsingFilePsapi(const std::string& FileName, std::string& Text) {
  Text.clear();
  std::vector<uint32_t> ids(256);
  uint32_t returned = 0;
  for (;;) {
    const auto size = static_cast<uint32_t>(ids.size() * sizeof(uint32_t));
    if (!EnumProcesses(ids.data(), size, &returned)) return;
    // EnumProcesses does not say how much room it needs, so a full array may have been cut short:
    // 256 ids returned means trying again with 512.
    if (returned != size) break;
    ids.resize(ids.size() * 2);
  }
  ids.resize(returned / sizeof(uint32_t));
  TProcessFileUserList list;
  std::string exeName;
  for (uint32_t id : ids) {
    HPROCESS process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, false, id);
    if (!process) continue;
    if (ProcessHasModulePsapi(process, FileName, exeName)) list.push_back({exeName, id});
    CloseHandle(process);
  }
  BuildText(list, Text);
}

void FindProcessesUsingFile(const std::string& FileName, std::string& Text) {
  // GetVersion's top bit: every platform but NT.
  if (Machine().version.platformId != kVerPlatformWin32Nt)
    FindProcessesUsingFileToolhelp(FileName, Text);
  else
    FindProcessesUsingFilePsapi(FileName, Text);
}

}  // namespace zt
