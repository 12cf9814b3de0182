#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <thread>

#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/prefix.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"

extern char** environ;

namespace zt {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool IsRegularFile(const std::string& hostPath) {
  struct stat st;
  return !hostPath.empty() && stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& hostPath) {
  struct stat st;
  return !hostPath.empty() && stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsExecutableFile(const std::string& hostPath) {
  return IsRegularFile(hostPath) && access(hostPath.c_str(), X_OK) == 0;
}

std::string SelfExeDir() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  std::string path(buf, static_cast<size_t>(n));
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The product's Windows program names and the host binaries that play them. The help
// viewer reads the rest of its command line as one address, unsplit, as "hh.exe" does.
struct ProductProgram {
  const char* windowsName;
  const char* hostName;
  bool wholeCommandLine;
};
const ProductProgram kProductPrograms[] = {{"ztshell.exe", "ztshell", false},
                                           {"zentyp.exe", "zentyp", false},
                                           {"hh.exe", "zthelp", true},
                                           {"control.exe", "ztinput", false},
                                           {"rundll32.exe", "ztinput", false}};

const ProductProgram* FindProductProgram(const std::string& fileName) {
  for (const ProductProgram& row : kProductPrograms)
    if (SameText(fileName, row.windowsName)) return &row;
  return nullptr;
}

std::string ProductBinary(const std::string& fileName) {
  const ProductProgram* program = FindProductProgram(fileName);
  return program ? program->hostName : "";
}

// The first word of a command line, as CommandLineToArgv takes it, and where the rest starts.
std::string ProgramWord(const std::string& cmdLine, size_t& rest) {
  size_t i = 0;
  const size_t n = cmdLine.size();
  while (i < n && IsBlank(cmdLine[i]))
    ++i;
  std::string program;
  if (i < n && cmdLine[i] == '"') {
    size_t end = cmdLine.find('"', i + 1);
    if (end == std::string::npos) end = n;
    program = cmdLine.substr(i + 1, end - i - 1);
    rest = end < n ? end + 1 : n;
  } else {
    size_t end = i;
    while (end < n && !IsBlank(cmdLine[end]))
      ++end;
    program = cmdLine.substr(i, end - i);
    rest = end;
  }
  return program;
}

// Control Panel is here only the input-language settings (ztinput): the command lines that
// open them start it, and any other applet or DLL entry fails as a program that is missing.
bool ServedHere(const std::string& program, const std::vector<std::string>& args) {
  std::string fileName = ExtractFileName(program);
  auto is = [&args](std::initializer_list<const char*> words) {
    if (args.size() != words.size()) return false;
    size_t i = 0;
    for (const char* w : words)
      if (!SameText(args[i++], w)) return false;
    return true;
  };
  if (SameText(fileName, "control.exe")) return is({"intl.cpl,@0,5"}) || is({"keyboard.cpl,@0,1"});
  if (SameText(fileName, "rundll32.exe")) return is({"shell32.dll,Control_RunDLL", "input.dll"});
  return true;
}

bool IsWindowsRooted(const std::string& name) {
  return (name.size() >= 2 && name[1] == ':') || (!name.empty() && name[0] == '\\');
}

std::string ToHostSeparators(std::string name) {
  for (char& c : name)
    if (c == '\\') c = '/';
  return name;
}

// A relative folder of a Windows name, on the host, against the working folder.
std::string HostFolder(const std::string& windowsFolder, const std::string& hostWorkingDir) {
  if (IsWindowsRooted(windowsFolder)) return HostPath(windowsFolder);
  return Join(hostWorkingDir, ToHostSeparators(windowsFolder));
}

std::string CurrentHostDir() {
  char* cwd = getcwd(nullptr, 0);
  if (!cwd) return "";
  std::string dir = cwd;
  free(cwd);
  return dir;
}

std::string ResolveProductProgram(const std::string& fileName, const std::string& folder,
                                  const std::string& hostName, const std::string& workingDir) {
  if (!folder.empty()) {
    std::string dir = HostFolder(folder, workingDir);
    if (IsRegularFile(Join(dir, hostName))) return Join(dir, hostName);
    std::string same = IsWindowsRooted(folder) ? HostPath(folder + fileName) : Join(dir, fileName);
    if (IsRegularFile(same)) return same;
  }
  // Beside the running program: the emulated one first (its Windows path), then the host's.
  std::string own = ParamStr(0);
  if (!own.empty()) {
    std::string dir = HostPath(ExtractFilePath(own));
    if (!dir.empty() && IsRegularFile(Join(dir, hostName))) return Join(dir, hostName);
  }
  std::string self = SelfExeDir();
  if (!self.empty() && IsRegularFile(Join(self, hostName))) return Join(self, hostName);
  return "";
}

// errno from a start to the Win32 code that names it; both callers' results stay at or
// below their success threshold.
uint32_t StartFailure(int err) {
  uint32_t code = ErrorFromErrno(err);
  SetLastError(code);
  return code <= 31 ? code : 0;
}

void WaitFor(pid_t pid) {
  int status;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

class HostProgramLauncher : public ProgramLauncher {
 public:
  int Start(const std::vector<std::string>& argv, const std::string& hostWorkingDir) override {
    pid_t pid = 0;
    int rc = Spawn(argv, hostWorkingDir, pid);
    if (rc != 0) return rc;
    // The program runs on its own; this only keeps it from lingering as a zombie.
    std::thread([pid] { WaitFor(pid); }).detach();
    return 0;
  }

  int Run(const std::vector<std::string>& argv, const std::string& hostWorkingDir) override {
    pid_t pid = 0;
    int rc = Spawn(argv, hostWorkingDir, pid);
    if (rc == 0) WaitFor(pid);
    return rc;
  }

 private:
  static int Spawn(const std::vector<std::string>& argv, const std::string& hostWorkingDir,
                   pid_t& pid) {
    if (argv.empty() || argv[0].empty()) return ENOENT;
    std::vector<char*> args;
    for (const std::string& a : argv)
      args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!hostWorkingDir.empty())
      posix_spawn_file_actions_addchdir_np(&actions, hostWorkingDir.c_str());
    // Window sockets, locks and databases of this program are none of the child's business,
    // CLOEXEC or not.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGCHLD, SIGINT, SIGTERM, SIGHUP, SIGQUIT})
      sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return rc;
  }
};

}  // namespace

std::vector<std::string> SplitArguments(const std::string& s) {
  std::vector<std::string> args;
  std::string cur;
  bool inArg = false;
  bool inQuote = false;
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    char c = s[i];
    if (!inQuote && IsBlank(c)) {
      if (inArg) args.push_back(std::move(cur));
      cur.clear();
      inArg = false;
      ++i;
    } else if (c == '\\') {
      size_t k = 0;
      while (i < n && s[i] == '\\') {
        ++k;
        ++i;
      }
      inArg = true;
      if (i < n && s[i] == '"') {
        cur.append(k / 2, '\\');
        if (k % 2) {
          cur += '"';
          ++i;
        }
      } else {
        cur.append(k, '\\');
      }
    } else if (c == '"') {
      inArg = true;
      if (inQuote && i + 1 < n && s[i + 1] == '"') {
        cur += '"';
        i += 2;
      } else {
        inQuote = !inQuote;
        ++i;
      }
    } else {
      cur += c;
      inArg = true;
      ++i;
    }
  }
  if (inArg) args.push_back(std::move(cur));
  return args;
}

