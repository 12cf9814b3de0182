#include "platform/top_level_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstring>

#include "platform/x11_display.h"

namespace zt {
namespace {

Window ToX(HTOPWND window) {
  return static_cast<Window>(reinterpret_cast<uintptr_t>(window));
}
HTOPWND FromX(Window window) {
  return reinterpret_cast<HTOPWND>(static_cast<uintptr_t>(window));
}

// Whether the window manager lists `name` in the root window's _NET_SUPPORTED.
bool WindowManagerSupports(Display* display, Atom name) {
  Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM,
                         &type, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    auto* atoms = reinterpret_cast<Atom*>(data);
    for (unsigned long i = 0; i < count; ++i)
      if (atoms[i] == name) found = true;
  }
  if (data) XFree(data);
  return found;
}

class X11TopLevelWindows : public TopLevelWindows {
 public:
  HTOPWND Foreground() override {
    Display* display = X11Display();
    if (!display) return TopLevelWindows::Foreground();
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == None || focus == PointerRoot) return nullptr;
    return FromX(focus);
  }

  bool SetForeground(HTOPWND window) override {
    TopLevelWindows::SetForeground(window);
    Display* display = X11Display();
    if (!display || !window) return false;
    Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    if (WindowManagerSupports(display, active)) {
      XEvent event;
      std::memset(&event, 0, sizeof event);
      event.xclient.type = ClientMessage;
      event.xclient.window = ToX(window);
      event.xclient.message_type = active;
      event.xclient.format = 32;
      event.xclient.data.l[0] = 2;  // from a pager: the request of the user's own tool
      event.xclient.data.l[1] = CurrentTime;
      XSendEvent(display, DefaultRootWindow(display), False,
                 SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
      XSetInputFocus(display, ToX(window), RevertToParent, CurrentTime);
    }
    XFlush(display);
    return true;
  }

  uint32_t ThreadProcessId(HTOPWND window, uint32_t* processId) override {
    Display* display = X11Display();
    if (!display) return TopLevelWindows::ThreadProcessId(window, processId);
    if (processId) *processId = 0;
    Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    // The focus may sit on an inner window of the program's top-level one: look upwards.
    for (Window w = ToX(window); w && w != DefaultRootWindow(display);) {
      Atom type;
      int format;
      unsigned long count, after;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                             &after, &data) == Success &&
          data && count == 1 && format == 32) {
        uint32_t pid = static_cast<uint32_t>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
        if (processId) *processId = pid;
        return pid;  // one user-interface thread per program: its id is the process's
      }
      if (data) XFree(data);
      Window root, parent;
      Window* children = nullptr;
      unsigned int n = 0;
      if (!XQueryTree(display, w, &root, &parent, &children, &n)) break;
      if (children) XFree(children);
      w = parent;
    }
    return 0;
  }
};

}  // namespace

bool TopLevelWindows::SetForeground(HTOPWND window) {
  setForegroundCalls.push_back(window);
  return window != nullptr;
}

uint32_t TopLevelWindows::ThreadProcessId(HTOPWND, uint32_t* processId) {
  if (processId) *processId = 0;
  return 0;
}

std::unique_ptr<TopLevelWindows> TopLevelWindows::CreateHost(Platform&) {
  return std::make_unique<X11TopLevelWindows>();
}

HTOPWND GetForegroundWindow() {
  return PlatformService<TopLevelWindows>().Foreground();
}

bool SetForegroundWindow(HTOPWND window) {
  return PlatformService<TopLevelWindows>().SetForeground(window);
}

uint32_t GetWindowThreadProcessId(HTOPWND window, uint32_t* processId) {
  return PlatformService<TopLevelWindows>().ThreadProcessId(window, processId);
}

uint32_t GetCurrentThreadId() {
  return static_cast<uint32_t>(getpid());
}

bool AttachThreadInput(uint32_t, uint32_t, bool) {
  return true;
}

}  // namespace zt
