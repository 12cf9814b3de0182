#include "shell/host_boundary.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"
#include "platform/rtl.h"

namespace zt {

namespace {

// Whether the command line's mode is one that names a file: "-i" or "-v", the last mode
// switch before any question winning, as the command line reads it.
bool NamesAFile(const std::vector<std::string>& hostArgs) {
  bool file = false;
  for (const std::string& arg : hostArgs) {
    if (arg.empty() || arg[0] != '-') continue;
    const std::string sw = LowerCase(arg);
    if (sw == "-q") break;
    if (sw == "-i" || sw == "-v")
      file = true;
    else if (sw != "-s" && sw != "-nsm" && sw.compare(0, 3, "-ur") != 0)
      file = false;
  }
  return file;
}

// Already a Windows path: a drive's, or one from the current drive's root.
bool WindowsForm(const std::string& arg) {
  return (arg.size() >= 2 && arg[1] == ':') || arg[0] == '\\';
}

}  // namespace

std::vector<std::string> ArgumentsToWindowsForm(const std::vector<std::string>& hostArgs,
                                                const std::string& hostCwd) {
  const bool file = NamesAFile(hostArgs);
  std::vector<std::string> args;
  bool question = false;
  for (const std::string& arg : hostArgs) {
    if (question || arg.empty() || arg[0] == '-') {
      question = question || LowerCase(arg) == "-q";
      args.push_back(arg);
      continue;
    }
    std::string host = arg[0] == '/' ? arg : hostCwd + "/" + arg;
    struct stat st;
    const bool exists = stat(host.c_str(), &st) == 0;
    args.push_back(exists || (file && !WindowsForm(arg)) ? WindowsPath(host) : arg);
  }
  return args;
}

std::string ProgramWindowsPath(const std::string& windowsName) {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return windowsName;
  // readlink adds no terminating null, so the length comes from its result.
  std::string self(buffer, static_cast<size_t>(n));
  return IncludeTrailingBackslash(WindowsPath(self.substr(0, self.find_last_of('/')))) +
         windowsName;
}

}  // namespace zt
