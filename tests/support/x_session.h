#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

// Xlib's types, without its macros in every test.
typedef struct _XDisplay Display;
typedef unsigned long XID;

namespace zt::test {

// A rectangle of the screen in pixels, root coordinates.
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  int right() const { return x + width; }    // one past the last column
  int bottom() const { return y + height; }  // one past the last row
  bool operator==(const ScreenRect&) const = default;
};
std::string ToString(const ScreenRect& r);

// The decorations a window manager put around a client: _NET_FRAME_EXTENTS.
struct FrameExtents {
  int left = 0, right = 0, top = 0, bottom = 0;
};

// What a test looks for among the X server's windows. Empty fields match anything.
struct WindowQuery {
  std::string name;       // WM_NAME (or _NET_WM_NAME), whole
  std::string className;  // the class half of WM_CLASS
  std::string type;       // an atom of _NET_WM_WINDOW_TYPE, e.g. "_NET_WM_WINDOW_TYPE_POPUP_MENU"
  XID transientFor = 0;   // WM_TRANSIENT_FOR
  // An override-redirect window: a menu or a dropped-down list (Qt gives its menus the type
  // "normal", so the type does not tell them).
  bool popup = false;
  std::string Describe() const;
};

// An X session of a test's own: Xvfb on a display number it chose itself (-displayfd), with
// openbox on it unless asked not to, and the programs the test starts there. Everything ends
// with the session (and with the test process, however it ends). Waits are bounded by a few
// seconds each and by one overall limit for the session; a wait that runs out throws, naming
// what did not appear, so the test fails with that message and the destructor ends the rest.
// What the tests read is what reached the X server, through Xlib.
class XSession {
 public:
  struct Options {
    bool windowManager = true;
    std::string screen = "1280x1024x24";
    int overallSeconds = 90;  // for the whole test
    int waitSeconds = 5;      // for each window, menu or property awaited
  };
  XSession();
  explicit XSession(Options options);
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  // Whether Xvfb (and openbox, when asked for) are on this machine; `missing` names them.
  static bool Available(bool windowManager, std::string* missing);

  const std::string& DisplayName() const { return displayName_; }
  Display* Connection() const { return display_; }
  bool HasWindowManager() const { return options_.windowManager; }

  // Starts a program on the session's display (DISPLAY set, Qt's platform left to the
  // program); output to the host file `output` when given.
  pid_t Start(const std::vector<std::string>& argv, std::map<std::string, std::string> env = {},
              const std::string& output = "");
  // The exit code of a started program that ends within `seconds` (capped by the overall
  // limit); -1 when it did not.
  int Wait(pid_t pid, double seconds);
  // Runs a program to its end on the session's display (xdotool for input, say).
  ProgramResult Run(const std::vector<std::string>& argv,
                    std::map<std::string, std::string> env = {});
  // xdotool with these arguments; throws when it fails.
  void Xdotool(const std::vector<std::string>& args);

  // Waits until a window matching `query` is mapped (viewable) and returns it: the client
  // window, not the window manager's frame. Throws on time-out, with `what` and the query.
  // `seconds` replaces the session's limit for each wait (for a program that works first).
  XID WaitForWindow(const WindowQuery& query, const std::string& what = "", double seconds = 0);
  // Every viewable window that matches, in stacking order from the bottom.
  std::vector<XID> FindWindows(const WindowQuery& query);
  // Waits until `condition` holds; throws "<what> within N s" on time-out.
  void WaitUntil(const std::function<bool()>& condition, const std::string& what,
                 double seconds = 0);
  // Polls `condition` for up to `seconds`; false when it never held (no throw).
  bool Within(double seconds, const std::function<bool()>& condition);

  // The client area in root coordinates, as the server has it.
  ScreenRect Geometry(XID window);
  // _NET_FRAME_EXTENTS; none when the window manager set none.
  std::optional<FrameExtents> Extents(XID window);
  // The client area with the extents around it.
  ScreenRect FrameGeometry(XID window);
  // Whether the frame is centred on the whole screen (poScreenCenter's rounding).
  bool FrameCentredOnScreen(XID window);
  // _NET_WM_WINDOW_OPACITY (0 … 0xFFFFFFFF); none when not set, which is fully opaque.
  std::optional<uint32_t> Opacity(XID window);
  XID TransientFor(XID window);
  std::vector<std::string> NetWmState(XID window);
  std::vector<std::string> WindowTypes(XID window);
  std::string Name(XID window);
  std::string ClassName(XID window);
  // The client window that has the input focus (0 when none does).
  XID FocusedWindow();
  // _NET_ACTIVE_WINDOW of the window manager (0 when none).
  XID ActiveWindow();
  // _NET_WORKAREA of the current desktop; the whole screen without a window manager.
  ScreenRect WorkArea();
  ScreenRect ScreenSize();

  // The whole screen as a PNG file, to be looked at.
  void Screenshot(const std::string& pngPath);

 private:
  void StartServer();
  void StartWindowManager();
  double Limit(double seconds) const;
  // The client window at or below `window` (the one with WM_STATE), 0 when none.
  XID ClientOf(XID window);

  Options options_;
  std::chrono::steady_clock::time_point overallDeadline_;
  std::unique_ptr<StartedPrograms> programs_;
  std::string folder_;  // the session's logs and openbox's settings
  std::string displayName_;
  Display* display_ = nullptr;
};

}  // namespace zt::test
