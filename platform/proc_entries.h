#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zt {

// This user's processes and the files each holds, as the host's /proc shows them: what both
// the in-use check and the process walk read.

// A mapping of a file (anonymous mappings are left out: their inode is 0).
struct ProcMapping {
  unsigned major = 0;  // the device of the mapped file
  unsigned minor = 0;
  unsigned long long inode = 0;
  std::string path;  // as /proc writes it, line end and padding cut; '' when it names none
};

// Calls visit(id, "/proc/<id>") for each process of this user, in /proc's order, until visit
// returns false. Processes of other users are not visited.
void ForEachUserProcess(const std::function<bool(uint32_t, const std::string&)>& visit);
// Calls visit for each file mapping of the process whose /proc folder is `procDir`, until it
// returns false; false when its mappings cannot be read (it has ended, say).
bool ForEachMapping(const std::string& procDir,
                    const std::function<bool(const ProcMapping&)>& visit);
// Calls visit with the /proc link of each descriptor the process holds open, until it
// returns false; false when its descriptors cannot be read.
bool ForEachDescriptor(const std::string& procDir,
                       const std::function<bool(const std::string&)>& visit);

}  // namespace zt
