#include "platform/errors.h"
#include "platform/mutex.h"
#include "shell/run.h"

namespace zt {
namespace {
// Kept until the process ends, which closes it; only ownership is given up explicitly.
HANDLE shellMutex = nullptr;
bool owned = false;
}  // namespace

bool CreateShellMutex() {
  // Run is called once per process; a handle left by an earlier run (only tests run it
  // twice) would make this process look like a second instance of itself.
  if (shellMutex) CloseHandle(shellMutex);
  shellMutex = CreateMutex(true, "ZTShell.Mutex");
  owned = shellMutex != nullptr && GetLastError() != ERROR_ALREADY_EXISTS;
  return owned;
}

void ReleaseShellMutex() {
  if (shellMutex && owned) ReleaseMutex(shellMutex);
  owned = false;
}

bool ShellMutexOwned() {
  return owned;
}

}  // namespace zt
