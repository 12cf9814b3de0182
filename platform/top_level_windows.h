#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zt {

// A top-level window of the host's desktop, of any program; null is none. These are not the
// message windows of platform/windows.h (which only programs of the machine own): they are
// what the foreground, and a listing of the desktop's windows, name. Under X11 the value is
// the X window id.
struct HTOPWND__;
using HTOPWND = HTOPWND__*;

// A window as the base class lists it.
struct ListedWindow {
  HTOPWND window = nullptr;
  uint32_t processId = 0;
  bool visible = true;
  std::string text;
};

// The host's top-level windows. The host service asks the X server; without an X display
// there is no foreground window and setting one changes nothing. Tests use the base class,
// whose foreground they set and whose requests it records.
class TopLevelWindows : public Service {
 public:
  virtual HTOPWND Foreground() { return foreground; }
  virtual bool SetForeground(HTOPWND window);
  // The thread and, through `processId`, the process that made the window; 0 for a window
  // that has gone or does not say.
  virtual uint32_t ThreadProcessId(HTOPWND window, uint32_t* processId);
  // The desktop's top-level windows from the top of the stacking order down: under X11 the
  // window manager's _NET_CLIENT_LIST_STACKING, or without one the root window's children.
  virtual std::vector<HTOPWND> Windows();
  // Under X11: mapped and viewable.
  virtual bool Visible(HTOPWND window);
  // Under X11: _NET_WM_NAME, else WM_NAME, as UTF-8; '' for none.
  virtual std::string Text(HTOPWND window);

  HTOPWND foreground = nullptr;
  std::vector<HTOPWND> setForegroundCalls;
  // The base class's desktop, top first.
  std::vector<ListedWindow> windows;

  static std::unique_ptr<TopLevelWindows> CreateHost(Platform& platform);
};

HTOPWND GetForegroundWindow();
// Under X11: through the window manager's _NET_ACTIVE_WINDOW where it offers one, else the
// X input focus. A window that has gone is no error.
bool SetForegroundWindow(HTOPWND window);
uint32_t GetWindowThreadProcessId(HTOPWND window, uint32_t* processId);
// EnumWindows: `proc` for each top-level window from the top down, until it returns false.
// Without a display there are none. The program's message windows are never among them.
using WNDENUMPROC = bool (*)(HTOPWND window, intptr_t lParam);
bool EnumWindows(WNDENUMPROC proc, intptr_t lParam);
bool IsWindowVisible(HTOPWND window);
// The window's title, cut to maxCount - 1 characters.
std::string GetWindowText(HTOPWND window, int maxCount);
// The calling thread: the program has one user-interface thread, whose id is the process id.
uint32_t GetCurrentThreadId();
// Windows joins two threads' input states; X has nothing of the kind. Does nothing.
bool AttachThreadInput(uint32_t attach, uint32_t attachTo, bool doAttach);

}  // namespace zt
