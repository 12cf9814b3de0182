// zentyp: the keyboard runtime's stand-in. It does what the configuration program can see of
// the runtime: it holds the runtime's mutex while it runs, owns the runtime's window and logs
// every message that reaches it, and it can send the visual keyboard its two messages.

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/runtime.h"
#include "platform/errors.h"
#include "platform/exception.h"
#include "platform/machine_start.h"
#include "platform/mutex.h"
#include "platform/windows.h"

namespace {

const char kUsage[] =
    "Usage:\n"
    "  zentyp [--log FILE]\n"
    "      Run as the keyboard runtime until SIGTERM or SIGINT: hold the mutex\n"
    "      \"Quenderwick Zentyp 5.0\", own the window \"Zentyp50\" and write one line per\n"
    "      message received (\"NAME WPARAM LPARAM\"; a message without a name shows its\n"
    "      number as 0xHHHH) to standard output, or appended to FILE.\n"
    "      Exits with 1 when another runtime runs.\n"
    "  zentyp post-update KEYBOARD_NUMBER HKL\n"
    "      Post WM_ZTVISUALKEYBOARD_UPDATE (wParam KEYBOARD_NUMBER, lParam HKL) to the\n"
    "      visual keyboard window. Numbers are decimal, or hexadecimal after \"0x\".\n"
    "  zentyp post-unicode 0|1\n"
    "      Post WM_ZTVISUALKEYBOARD_UNICODE (wParam 0 or 1, lParam 0) to the visual\n"
    "      keyboard window.\n"
    "  The post commands exit with 1 when no visual keyboard window runs.\n"
    "  The machine is the one named by ZENTYP_PREFIX and XDG_RUNTIME_DIR.\n";

// Returns 2 so that a caller can pass it straight on as the exit code, distinct from the 1 of a
// run that failed.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "zentyp: %s (see zentyp --help)\n", message.c_str());
  return 2;
}

bool ParseNumber(const char* text, uint64_t& value) {
  // strtoull would take a sign and wrap a negative number round, and would read empty text as 0.
  if (!*text || *text == '-' || *text == '+') return false;
  // strtoull sets errno only on failure, so an old value must be cleared for the check below to
  // mean overflow.
  errno = 0;
  char* end = nullptr;
  value = std::strtoull(text, &end, 0);
  // Text left over after the digits fails too: "12x" stops at the x.
  return errno == 0 && *end == '\0';
}

// Returns the exit code. A 0 says that the message was posted, not that the window has handled it.
int Post(const char* messageName, uint64_t wParam, uint64_t lParam) {
  zt::UINT message = zt::RegisterWindowMessage(messageName);
  zt::HWND window = zt::FindWindow(zt::SVisualKeyboardWindowClass, nullptr);
  if (!window) {
    std::fprintf(stderr, "zentyp: no visual keyboard window is running\n");
    return 1;
  }
  // The cast turns values above the signed range negative: 0xFFFFFFFFFFFFFFFF arrives as -1.
  if (!zt::PostMessage(window, message, wParam, static_cast<zt::LPARAM>(lParam))) {
    std::fprintf(stderr, "zentyp: cannot post %s: %s\n", messageName,
                 zt::SysErrorMessage(zt::GetLastError()).c_str());
    return 1;
  }
  return 0;
}

