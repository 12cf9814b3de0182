/*
 * Lists the desktop's top-level windows, reads their owner, title and visibility, and brings one
 * to the front. The free functions at the end forward to the TopLevelWindows service.
 * X11TopLevelWindows answers from the X server and, when there is no display, mostly falls back on
 * the base class, which answers from its own fields. Handles are X window ids held in a pointer
 * type, so they are converted with ToX and FromX and not dereferenced.
 */
#include "platform/top_level_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/x11_display.h"

namespace zt {
namespace {

// Id 0, which X calls None, and the null handle convert into each other.
Window ToX(HTOPWND window) {
  return static_cast<Window>(reinterpret_cast<uintptr_t>(window));
}
HTOPWND FromX(Window window) {
  return reinterpret_cast<HTOPWND>(static_cast<uintptr_t>(window));
}

// A window property of 32-bit items (atoms, windows, cardinals); empty when missing.
std::vector<unsigned long> LongProperty(Display* display, Window window, Atom name, Atom type) {
  std::vector<unsigned long> items;
  Atom actual;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  // The length is in 32-bit units, so at most 65536 items are read. A property of another type
  // succeeds with a count of 0 and so gives an empty list.
  if (XGetWindowProperty(display, window, name, 0, 1 << 16, False, type, &actual, &format, &count,
                         &after, &data) == Success &&
      data && format == 32) {
    // Xlib hands out format 32 data as an array of long, 8 bytes an item on 64-bit hosts, so a
    // uint32_t pointer would read wrong values there.
    auto* longs = reinterpret_cast<unsigned long*>(data);
    items.assign(longs, longs + count);
  }
  if (data) XFree(data);
  return items;
}

// Whether the window manager lists `name` in the root window's _NET_SUPPORTED.
bool WindowManagerSupports(Display* display, Atom name) {
  std::vector<unsigned long> atoms = LongProperty(
      display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM);
  // Without the property the list is empty and the answer false, which sends SetForeground to
  // plain X focus.
  return std::find(atoms.begin(), atoms.end(), name) != atoms.end();
}

class X11TopLevelWindows : public TopLevelWindows {
 public:
  HTOPWND Foreground() override {
    Display* display = X11Display();
    if (!display) return TopLevelWindows::Foreground();
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // None and PointerRoot are special focus values, not windows.
    if (focus == None || focus == PointerRoot) return nullptr;
    return FromX(focus);
  }

  bool SetForeground(HTOPWND window) override {
    // Called for its record in setForegroundCalls, which is kept even without a display; its
    // result is not used.
    TopLevelWindows::SetForeground(window);
    Display* display = X11Display();
    if (!display || !window) return false;
    Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    if (WindowManagerSupports(display, active)) {
      XEvent event;
      // The data items not set below must be 0; data.l[2] would name the sender's own active
      // window, and 0 means none.
      std::memset(&event, 0, sizeof event);
      event.xclient.type = ClientMessage;
      event.xclient.window = ToX(window);
      event.xclient.message_type = active;
      event.xclient.format = 32;
      event.xclient.data.l[0] = 2;  // from a pager: the request of the user's own tool
      event.xclient.data.l[1] = CurrentTime;
      // The event goes to the root window, where the window manager listens with these masks; the
      // window to activate is named inside it.
      XSendEvent(display, DefaultRootWindow(display), False,
                 SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
      XSetInputFocus(display, ToX(window), RevertToParent, CurrentTime);
    }
    // Xlib buffers requests, so without the flush this one could wait for a later call. True means
    // that it was sent, not that the focus has moved.
    XFlush(display);
    return true;
  }

  uint32_t ThreadProcessId(HTOPWND window, uint32_t* processId) override {
    Display* display = X11Display();
    if (!display) return TopLevelWindows::ThreadProcessId(window, processId);
    // Set first, so that each way out without an id leaves 0 here as well.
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
      // Only the parent is wanted, but the list is allocated at each step up. If the focus is on
      // window 30 without an id and its parent 20 has one, the second round returns it.
      if (children) XFree(children);
      w = parent;
    }
    return 0;
  }

  std::vector<HTOPWND> Windows() override {
    Display* display = X11Display();
    if (!display) return TopLevelWindows::Windows();
    const Window root = DefaultRootWindow(display);
    // Both lists run from the bottom of the stacking order up.
    std::vector<unsigned long> stack = LongProperty(
        display, root, XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False), XA_WINDOW);
    if (stack.empty()) {
      Window rootReturn, parent;
      Window* children = nullptr;
      unsigned int n = 0;
      if (XQueryTree(display, root, &rootReturn, &parent, &children, &n) && children)
        stack.assign(children, children + n);
      if (children) XFree(children);
    }
    std::vector<HTOPWND> list;
    // Reversed to give the top first: a stack of 5, 9, 7 is listed as 7, 9, 5.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
      list.push_back(FromX(static_cast<Window>(*it)));
    return list;
  }

