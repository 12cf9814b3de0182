#pragma once

// The process's own connection to the X server, for the services that act on the host's
// windows and keys (key events, key state, the foreground window). Null without an X display:
// no DISPLAY, or a machine without a display (tests, offscreen runs). An X error never ends
// the program: the connection's error handler ignores it (a window that has gone is no
// error here).
typedef struct _XDisplay Display;

namespace zt {

Display* X11Display();

}  // namespace zt
