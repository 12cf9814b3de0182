/*
 * Takes Windows path strings apart and maps them to host paths and back. The name helpers work
 * purely on text, while ExpandFileName needs the current folder to complete a name. HostPath
 * expands its argument first, then walks the parts down from a drive's root folder; WindowsPath
 * goes the other way by comparing parts against the prefix's "drive_c". CanonicalPath builds on
 * both and also resolves links on the host. Only C and Z map to anything, so an empty host path
 * means the name has no place on the host.
 */
#include "platform/paths.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/folder_names.h"
#include "platform/platform.h"
#include "platform/rtl.h"

namespace zt {
namespace {

// Index just past the last backslash or colon, 0 when there is neither: "C:\a\b.txt" gives 5. A
// forward slash does not count as a separator here.
size_t FolderEnd(const std::string& s) {
  size_t pos = s.find_last_of("\\:");
  return pos == std::string::npos ? 0 : pos + 1;
}

// Keeps empty parts, so the result has at least one element; FoldParts drops them afterwards.
std::vector<std::string> SplitParts(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : s) {
    if (c == sep) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

// Folds "." and ".." and empty parts; ".." never climbs above the root.
std::vector<std::string> FoldParts(const std::vector<std::string>& parts) {
  std::vector<std::string> folded;
  for (const std::string& part : parts) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!folded.empty()) folded.pop_back();
      continue;
    }
    folded.push_back(part);
  }
  return folded;
}

std::string DriveRoot(char drive) {
  drive = static_cast<char>(drive >= 'a' && drive <= 'z' ? drive - 32 : drive);
  if (drive == 'C') return Machine().prefixDir + "/drive_c";
  if (drive == 'Z') return "/";
  return "";
}

}  // namespace

std::string ExtractFilePath(const std::string& fileName) {
  return fileName.substr(0, FolderEnd(fileName));
}

std::string ExtractFileDir(const std::string& fileName) {
  size_t end = FolderEnd(fileName);
  // The backslash stays when it follows a colon or another backslash: "C:\a\b" gives "C:\a", but
  // "C:\x" gives "C:\", since "C:" alone would mean the drive's current folder.
  if (end > 0 && fileName[end - 1] == '\\' && end > 1 && fileName[end - 2] != ':' &&
      fileName[end - 2] != '\\')
    --end;
  return fileName.substr(0, end);
}

std::string ExtractFileName(const std::string& fileName) {
  return fileName.substr(FolderEnd(fileName));
}

std::string ExtractFileExt(const std::string& fileName) {
  size_t start = FolderEnd(fileName);
  size_t dot = fileName.find_last_of('.');
  // A dot before the name belongs to a folder: in "C:\a.b\c" the dot is at 4 and the name starts
  // at 7, so there is no extension.
  if (dot == std::string::npos || dot < start) return "";
  return fileName.substr(dot);
}

std::string ChangeFileExt(const std::string& fileName, const std::string& extension) {
  size_t start = FolderEnd(fileName);
  size_t dot = fileName.find_last_of('.');
  if (dot == std::string::npos || dot < start) return fileName + extension;
  return fileName.substr(0, dot) + extension;
}

std::string IncludeTrailingBackslash(const std::string& path) {
  if (path.empty() || path.back() == '\\') return path;
  return path + "\\";
}

bool IsFullPath(const std::string& path) {
  // "C:/x" and "C:x" both fail this test, although ExpandFileName accepts them.
  return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
         path[2] == '\\';
}

std::string ExcludeTrailingBackslash(const std::string& path) {
  if (path.empty() || path.back() != '\\') return path;
  if (path.size() >= 2 && (path[path.size() - 2] == ':' || path[path.size() - 2] == '\\'))
    return path;
  return path.substr(0, path.size() - 1);
}

std::string GetCurrentDir() {
  // With a null buffer getcwd allocates the result, which is why it is freed below.
  char* cwd = getcwd(nullptr, 0);
  if (!cwd) return "C:\\";
  std::string dir = WindowsPath(cwd);
  free(cwd);
  return dir;
}

