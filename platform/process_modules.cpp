/*
 * Serves two Windows styles of process walk, process handles and snapshots, from one service that
 * reads /proc. Opening a process or taking a snapshot copies the lists into a heap object, and the
 * calls that follow read only that copy, so they show one moment and not later changes. The caller
 * owns the returned handle and must pass it to the matching CloseHandle. Calls that fail set the
 * last error and return false, null or 0.
 */
#include "platform/process_modules.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <set>

#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/proc_entries.h"

namespace zt {

// A module handle is a position in `modules`, so the list must keep its order while the process is
// open.
struct HPROCESS__ {
  uint32_t id = 0;
  std::vector<std::string> modules;
};

// `processes` tells which of the two lists was filled; `next` is the index of the entry the next
// call returns.
struct HSNAPSHOT__ {
  bool processes = false;
  std::vector<PROCESSENTRY32> processList;
  std::vector<MODULEENTRY32> moduleList;
  size_t next = 0;
};
namespace {

// Linux adds this ending to the path of a mapped, open or running file that has been unlinked.
const char kDeleted[] = " (deleted)";

bool EndsWithDeleted(const std::string& path) {
  // sizeof counts the closing NUL too, so one is taken off: 10 characters are compared.
  const size_t n = sizeof kDeleted - 1;
  return path.size() >= n && path.compare(path.size() - n, n, kDeleted) == 0;
}

bool IsRegularFile(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadLink(const std::string& link, std::string& target) {
  char buffer[PATH_MAX];
  ssize_t n = readlink(link.c_str(), buffer, sizeof buffer);
  // readlink cuts a long target without an error, so a result that fills the buffer counts as cut
  // and is refused. It adds no NUL either, hence the explicit length below.
  if (n < 0 || static_cast<size_t>(n) >= sizeof buffer) return false;
  target.assign(buffer, static_cast<size_t>(n));
  return true;
}

class HostProcessModules : public ProcessModules {
 public:
  std::vector<uint32_t> ProcessIds() override {
    std::vector<uint32_t> ids;
    ForEachUserProcess([&](uint32_t id, const std::string&) {
      ids.push_back(id);
      return true;
    });
    // The visits come in /proc's order, which is not promised to be ascending.
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  bool Modules(uint32_t processId, std::vector<std::string>& modules) override {
    // Cleared first, so a failed call leaves an empty list and not an earlier process's modules.
    modules.clear();
    const std::string dir = "/proc/" + std::to_string(processId);
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || st.st_uid != getuid()) return false;
    std::string exe;
    if (!ReadLink(dir + "/exe", exe)) return false;
    // A program whose file was replaced or removed since it started still has a name.
    if (EndsWithDeleted(exe)) exe.resize(exe.size() - (sizeof kDeleted - 1));
    std::vector<std::string> hosts{exe};
    // Starting with the executable keeps it from being listed again when its own mapping turns up.
    std::set<std::string> seen{exe};
    auto add = [&](const std::string& host) {
      // Sockets and pipes have targets such as "socket:[123]", which the leading slash test drops.
      // The regular file test after it drops folders and devices such as /dev/null.
      if (host.empty() || host[0] != '/' || EndsWithDeleted(host) || seen.count(host)) return;
      if (!IsRegularFile(host)) return;
      seen.insert(host);
      hosts.push_back(host);
    };
    if (!ForEachMapping(dir, [&](const ProcMapping& mapping) {
          add(mapping.path);
          return true;
        }))
      return false;
    if (!ForEachDescriptor(dir, [&](const std::string& link) {
          std::string target;
          if (ReadLink(link, target)) add(target);
          return true;
        }))
      return false;  // ended meanwhile
    // Converted only after both walks succeed, so duplicates are judged on host paths and a
    // failure adds nothing.
    for (const std::string& host : hosts)
      modules.push_back(WindowsPath(host));
    return true;
  }
};

uint32_t CopyIds(const std::vector<uint32_t>& values, uint32_t* out, uint32_t cb) {
  // Rounds down to whole ids: with cb = 10, two fit and 8 is returned.
  const size_t fit = std::min<size_t>(values.size(), cb / sizeof(uint32_t));
  std::copy_n(values.begin(), fit, out);
  return static_cast<uint32_t>(fit * sizeof(uint32_t));
}

// Index plus one, so that the first module's handle is not null. GetModuleFileNameEx takes the one
// off again.
HMODULE ModuleHandle(size_t index) {
  return reinterpret_cast<HMODULE>(index + 1);
}

// Checks that the snapshot is of the wanted kind and has an entry left at `next`, after rewinding
// it when `first` is set. It does not advance: the caller reads the entry and moves on.
bool NextEntry(HSNAPSHOT snapshot, bool processes, bool first) {
  if (!snapshot || snapshot->processes != processes) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  if (first) snapshot->next = 0;
  const size_t size = processes ? snapshot->processList.size() : snapshot->moduleList.size();
  if (snapshot->next >= size) {
    SetLastError(ERROR_NO_MORE_FILES);
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<ProcessModules> ProcessModules::CreateHost(Platform&) {
  return std::make_unique<HostProcessModules>();
}

bool EnumProcesses(uint32_t* ids, uint32_t cb, uint32_t* bytesReturned) {
  *bytesReturned = CopyIds(PlatformService<ProcessModules>().ProcessIds(), ids, cb);
  return true;
}

HPROCESS OpenProcess(uint32_t, bool, uint32_t processId) {
  auto process = std::make_unique<HPROCESS__>();
  process->id = processId;
  if (!PlatformService<ProcessModules>().Modules(processId, process->modules)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Ownership passes to the caller only here; on the failure path above, the unique_ptr frees the
  // object.
  return process.release();
}

bool CloseHandle(HPROCESS process) {
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  delete process;
  return true;
}

bool EnumProcessModules(HPROCESS process, HMODULE* modules, uint32_t cb, uint32_t* bytesNeeded) {
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  const size_t count = process->modules.size();
  *bytesNeeded = static_cast<uint32_t>(count * sizeof(HMODULE));
  // Writes only handles that fit whole, while bytesNeeded covers them all. With 8-byte handles and
  // cb = 20, two are written.
  for (size_t i = 0; i < count && (i + 1) * sizeof(HMODULE) <= cb; ++i)
    modules[i] = ModuleHandle(i);
  return true;
}

uint32_t GetModuleFileNameEx(HPROCESS process, HMODULE module, char* fileName, uint32_t size) {
  const size_t index = reinterpret_cast<uintptr_t>(module) - 1;
  if (!process || !module || index >= process->modules.size() || size == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  const std::string& path = process->modules[index];
  // One byte is kept for the closing NUL: size 5 turns "C:\A.EXE" into "C:\A" and returns 4. The
  // size == 0 test above keeps size - 1 from wrapping round.
  const size_t n = std::min<size_t>(path.size(), size - 1);
  std::memcpy(fileName, path.data(), n);
  fileName[n] = '\0';
  return static_cast<uint32_t>(n);
}

HSNAPSHOT CreateToolhelp32Snapshot(uint32_t flags, uint32_t processId) {
  ProcessModules& service = PlatformService<ProcessModules>();
  auto snapshot = std::make_unique<HSNAPSHOT__>();
  std::vector<std::string> modules;
  // Tested first, so flags that ask for both kinds give a process snapshot.
  if (flags & TH32CS_SNAPPROCESS) {
    snapshot->processes = true;
    // A process that ended after the ids were read fails in Modules and is left out. front()
    // relies on a successful Modules call listing the executable first.
    for (uint32_t id : service.ProcessIds())
      if (service.Modules(id, modules)) snapshot->processList.push_back({id, modules.front()});
  } else if (flags & TH32CS_SNAPMODULE) {
    if (!service.Modules(processId, modules)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    for (const std::string& path : modules)
      snapshot->moduleList.push_back({processId, ExtractFileName(path), path});
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return snapshot.release();
}

bool CloseHandle(HSNAPSHOT snapshot) {
  if (!snapshot) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  delete snapshot;
  return true;
}

bool Process32First(HSNAPSHOT snapshot, PROCESSENTRY32& entry) {
  if (!NextEntry(snapshot, true, true)) return false;
  entry = snapshot->processList[snapshot->next++];
  return true;
}

bool Process32Next(HSNAPSHOT snapshot, PROCESSENTRY32& entry) {
  if (!NextEntry(snapshot, true, false)) return false;
  entry = snapshot->processList[snapshot->next++];
  return true;
}

bool Module32First(HSNAPSHOT snapshot, MODULEENTRY32& entry) {
  if (!NextEntry(snapshot, false, true)) return false;
  entry = snapshot->moduleList[snapshot->next++];
  return true;
}

bool Module32Next(HSNAPSHOT snapshot, MODULEENTRY32& entry) {
  if (!NextEntry(snapshot, false, false)) return false;
  entry = snapshot->moduleList[snapshot->next++];
  return true;
}

}  // namespace zt
