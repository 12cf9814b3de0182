#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/libraries.h"  // HMODULE
#include "platform/platform.h"

namespace zt {

// The machine's processes and the files each has loaded, as the process-walking calls below
// see them. The host service reads /proc; tests put a fake in its place.
class ProcessModules : public Service {
 public:
  // This user's process ids, ascending; other users' processes cannot be opened and are not
  // listed.
  virtual std::vector<uint32_t> ProcessIds() = 0;
  // The modules of a process as Windows paths: its executable first, then each distinct
  // regular file it maps (anonymous and deleted mappings left out) or holds open. A file held
  // open counts as loaded, since it makes the file count as in use just as a mapping does.
  // False when the process cannot be opened or has ended.
  virtual bool Modules(uint32_t processId, std::vector<std::string>& modules) = 0;

  static std::unique_ptr<ProcessModules> CreateHost(Platform&);
};

// The NT family's process walk (PSAPI). Handles of processes are their own kind.
struct HPROCESS__;
using HPROCESS = HPROCESS__*;

enum : uint32_t { PROCESS_VM_READ = 0x0010, PROCESS_QUERY_INFORMATION = 0x0400 };

// Fills `ids` (cb bytes) with process ids and sets bytesReturned to the bytes used; a
// buffer too small for all of them is filled up, so a caller that gets back its own size
// asks again with a larger one.
bool EnumProcesses(uint32_t* ids, uint32_t cb, uint32_t* bytesReturned);
// Null (ERROR_INVALID_PARAMETER) for a process that has ended or is another user's. The
// handle knows the process's modules as they were when it was opened.
HPROCESS OpenProcess(uint32_t desiredAccess, bool inheritHandle, uint32_t processId);
bool CloseHandle(HPROCESS process);
// Fills `modules` (cb bytes) with the process's module handles, its executable first, and
// sets bytesNeeded to the bytes all of them take.
bool EnumProcessModules(HPROCESS process, HMODULE* modules, uint32_t cb, uint32_t* bytesNeeded);
// The module's path, cut to size - 1 bytes; its length, or 0 for an unknown module.
uint32_t GetModuleFileNameEx(HPROCESS process, HMODULE module, char* fileName, uint32_t size);

// The Windows 95 family's process walk (Tool Help).
struct HSNAPSHOT__;
using HSNAPSHOT = HSNAPSHOT__*;

enum : uint32_t { TH32CS_SNAPPROCESS = 0x2, TH32CS_SNAPMODULE = 0x8 };

struct PROCESSENTRY32 {
  uint32_t th32ProcessID = 0;
  std::string szExeFile;  // the executable's full path, as the Windows 95 family gives it
};
struct MODULEENTRY32 {
  uint32_t th32ProcessID = 0;
  std::string szModule;   // the module's file name
  std::string szExePath;  // its full path
};

// TH32CS_SNAPPROCESS: every process; TH32CS_SNAPMODULE: the modules of processId. Null for
// a process that cannot be opened.
HSNAPSHOT CreateToolhelp32Snapshot(uint32_t flags, uint32_t processId);
bool CloseHandle(HSNAPSHOT snapshot);
// False (ERROR_NO_MORE_FILES) after the last entry.
bool Process32First(HSNAPSHOT snapshot, PROCESSENTRY32& entry);
bool Process32Next(HSNAPSHOT snapshot, PROCESSENTRY32& entry);
bool Module32First(HSNAPSHOT snapshot, MODULEENTRY32& entry);
bool Module32Next(HSNAPSHOT snapshot, MODULEENTRY32& entry);

}  // namespace zt
