#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zt {

// Show states. A started program chooses its own window state here; they are accepted and
// not passed on.
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_NORMAL = 1, SW_SHOWMAXIMIZED = 3, SW_SHOW = 5 };

// ShellExecute's failure results (32 and below).
enum : intptr_t {
  SE_ERR_FNF = 2,
  SE_ERR_PNF = 3,
  SE_ERR_ACCESSDENIED = 5,
  SE_ERR_OOM = 8,
  SE_ERR_NOASSOC = 31,
};

// Splits a Windows command line into argv as CommandLineToArgvW does. The program name
// (the first word) takes no escapes: it runs to the next blank or tab, or, when it starts
// with a quote, to the next quote. After it: blanks and tabs outside quotes separate
// arguments; 2n backslashes before a quote give n backslashes and the quote opens or closes
// quoting, 2n+1 give n backslashes and a literal quote; other backslashes are literal; ""
// inside quotes is one literal quote and quoting goes on. Leading blanks are skipped; an
// empty line gives no arguments.
std::vector<std::string> CommandLineToArgv(const std::string& cmdLine);
// The same rules for a line of arguments only (ShellExecute's parameters): every word,
// the first included, takes the escapes.
std::vector<std::string> SplitArguments(const std::string& params);

// Starts host programs. The host implementation spawns them detached (posix_spawn, never a
// shell; no descriptors but stdio are inherited); tests put a recorder in its place.
class ProgramLauncher : public Service {
 public:
  // argv[0] is a host path (the desktop's opener may be a bare name on the host's PATH).
  // hostWorkingDir '' keeps the current folder. Returns 0 once the program runs, else an errno
  // value.
  virtual int Start(const std::vector<std::string>& argv, const std::string& hostWorkingDir) = 0;
  // The same, and waits for the program's end. A fake that only records may leave it as
  // Start.
  virtual int Run(const std::vector<std::string>& argv, const std::string& hostWorkingDir) {
    return Start(argv, hostWorkingDir);
  }

  static std::unique_ptr<ProgramLauncher> CreateHost(Platform&);
};

// The host file that a program named on a Windows command line runs as, or '' when there
// is none. Windows paths (C:\..., Z:\..., \...) go through HostPath and a relative name with
// a folder part is taken against hostWorkingDir ('' = the current folder). A bare name is
// looked for in that folder, then among the product's programs, then in C:\WINDOWS\system32
// and C:\WINDOWS: the emulated machine's search path, never the host's PATH. The product's
// programs "ztshell.exe", "zentyp.exe" and "hh.exe" (the help viewer) are the host binaries
// ztshell, zentyp and zthelp: in the named folder when there is one and it holds the binary
// or a file of the given name, else beside the running program. So are Control Panel's
// "control.exe" and "rundll32.exe", both played by ztinput (the input-language settings);
// WinExec and ShellExecute start them only with the command lines that open those settings,
// and fail on any other as on a missing program.
std::string ResolveProgram(const std::string& program, const std::string& hostWorkingDir);

// WinExec: starts the program of a command line; above 31 on success, else
// ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_BAD_FORMAT ... (also set as last error).
// The help viewer ("hh.exe") gets the rest of the line after its name as one argument,
// exactly as written, and without a display it is waited for (it prints its page and ends).
uint32_t WinExec(const std::string& cmdLine, int showCmd);

// ShellExecute with the verb "open" (or ''): a program starts with `params` split into its
// arguments, in the folder `dir` when given; a local document goes to the desktop's opener.
// Above 32 on success, else SE_ERR_* (also set as last error). Web and mail addresses are
// not served here: OpenURL checks and opens them.
intptr_t ShellExecute(const void* owner, const std::string& verb, const std::string& file,
                      const std::string& params, const std::string& dir, int showCmd);

}  // namespace zt
