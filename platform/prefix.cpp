#include "platform/prefix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "platform/exception.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/registry/seed.h"

namespace zt {
namespace {

std::string UserProfile() {
  return "C:\\Documents and Settings\\" + Machine().userName;
}
const char* const kAllUsers = "C:\\Documents and Settings\\All Users";

void MakeHostDirs(const std::string& hostDir, mode_t mode) {
  std::string path;
  for (size_t i = 1; i <= hostDir.size(); ++i) {
    if (i == hostDir.size() || hostDir[i] == '/') {
      path = hostDir.substr(0, i);
      if (mkdir(path.c_str(), mode) != 0 && errno != EEXIST)
        throw Exception("Cannot create the folder " + path + ": " + std::strerror(errno));
    }
  }
}

// The system folder holds a file for each layout the registry names, as on Windows, so that
// what looks for a layout's file finds it. They are empty: nothing reads them. Made by the
// host, not the emulated user, whose rights stop at the Windows folder; a prefix made before
// these existed gets them on its next start.
void EnsureLayoutFiles() {
  std::string system = HostPath(SpecialFolderPath(CSIDL_SYSTEM));
  // The folder is read once, so that a start that finds them all makes no call per file.
  std::set<std::string> present;
  if (DIR* dir = opendir(system.c_str())) {
    while (dirent* entry = readdir(dir))
      present.insert(entry->d_name);
    closedir(dir);
  }
  for (const std::string& file : SeedLayoutFiles()) {
    if (present.count(file)) continue;
    std::string path = system + "/" + file;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0)
      close(fd);
    else if (errno != EEXIST)
      throw Exception("Cannot create the file " + path + ": " + std::strerror(errno));
  }
}

}  // namespace

std::string SpecialFolderPath(int csidl) {
  switch (csidl) {
    case CSIDL_PROGRAMS:
      return UserProfile() + "\\Start Menu\\Programs";
    case CSIDL_COMMON_PROGRAMS:
      return std::string(kAllUsers) + "\\Start Menu\\Programs";
    case CSIDL_APPDATA:
      return UserProfile() + "\\Application Data";
    case CSIDL_COMMON_APPDATA:
      return std::string(kAllUsers) + "\\Application Data";
    case CSIDL_FONTS:
      return "C:\\WINDOWS\\Fonts";
    case CSIDL_WINDOWS:
      return "C:\\WINDOWS";
    case CSIDL_SYSTEM:
      return "C:\\WINDOWS\\system32";
    case CSIDL_PROGRAM_FILES:
      return "C:\\Program Files";
    default:
      return "";
  }
}

std::string TempFolderPath() {
  return UserProfile() + "\\Local Settings\\Temp\\";
}

void EnsurePrefix() {
  for (int csidl : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS, CSIDL_APPDATA, CSIDL_COMMON_APPDATA,
                    CSIDL_FONTS, CSIDL_SYSTEM, CSIDL_PROGRAM_FILES})
    MakeHostDirs(HostPath(SpecialFolderPath(csidl)), 0755);
  std::string temp = HostPath(TempFolderPath());
  MakeHostDirs(temp, 0700);
  chmod(temp.c_str(), 0700);
  EnsureLayoutFiles();
}

void EnsurePrivateDir(const std::string& hostDir) {
  MakeHostDirs(hostDir, 0700);
  struct stat st;
  if (lstat(hostDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
    throw Exception("The folder " + hostDir + " is not a folder of this user");
  if ((st.st_mode & 077) != 0 && chmod(hostDir.c_str(), 0700) != 0)
    throw Exception("The folder " + hostDir + " is open to other users");
}

}  // namespace zt
