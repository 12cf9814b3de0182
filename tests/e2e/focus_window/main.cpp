// A small window for the end-to-end tests of typing: it takes the X input focus and writes
// one line per event to the file it is given: "ready" once it has the focus, "key <text>"
// for each key press, "focus-out" when it loses the focus. It runs until it is killed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zt_focus_window LOG\n");
    return 2;
  }
  FILE* log = std::fopen(argv[1], "w");
  Display* display = XOpenDisplay(nullptr);
  if (!log || !display) return 1;
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 300, 100, 1,
                                      BlackPixel(display, 0), WhitePixel(display, 0));
  XStoreName(display, window, "zt focus window");
  XSelectInput(display, window, KeyPressMask | FocusChangeMask | StructureNotifyMask);
  XMapWindow(display, window);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify) {
      XSetInputFocus(display, window, RevertToParent, CurrentTime);
    } else if (event.type == FocusIn) {
      std::fprintf(log, "ready\n");
    } else if (event.type == FocusOut) {
      std::fprintf(log, "focus-out\n");
    } else if (event.type == KeyPress) {
      char text[16] = {};
      KeySym sym;
      int n = XLookupString(&event.xkey, text, sizeof text - 1, &sym, nullptr);
      if (n > 0) std::fprintf(log, "key %.*s\n", n, text);
    }
    std::fflush(log);
  }
}