std::string ExpandFileName(const std::string& fileName) {
  if (fileName.empty()) return fileName;
  std::string path = fileName;
  for (char& c : path)
    if (c == '/') c = '\\';
  std::string drive;
  std::string rest;
  if (path.size() >= 2 && path[1] == ':') {
    drive = path.substr(0, 2);
    rest = path.substr(2);
    if (rest.empty() || rest[0] != '\\') {
      // "C:name" is relative to the drive's current folder; the emulated drives have none
      // but their root, unless the current folder is on that drive.
      std::string cwd = GetCurrentDir();
      // Doubled separators are harmless because FoldParts drops empty parts. With the current
      // folder C:\work, "C:x" becomes "\work\x" and "Z:x" becomes "\\x", that is Z:\x.
      rest = (SameText(cwd.substr(0, 2), drive) ? cwd.substr(2) : "\\") + "\\" + rest;
    }
  } else if (path.rfind("\\\\", 0) == 0) {
    return path;  // UNC names are left as they are: the emulated machine has no network
  } else if (path[0] == '\\') {
    drive = GetCurrentDir().substr(0, 2);
    rest = path;
  } else {
    std::string cwd = GetCurrentDir();
    drive = cwd.substr(0, 2);
    rest = cwd.substr(2) + "\\" + path;
  }
  std::vector<std::string> parts = FoldParts(SplitParts(rest, '\\'));
  std::string result = drive;
  for (const std::string& part : parts)
    result += "\\" + part;
  // A bare root has no parts to supply its backslash: "C:\a\.." folds to nothing and gives "C:\".
  if (parts.empty()) result += "\\";
  // A name that ended in a backslash keeps it, as the runtime library's expansion does.
  if (!parts.empty() && path.back() == '\\') result += "\\";
  return result;
}

std::string HostPath(const std::string& windowsPath) {
  if (windowsPath.empty()) return "";
  std::string full = ExpandFileName(windowsPath);
  // A UNC name comes back from ExpandFileName without a drive and ends here.
  if (full.size() < 2 || full[1] != ':') return "";
  std::string root = DriveRoot(full[0]);
  if (root.empty()) return "";
  std::string host = root;
  for (const std::string& part : FoldParts(SplitParts(full.substr(2), '\\'))) {
    // Each part is looked up in the host folder built so far, so the parts must be taken from the
    // root down.
    std::string name = FindFolderEntry(host, part);
    host = host == "/" ? "/" + name : host + "/" + name;
  }
  return host;
}

std::string WindowsPath(const std::string& hostPath) {
  std::vector<std::string> parts = FoldParts(SplitParts(hostPath, '/'));
  std::string host = "/";
  for (size_t i = 0; i < parts.size(); ++i)
    host += (i ? "/" : "") + parts[i];
  std::vector<std::string> drive = FoldParts(SplitParts(Machine().prefixDir + "/drive_c", '/'));
  bool underC = parts.size() >= drive.size();
  // Whole parts are compared, so "/p/drive_cx" is not taken to be inside "/p/drive_c".
  for (size_t i = 0; underC && i < drive.size(); ++i)
    underC = parts[i] == drive[i];
  std::string result = underC ? "C:" : "Z:";
  for (size_t i = underC ? drive.size() : 0; i < parts.size(); ++i)
    result += "\\" + parts[i];
  if (result.size() == 2) result += "\\";
  return result;
}

std::string CanonicalPath(const std::string& windowsPath) {
  std::string host = HostPath(windowsPath);
  if (host.empty()) return "";
  // The longest part that exists is resolved by the host; the rest is appended as written.
  std::string tail;
  std::string head = host;
  char* real = nullptr;
  // Each failure moves the last component from head to tail. If only "/p/drive_c/a" exists,
  // "/p/drive_c/a/new/x" ends with that head and the tail "/new/x".
  while (!(real = realpath(head.c_str(), nullptr))) {
    size_t slash = head.find_last_of('/');
    if (slash == std::string::npos || head == "/") return WindowsPath(host);
    tail = head.substr(slash) + tail;
    head = slash == 0 ? "/" : head.substr(0, slash);
  }
  std::string resolved = real;
  free(real);
  std::string drive = Machine().prefixDir + "/drive_c";
  // The resolved path has its links replaced, so the drive folder must be resolved too; otherwise
  // a prefix reached through a link would come out under Z.
  if (char* realDrive = realpath(drive.c_str(), nullptr)) {
    drive = realDrive;
    free(realDrive);
  }
  // The tail brings its own leading slash, so a resolved "/" is left out to avoid doubling it.
  std::string full = resolved == "/" ? tail : resolved + tail;
  std::string result;
  if (full == drive || full.rfind(drive + "/", 0) == 0)
    result = "C:" + full.substr(drive.size());
  else
    result = "Z:" + full;
  for (char& c : result)
    if (c == '/') c = '\\';
  if (result.size() == 2) result += "\\";
  return result;
}

}  // namespace zt
