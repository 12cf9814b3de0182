/*
 * Decides whether windows can be shown by connecting to the display the environment names, and can
 * switch the process to offscreen drawing. Wayland is tried before X, and each probe closes its
 * connection again.
 */
#include "platform/display.h"

#include <X11/Xlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace zt {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool WaylandAnswers(const std::string& display) {
  std::string path = display;
  // A bare name such as "wayland-0" is a socket in XDG_RUNTIME_DIR; an absolute path is used as it
  // stands.
  if (path.empty() || path[0] != '/') {
    std::string runtime = Env("XDG_RUNTIME_DIR");
    if (runtime.empty()) return false;
    path = runtime + "/" + path;
  }
  sockaddr_un addr{};
  // An equal length is refused too, since the copy below needs room for the final NUL.
  if (path.size() >= sizeof addr.sun_path) return false;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

bool XServerAnswers(const std::string& display) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  XCloseDisplay(d);
  return true;
}

}  // namespace

bool OpenableDisplay(std::string& why) {
  why.clear();
  const std::string x = Env("DISPLAY"), wayland = Env("WAYLAND_DISPLAY");
  if (x.empty() && wayland.empty()) return false;
  std::string platform = Env("QT_QPA_PLATFORM");
  // Drops the plugin's options: "minimal:x" becomes "minimal".
  platform = platform.substr(0, platform.find(':'));
  if (platform == "offscreen" || platform == "minimal") {
    why = "QT_QPA_PLATFORM is \"" + platform + "\": running without a display";
    return false;
  }
  if (!wayland.empty() && WaylandAnswers(wayland)) return true;
  if (!x.empty() && XServerAnswers(x)) return true;
  why = "cannot open the display \"" + (x.empty() ? wayland : x) + "\": running without one";
  return false;
}

// Has to run before Qt's application object is created, which reads QT_QPA_PLATFORM.
void UseNoDisplay() {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

}  // namespace zt
