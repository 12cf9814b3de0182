#include "platform/x11_display.h"

#include <X11/Xlib.h>

#include <cstdlib>

#include "platform/platform.h"

namespace zt {
namespace {

int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

Display* X11Display() {
  // One connection for the life of the process, opened on first use.
  static Display* display = []() -> Display* {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name || !Machine().hasDisplay) return nullptr;
    Display* d = XOpenDisplay(nullptr);
    if (d) XSetErrorHandler(IgnoreXError);
    return d;
  }();
  return display;
}

}  // namespace zt
