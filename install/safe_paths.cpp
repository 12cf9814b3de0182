/*
 * Decides whether a name or folder stays under its parent, by the text of relative names and by
 * the canonical form of folders.
 */
#include "install/safe_paths.h"

#include "core/system_services.h"
#include "platform/paths.h"
#include "platform/prefix.h"
#include "platform/rtl.h"

namespace zt {

bool StaysInsideFolder(const std::string& relativeName) {
  if (relativeName.empty()) return false;
  if (relativeName[0] == '\\' || relativeName[0] == '/') return false;
  if (relativeName.find(':') != std::string::npos) return false;
  size_t start = 0;
  while (start <= relativeName.size()) {
    size_t end = relativeName.find_first_of("\\/", start);
    if (end == std::string::npos) end = relativeName.size();
    // Compares whole parts: "a\..\b" is refused at its second part, while "a..b" is one part and
    // passes.
    if (relativeName.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

bool IsInFolder(const std::string& path, const std::string& folder) {
  const std::string p = IncludeTrailingBackslash(CanonicalPath(path));
  const std::string f = IncludeTrailingBackslash(CanonicalPath(folder));
  // The final backslashes keep siblings apart: "C:\Foobar\" begins with "C:\Foob", not with
  // "C:\Foo\", so it is not in "C:\Foo".
  return !p.empty() && !f.empty() && p.size() >= f.size() && SameText(p.substr(0, f.size()), f);
}

bool IsInProgramsFolders(const std::string& folder) {
  for (int csidl : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS}) {
    const std::string programs = GetFolderPath(csidl);
    if (!programs.empty() && IsInFolder(folder, programs)) return true;
  }
  return false;
}

}  // namespace zt