std::vector<std::string> CommandLineToArgv(const std::string& cmdLine) {
  if (cmdLine.find_first_not_of(" \t") == std::string::npos) return {};
  size_t i = 0;
  std::string program = ProgramWord(cmdLine, i);
  std::vector<std::string> argv{program};
  for (std::string& a : SplitArguments(cmdLine.substr(i)))
    argv.push_back(std::move(a));
  return argv;
}

std::unique_ptr<ProgramLauncher> ProgramLauncher::CreateHost(Platform&) {
  return std::make_unique<HostProgramLauncher>();
}

std::string ResolveProgram(const std::string& program, const std::string& hostWorkingDir) {
  if (program.empty()) return "";
  std::string name = program;
  for (char& c : name)
    if (c == '/') c = '\\';
  std::string workingDir = hostWorkingDir.empty() ? CurrentHostDir() : hostWorkingDir;
  std::string fileName = ExtractFileName(name);
  std::string folder = ExtractFilePath(name);
  std::string hostName = ProductBinary(fileName);

  if (IsWindowsRooted(name)) {
    if (!hostName.empty()) return ResolveProductProgram(fileName, folder, hostName, workingDir);
    std::string host = HostPath(name);
    return IsRegularFile(host) ? host : "";
  }
  std::string local = Join(workingDir, ToHostSeparators(name));
  if (!folder.empty()) {
    if (!hostName.empty()) return ResolveProductProgram(fileName, folder, hostName, workingDir);
    return IsRegularFile(local) ? local : "";
  }
  // A bare name: the working folder, the product's programs, then the emulated machine's
  // system folders. The host's PATH is never searched: names in package content belong to
  // the emulated machine, not to the host's tools.
  if (IsRegularFile(local)) return local;
  if (!hostName.empty()) return ResolveProductProgram(fileName, "", hostName, workingDir);
  for (int csidl : {CSIDL_SYSTEM, CSIDL_WINDOWS}) {
    std::string host = HostPath(IncludeTrailingBackslash(SpecialFolderPath(csidl)) + name);
    if (IsRegularFile(host)) return host;
  }
  return "";
}

