/*
 * Walks /proc for callers: one function finds process folders, the other two take such a folder
 * and go through its mapped files and open descriptors. Each hands its finds to a visitor one at a
 * time, and a false from the visitor ends the walk early but still closes what was opened.
 */
#include "platform/proc_entries.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace zt {
namespace {

bool IsNumber(const char* s) {
  if (!*s) return false;
  for (; *s; ++s)
    if (*s < '0' || *s > '9') return false;
  return true;
}

}  // namespace

void ForEachUserProcess(const std::function<bool(uint32_t, const std::string&)>& visit) {
  DIR* proc = opendir("/proc");
  if (!proc) return;
  const uid_t uid = getuid();
  while (dirent* d = readdir(proc)) {
    // Drops names such as "self" and "meminfo", which are not process ids.
    if (!IsNumber(d->d_name)) continue;
    std::string procDir = std::string("/proc/") + d->d_name;
    struct stat st;
    // A process may end between readdir and stat; that skips one entry, not the rest of the walk.
    if (stat(procDir.c_str(), &st) != 0 || st.st_uid != uid) continue;
    if (!visit(static_cast<uint32_t>(std::strtoul(d->d_name, nullptr, 10)), procDir)) break;
  }
  closedir(proc);
}

bool ForEachMapping(const std::string& procDir,
                    const std::function<bool(const ProcMapping&)>& visit) {
  FILE* maps = std::fopen((procDir + "/maps").c_str(), "re");
  if (!maps) return false;
  char* line = nullptr;
  size_t capacity = 0;
  while (getline(&line, &capacity, maps) > 0) {
    ProcMapping mapping;
    int pathStart = 0;
    // %n is not counted in sscanf's result, so 3 means device and inode were read. "08:01 42"
    // gives major 8, minor 1, inode 42.
    if (std::sscanf(line, "%*s %*s %*s %x:%x %llu %n", &mapping.major, &mapping.minor,
                    &mapping.inode, &pathStart) < 3)
      continue;
    if (mapping.inode == 0) continue;
    if (pathStart > 0) mapping.path = line + pathStart;
    while (!mapping.path.empty() && (mapping.path.back() == '\n' || mapping.path.back() == ' '))
      mapping.path.pop_back();
    if (!visit(mapping)) break;
  }
  free(line);
  std::fclose(maps);
  return true;
}

bool ForEachDescriptor(const std::string& procDir,
                       const std::function<bool(const std::string&)>& visit) {
  const std::string fdDir = procDir + "/fd";
  DIR* dir = opendir(fdDir.c_str());
  if (!dir) return false;
  while (dirent* d = readdir(dir)) {
    if (IsNumber(d->d_name) && !visit(fdDir + "/" + d->d_name)) break;
  }
  closedir(dir);
  return true;
}

}  // namespace zt
