/*
 * Creates, tests and clears folders given as Windows paths. The listings share one pattern:
 * FindFirst with a mask, a loop on FindNext, then FindClose even when nothing was found.
 * DeleteDirectoryFiles recurses and leaves the folders standing, while DeleteDirectory and
 * RemoveDirectoryAndEmptyParents count on RemoveDir to fail for a folder that still has contents.
 */
#include "core/directories.h"

#include <sys/stat.h>

#include "platform/exception.h"
#include "platform/find_files.h"
#include "platform/paths.h"
#include "platform/prefix.h"
#include "platform/rtl.h"

namespace zt {

namespace {

// The listing of DirectoryIsEmpty and DeleteDirectoryFiles: folders and plain files.
constexpr uint32_t kFoldersAndFiles = faDirectory | faReadOnly | faArchive;

std::string DropOneBackslash(const std::string& dir) {
  if (!dir.empty() && dir.back() == '\\') return dir.substr(0, dir.size() - 1);
  return dir;
}

std::string WithBackslash(const std::string& dir) {
  return dir.empty() || dir.back() == '\\' ? dir : dir + "\\";
}

// The listing follows links, so they are told apart here: a link to a folder elsewhere must
// never be emptied as if it were part of the tree.
bool IsLink(const std::string& path) {
  // The trailing backslash must go: lstat on a path that ends in a slash looks at the folder
  // behind the link.
  std::string host = HostPath(ExcludeTrailingBackslash(path));
  struct stat st;
  return !host.empty() && lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool IsDotEntry(const std::string& name) {
  return name == "." || name == "..";
}

bool IsSpecialFolder(const std::string& dir) {
  const std::string full = ExpandFileName(dir);
  for (int csidl : {CSIDL_PROGRAMS, CSIDL_FONTS, CSIDL_COMMON_PROGRAMS, CSIDL_APPDATA,
                    CSIDL_COMMON_APPDATA, CSIDL_WINDOWS, CSIDL_SYSTEM, CSIDL_PROGRAM_FILES}) {
    std::string special = SpecialFolderPath(csidl);
    if (!special.empty() && SameText(ExpandFileName(special), full)) return true;
  }
  return false;
}

bool IsDriveRoot(const std::string& dir) {
  const std::string full = ExpandFileName(dir);
  // "C:" and "C:\" pass; "C:\A" has four characters and does not.
  return full.size() <= 3 && full.size() >= 2 && full[1] == ':';
}

}  // namespace

bool ForceDirectories(const std::string& dir) {
  if (dir.empty()) throw Exception("Cannot create directory ");
  const std::string d = DropOneBackslash(dir);
  // Ends the recursion: for "C:\A\B" the calls go on with "C:\A\" and "C:\", which shrinks to "C:"
  // here, and the folders are then created from the top down.
  if (d.size() < 3 || DirectoryExists(d)) return true;
  const std::string parent = ExtractFilePath(d);
  if (parent == d) return true;
  return ForceDirectories(parent) && CreateDir(d);
}

bool DirectoryIsEmpty(const std::string& dir) {
  if (dir.empty()) return false;
  TSearchRec rec;
  bool empty = true;
  if (FindFirst(WithBackslash(dir) + "*.*", kFoldersAndFiles, rec) == 0) {
    do {
      if (!IsDotEntry(rec.Name)) {
        empty = false;
        break;
      }
    } while (FindNext(rec) == 0);
  }
  FindClose(rec);
  return empty;
}

bool DeleteDirectoryFiles(const std::string& dir) {
  // Without this test the pattern would be a bare "*.*" and the current folder would be emptied.
  if (dir.empty()) return true;
  const std::string base = WithBackslash(dir);
  if (IsLink(base)) return false;
  bool result = true;
  TSearchRec rec;
  if (FindFirst(base + "*.*", kFoldersAndFiles, rec) == 0) {
    do {
      // In a do-while, continue still runs FindNext, so after a failure the listing is walked to
      // its end with nothing more deleted.
      if (!result || IsDotEntry(rec.Name)) continue;
      const std::string path = base + rec.Name;
      if ((rec.Attr & faDirectory) && !IsLink(path))
        result = DeleteDirectoryFiles(path);
      else
        result = DeleteFile(path);
    } while (FindNext(rec) == 0);
  }
  FindClose(rec);
  return result;
}

void DeleteDirectory(const std::string& dir) {
  const std::string d = DropOneBackslash(dir);
  if (d.empty() || IsLink(d)) return;
  TSearchRec rec;
  // Mask 0 leaves subfolders out of the listing; one that exists stays and keeps its parent from
  // being removed.
  if (FindFirst(d + "\\*.*", 0, rec) == 0) {
    do {
      DeleteFile(d + "\\" + rec.Name);
    } while (FindNext(rec) == 0);
  }
  FindClose(rec);
  RemoveDir(d);
}

void RemoveDirectoryAndEmptyParents(const std::string& dir) {
  std::string d = DropOneBackslash(dir);
  // RemoveDir comes last because it acts: the guards must have passed before a folder is touched.
  while (!d.empty() && !IsDriveRoot(d) && !IsSpecialFolder(d) && RemoveDir(d)) {
    std::string parent = ExtractFileDir(d);
    if (parent == d) break;
    d = parent;
  }
}

}  // namespace zt