int RunRuntime(const char* logFile) {
  FILE* log = stdout;
  if (logFile) {
    // Opened before the mutex is taken, so a bad path fails without claiming to be the runtime.
    // Mode "a" keeps earlier lines, and "e" closes the descriptor on exec.
    log = std::fopen(logFile, "ae");
    if (!log) {
      std::fprintf(stderr, "zentyp: cannot open %s: %s\n", logFile, std::strerror(errno));
      return 1;
    }
  }

  zt::HANDLE mutex = zt::CreateMutex(true, zt::SRuntimeMutex);
  if (!mutex) {
    std::fprintf(stderr, "zentyp: cannot create the mutex \"%s\": %s\n", zt::SRuntimeMutex,
                 zt::SysErrorMessage(zt::GetLastError()).c_str());
    return 1;
  }
  // CreateMutex returns a valid handle for an existing name as well, so only the last error tells
  // the first runtime from a second. It must be read before another platform call can replace it.
  if (zt::GetLastError() == zt::ERROR_ALREADY_EXISTS) {
    std::fprintf(stderr, "zentyp: another Zentyp runtime is already running\n");
    return 1;
  }

  // Signals arrive through a descriptor, so that the loop below ends cleanly: the window and
  // the mutex go away before the process does.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  // The signals must be blocked, or their default action would end the process before the
  // descriptor could report them.
  sigprocmask(SIG_BLOCK, &signals, nullptr);
  int signalFd = signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
  if (signalFd < 0) {
    std::fprintf(stderr, "zentyp: signalfd: %s\n", std::strerror(errno));
    return 1;
  }

  // Done before the window exists, so the names are registered by the time the handler looks up a
  // message number.
  for (const char* name :
       {zt::SWM_ZentypRefresh, zt::SWM_VisualKeyboardUpdate, zt::SWM_VisualKeyboardUnicode})
    zt::RegisterWindowMessage(name);
  zt::MessageWindow window(zt::SRuntimeWindowClass, zt::SRuntimeWindowTitle,
                           [log](zt::UINT msg, zt::WPARAM wParam, zt::LPARAM lParam) {
                             std::string name = zt::RegisteredMessageName(msg);
                             if (name.empty()) {
                               // "0x" with at most eight digits and the terminator needs 11 bytes.
                               // Short numbers are padded to four digits, so 0x10 is logged as
                               // 0x0010.
                               char number[16];
                               std::snprintf(number, sizeof number, "0x%04X", msg);
                               name = number;
                             }
                             // wParam is printed unsigned and lParam signed; "post-unicode 1" ends
                             // its line in "1 0".
                             std::fprintf(log, "%s %" PRIu64 " %" PRId64 "\n", name.c_str(), wParam,
                                          lParam);
                             // Output to a file or pipe is buffered in blocks; flushing after each
                             // line lets a reader follow the log while the runtime is still
                             // running.
                             std::fflush(log);
                           });

  // One thread waits on both descriptors with no time limit, so messages and shutdown need no
  // locking between them.
  pollfd fds[2] = {{window.Fd(), POLLIN, 0}, {signalFd, POLLIN, 0}};
  for (;;) {
    if (poll(fds, 2, -1) < 0) {
      // An interrupted wait is no failure; it starts again with the same descriptors.
      if (errno == EINTR) continue;
      std::fprintf(stderr, "zentyp: poll: %s\n", std::strerror(errno));
      break;
    }
    // Looked at before the window: when both are ready the loop ends and the waiting messages are
    // not dispatched. The signal need not be read, since nothing polls the descriptor again.
    if (fds[1].revents) break;
    if (fds[0].revents) window.Dispatch();
  }
  close(signalFd);
  zt::ReleaseMutex(mutex);
  zt::CloseHandle(mutex);
  if (log != stdout) std::fclose(log);
  return 0;
}

int Main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (command == "--help" || command == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (command == "post-update") {
    uint64_t keyboard, hkl;
    // The numbers start uninitialised and are used only once both parses have succeeded; the
    // argument count is tested first, so argv is not read past its end.
    if (argc != 4 || !ParseNumber(argv[2], keyboard) || !ParseNumber(argv[3], hkl))
      return UsageError("post-update takes a keyboard number and a layout handle");
    return Post(zt::SWM_VisualKeyboardUpdate, keyboard, hkl);
  }
  if (command == "post-unicode") {
    if (argc != 3 || (std::strcmp(argv[2], "0") != 0 && std::strcmp(argv[2], "1") != 0))
      return UsageError("post-unicode takes 0 or 1");
    // The text is known to be exactly "0" or "1" here, so its first character decides.
    return Post(zt::SWM_VisualKeyboardUnicode, argv[2][0] == '1' ? 1 : 0, 0);
  }
  // Tests argc and not the command, because an empty argument also gives an empty command; that
  // case falls through to the usage error.
  if (argc == 1) return RunRuntime(nullptr);
  if (command == "--log" && argc == 3) return RunRuntime(argv[2]);
  return UsageError("unknown arguments");
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // The runtime is one of the machine's programs: the first of them to start is its start.
    zt::StartEmulatedMachine();
    return Main(argc, argv);
  } catch (const zt::Exception& e) {
    std::fprintf(stderr, "zentyp: %s\n", e.what());
    return 1;
  }
}