uint32_t WinExec(const std::string& cmdLine, int /*showCmd*/) {
  std::vector<std::string> argv = CommandLineToArgv(cmdLine);
  if (argv.empty()) return StartFailure(ENOENT);
  if (!ServedHere(argv[0], {argv.begin() + 1, argv.end()})) return StartFailure(ENOENT);
  std::string program = ResolveProgram(argv[0], "");
  if (program.empty()) return StartFailure(ENOENT);
  const ProductProgram* product = FindProductProgram(ExtractFileName(argv[0]));
  bool whole = product && product->wholeCommandLine;
  if (whole) {
    size_t rest = 0;
    ProgramWord(cmdLine, rest);
    while (rest < cmdLine.size() && IsBlank(cmdLine[rest]))
      ++rest;
    argv = {program};
    if (rest < cmdLine.size()) argv.push_back(cmdLine.substr(rest));
  }
  argv[0] = program;
  // Without a display the help viewer prints its page to this program's output and ends:
  // waiting for it puts the page before this program's own end, not after the shell's
  // prompt.
  // The program may read the registry at once: what the open group wrote must be there.
  InterruptRegistryGroups();
  ProgramLauncher& launcher = PlatformService<ProgramLauncher>();
  int err = whole && !Machine().hasDisplay ? launcher.Run(argv, "") : launcher.Start(argv, "");
  if (err != 0) return StartFailure(err);
  SetLastError(ERROR_SUCCESS);
  return 33;
}

intptr_t ShellExecute(const void* /*owner*/, const std::string& verb, const std::string& file,
                      const std::string& params, const std::string& dir, int /*showCmd*/) {
  if (!verb.empty() && !SameText(verb, "open")) {
    SetLastError(ERROR_NO_ASSOCIATION);
    return SE_ERR_NOASSOC;
  }
  // "scheme:..." with a scheme longer than a drive letter is an address, not a file.
  size_t colon = file.find(':');
  if (colon != std::string::npos && colon > 1 && file.find_first_of("\\/") > colon) {
    SetLastError(ERROR_NO_ASSOCIATION);
    return SE_ERR_NOASSOC;
  }
  std::string hostDir;
  if (!dir.empty()) {
    hostDir = HostPath(dir);
    if (!IsDirectory(hostDir)) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return SE_ERR_PNF;
    }
  }
  if (!ServedHere(file, SplitArguments(params))) return StartFailure(ENOENT);
  std::string program = ResolveProgram(file, hostDir);
  if (program.empty()) return StartFailure(ENOENT);
  std::vector<std::string> argv;
  if (IsExecutableFile(program)) {
    argv.push_back(program);
    for (std::string& a : SplitArguments(params))
      argv.push_back(std::move(a));
  } else {
    // A document: the desktop's opener gets its absolute host path as its one argument.
    argv = {"xdg-open", program[0] == '/' ? program : Join(CurrentHostDir(), program)};
  }
  InterruptRegistryGroups();
  int err = PlatformService<ProgramLauncher>().Start(argv, hostDir);
  if (err != 0) return StartFailure(err);
  SetLastError(ERROR_SUCCESS);
  return 42;
}

}  // namespace zt