  bool Visible(HTOPWND window) override {
    Display* display = X11Display();
    if (!display) return TopLevelWindows::Visible(window);
    // IsViewable needs every ancestor mapped too, so a mapped window in an unmapped parent is not
    // visible. One merely covered by others still is.
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, ToX(window), &attributes) &&
           attributes.map_state == IsViewable;
  }

  std::string Text(HTOPWND window) override {
    Display* display = X11Display();
    if (!display) return TopLevelWindows::Text(window);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string text;
    // Asking for UTF8_STRING makes a name of another type come back with a count of 0, which leads
    // on to WM_NAME. With format 8 the count is in bytes.
    if (XGetWindowProperty(display, ToX(window), XInternAtom(display, "_NET_WM_NAME", False), 0,
                           1 << 16, False, XInternAtom(display, "UTF8_STRING", False), &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 8 && count > 0) {
      text.assign(reinterpret_cast<char*>(data), count);
      XFree(data);
      return text;
    }
    if (data) XFree(data);
    XTextProperty property;
    if (!XGetWMName(display, ToX(window), &property)) return text;
    char** list = nullptr;
    int n = 0;
    // A positive result is the number of characters that could not be converted, and only negative
    // ones are errors, hence >=. Otherwise the raw bytes are taken.
    if (Xutf8TextPropertyToTextList(display, &property, &list, &n) >= Success && list && n > 0)
      text = list[0];
    else if (property.value)
      text.assign(reinterpret_cast<char*>(property.value), property.nitems);
    if (list) XFreeStringList(list);
    if (property.value) XFree(property.value);
    return text;
  }
};

}  // namespace

bool TopLevelWindows::SetForeground(HTOPWND window) {
  // Null requests are recorded too, and foreground stays as it was.
  setForegroundCalls.push_back(window);
  return window != nullptr;
}

namespace {

// The pointer is into the vector, so it holds only until the list changes. The first match wins.
const ListedWindow* Listed(const std::vector<ListedWindow>& windows, HTOPWND window) {
  for (const ListedWindow& w : windows)
    if (w.window == window) return &w;
  return nullptr;
}

}  // namespace

uint32_t TopLevelWindows::ThreadProcessId(HTOPWND window, uint32_t* processId) {
  const ListedWindow* w = Listed(windows, window);
  const uint32_t id = w ? w->processId : 0;
  if (processId) *processId = id;
  return id;
}

std::vector<HTOPWND> TopLevelWindows::Windows() {
  std::vector<HTOPWND> list;
  for (const ListedWindow& w : windows)
    list.push_back(w.window);
  return list;
}

bool TopLevelWindows::Visible(HTOPWND window) {
  const ListedWindow* w = Listed(windows, window);
  // A window that is not listed counts as not visible.
  return w && w->visible;
}

std::string TopLevelWindows::Text(HTOPWND window) {
  const ListedWindow* w = Listed(windows, window);
  return w ? w->text : "";
}

std::unique_ptr<TopLevelWindows> TopLevelWindows::CreateHost(Platform&) {
  // The display is looked up at each call, so the service can be created without one.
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

bool EnumWindows(WNDENUMPROC proc, intptr_t lParam) {
  // The list is complete before the first call of proc, so windows opened or closed meanwhile do
  // not disturb the loop. Stopping early still gives true.
  for (HTOPWND window : PlatformService<TopLevelWindows>().Windows())
    if (!proc(window, lParam)) break;
  return true;
}

bool IsWindowVisible(HTOPWND window) {
  return PlatformService<TopLevelWindows>().Visible(window);
}

std::string GetWindowText(HTOPWND window, int maxCount) {
  std::string text = PlatformService<TopLevelWindows>().Text(window);
  // Counted in characters: a cut never splits one.
  int characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // As in Windows, maxCount includes a terminating null. "aéb" with maxCount 3 reaches its third
    // character at byte 3 and returns the 3 bytes of "aé"; maxCount 1 gives ''.
    if (++characters > maxCount - 1) return text.substr(0, i);
  }
  return text;
}

uint32_t GetCurrentThreadId() {
  // ThreadProcessId also gives a process id as the thread, so the two can be compared to tell
  // whether a window is the program's own.
  return static_cast<uint32_t>(getpid());
}

bool AttachThreadInput(uint32_t, uint32_t, bool) {
  // True lets a caller that checks the result carry on as after a join.
  return true;
}

}  // namespace zt
