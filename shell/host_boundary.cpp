/*
 * Translates between host paths and the Windows paths the rest of the program works with, for the
 * arguments and for the program's own location.
 */
#include "shell/host_boundary.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"
#include "platform/rtl.h"

namespace zt {

std::vector<std::string> ArgumentsToWindowsForm(const std::vector<std::string>& hostArgs,
                                                const std::string& hostCwd) {
  std::vector<std::string> args;
  bool question = false;
  for (const std::string& arg : hostArgs) {
    if (question || arg.empty() || arg[0] == '-') {
      // Once "-q" is seen, in either case, the flag stays set and later words are copied
      // untouched, even one that names a file.
      question = question || LowerCase(arg) == "-q";
      args.push_back(arg);
      continue;
    }
    std::string host = arg[0] == '/' ? arg : hostCwd + "/" + arg;
    struct stat st;
    args.push_back(stat(host.c_str(), &st) == 0 ? WindowsPath(host) : arg);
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
