#include "tests/support/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "tests/support/scoped_platform.h"

namespace zt::test {
namespace {

// Windows come and go while a test looks at them: an error about one that went is no fault.
int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

bool Executable(const char* path) {
  return access(path, X_OK) == 0;
}

const char* const kXvfb = "/usr/bin/Xvfb";
const char* const kOpenbox = "/usr/bin/openbox";
const char* const kXdotool = "/usr/bin/xdotool";

// A property's items: 32-bit items come as longs, 8-bit ones as bytes.
struct Property {
  Atom type = None;
  int format = 0;
  std::vector<unsigned long> items;
  std::string bytes;
};

Property ReadProperty(Display* display, Window window, const char* name) {
  Property result;
  Atom atom = XInternAtom(display, name, True);
  if (atom == None) return result;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, atom, 0, 1 << 20, False, AnyPropertyType, &result.type,
                         &result.format, &count, &after, &data) != Success)
    return result;
  if (data) {
    if (result.format == 32) {
      auto* longs = reinterpret_cast<unsigned long*>(data);
      result.items.assign(longs, longs + count);
    } else if (result.format == 8) {
      result.bytes.assign(reinterpret_cast<char*>(data), count);
    }
    XFree(data);
  }
  return result;
}

std::vector<std::string> AtomNames(Display* display, const std::vector<unsigned long>& atoms) {
  std::vector<std::string> names;
  for (unsigned long atom : atoms) {
    char* name = XGetAtomName(display, atom);
    if (!name) continue;
    names.emplace_back(name);
    XFree(name);
  }
  return names;
}

void AppendChunk(std::string& png, const char* type, const std::string& data) {
  auto be32 = [&png](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
      png += static_cast<char>((v >> shift) & 0xFF);
  };
  be32(static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  png += body;
  be32(static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// RGB rows, 8 bits a channel, into a PNG file's bytes.
std::string EncodePng(int width, int height, const std::string& rgb) {
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // no filter
    raw.append(rgb, static_cast<size_t>(y) * width * 3, static_cast<size_t>(width) * 3);
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size,
           reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
  packed.resize(size);
  std::string header;
  for (uint32_t v : {static_cast<uint32_t>(width), static_cast<uint32_t>(height)})
    for (int shift = 24; shift >= 0; shift -= 8)
      header += static_cast<char>((v >> shift) & 0xFF);
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
  std::string png = "\x89PNG\r\n\x1a\n";
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", packed);
  AppendChunk(png, "IEND", "");
  return png;
}

}  // namespace

std::string ToString(const ScreenRect& r) {
  return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) +
         "+" + std::to_string(r.y);
}

std::string WindowQuery::Describe() const {
  std::string d = "a window";
  if (!name.empty()) d += " named \"" + name + "\"";
  if (!className.empty()) d += " of class \"" + className + "\"";
  if (!type.empty()) d += " of type " + type;
  if (transientFor) d += " transient for " + std::to_string(transientFor);
  if (popup) d = "a popup (override-redirect) " + d.substr(2);
  return d;
}

XSession::XSession() : XSession(Options{}) {}

XSession::XSession(Options options)
    : options_(std::move(options)),
      overallDeadline_(std::chrono::steady_clock::now() +
                       std::chrono::seconds(options_.overallSeconds)) {
  programs_ = std::make_unique<StartedPrograms>();
  char pattern[] = "/tmp/zt-x-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder");
  folder_ = pattern;
  XSetErrorHandler(IgnoreXError);
  try {
    StartServer();
    if (options_.windowManager) StartWindowManager();
  } catch (...) {
    if (display_) XCloseDisplay(display_);
    display_ = nullptr;
    throw;
  }
}

XSession::~XSession() {
  if (display_) XCloseDisplay(display_);
  programs_.reset();  // the test's programs, then openbox, then the server
  RemoveTree(folder_);
}

bool XSession::Available(bool windowManager, std::string* missing) {
  std::string lacking;
  for (const char* program : {kXvfb, kXdotool, windowManager ? kOpenbox : nullptr})
    if (program && !Executable(program))
      lacking += std::string(lacking.empty() ? "" : ", ") + program;
  if (missing) *missing = lacking;
  return lacking.empty();
}

void XSession::StartServer() {
  int ready[2];
  if (pipe(ready)) throw std::runtime_error("pipe failed");
  fcntl(ready[0], F_SETFD, FD_CLOEXEC);
  try {
    programs_->Start({kXvfb, "-displayfd", std::to_string(ready[1]), "-screen", "0",
                      options_.screen, "-nolisten", "tcp", "-ac"},
                     {}, folder_ + "/Xvfb.log");
  } catch (...) {
    close(ready[0]);
    close(ready[1]);
    throw;
  }
  close(ready[1]);
  // It writes the display's number and a newline once it takes connections.
  std::string number;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options_.waitSeconds * 2);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    pollfd fd = {ready[0], POLLIN, 0};
    if (left <= 0 || poll(&fd, 1, static_cast<int>(left)) <= 0) break;
    char c;
    if (read(ready[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(ready[0]);
  if (number.empty())
    throw std::runtime_error("Xvfb did not start: " + ReadHostFile(folder_ + "/Xvfb.log"));
  displayName_ = ":" + number;
  display_ = XOpenDisplay(displayName_.c_str());
  if (!display_) throw std::runtime_error("cannot open the display " + displayName_);
}

void XSession::StartWindowManager() {
  // The system's configuration, whatever the user running the tests has made of theirs.
  Start({kOpenbox, "--sm-disable"},
        {{"XDG_CONFIG_HOME", folder_ + "/config"}, {"XDG_CACHE_HOME", folder_ + "/cache"}},
        folder_ + "/openbox.log");
  WaitUntil(
      [this] {
        Window root = DefaultRootWindow(display_);
        Property check = ReadProperty(display_, root, "_NET_SUPPORTING_WM_CHECK");
        return !check.items.empty() && !ReadProperty(display_, root, "_NET_WORKAREA").items.empty();
      },
      "openbox to manage the display " + displayName_);
}

pid_t XSession::Start(const std::vector<std::string>& argv, std::map<std::string, std::string> env,
                      const std::string& output) {
  env.try_emplace("DISPLAY", displayName_);
  // The tests themselves run on Qt's offscreen platform; these programs go to the X server.
  env.try_emplace("QT_QPA_PLATFORM", "");
  env.try_emplace("WAYLAND_DISPLAY", "");
  return programs_->Start(argv, env, output);
}

int XSession::Wait(pid_t pid, double seconds) {
  return programs_->Wait(pid, Limit(seconds));
}

ProgramResult XSession::Run(const std::vector<std::string>& argv,
                            std::map<std::string, std::string> env) {
  env.try_emplace("DISPLAY", displayName_);
  env.try_emplace("QT_QPA_PLATFORM", "");
  env.try_emplace("WAYLAND_DISPLAY", "");
  return RunProgram(argv, env, std::max(1, static_cast<int>(Limit(30))));
}

void XSession::Xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {kXdotool};
  argv.insert(argv.end(), args.begin(), args.end());
  ProgramResult r = Run(argv);
  if (r.exitCode != 0) {
    std::string shown;
    for (const auto& a : args)
      shown += " " + a;
    throw std::runtime_error("xdotool" + shown + " failed: " + r.err);
  }
}

double XSession::Limit(double seconds) const {
  if (seconds <= 0) seconds = options_.waitSeconds;
  double left =
      std::chrono::duration<double>(overallDeadline_ - std::chrono::steady_clock::now()).count();
  return std::max(0.0, std::min(seconds, left));
}

bool XSession::Within(double seconds, const std::function<bool()>& condition) {
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::milliseconds(static_cast<long>(Limit(seconds) * 1000));
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void XSession::WaitUntil(const std::function<bool()>& condition, const std::string& what,
                         double seconds) {
  const double limit = Limit(seconds);
  if (Within(limit, condition)) return;
  const bool overall = limit < (seconds > 0 ? seconds : options_.waitSeconds);
  throw std::runtime_error("waited " + std::to_string(static_cast<int>(limit + 0.5)) +
                           " s in vain for " + what +
                           (overall ? " (the test's overall limit of " +
                                          std::to_string(options_.overallSeconds) + " s ran out)"
                                    : ""));
}

std::vector<XID> XSession::FindWindows(const WindowQuery& query) {
  std::vector<XID> found;
  std::function<void(Window)> walk = [&](Window window) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, window, &root, &parent, &children, &count)) return;
    std::vector<Window> list(children, children + count);
    if (children) XFree(children);
    for (Window child : list) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display_, child, &attributes) || attributes.map_state != IsViewable)
        continue;
      bool match = !query.name.empty() || !query.className.empty() || !query.type.empty() ||
                   query.transientFor || query.popup;
      if (match && query.popup) match = attributes.override_redirect;
      if (match && !query.name.empty()) match = Name(child) == query.name;
      if (match && !query.className.empty()) match = ClassName(child) == query.className;
      if (match && !query.type.empty()) {
        std::vector<std::string> types = WindowTypes(child);
        match = std::find(types.begin(), types.end(), query.type) != types.end();
      }
      if (match && query.transientFor) match = TransientFor(child) == query.transientFor;
      if (match) found.push_back(child);
      walk(child);
    }
  };
  walk(DefaultRootWindow(display_));
  return found;
}

XID XSession::WaitForWindow(const WindowQuery& query, const std::string& what, double seconds) {
  XID window = 0;
  WaitUntil(
      [&] {
        std::vector<XID> found = FindWindows(query);
        if (!found.empty()) window = found.back();
        return window != 0;
      },
      (what.empty() ? "" : what + ": ") + query.Describe() + " to be mapped on " + displayName_,
      seconds);
  return window;
}

ScreenRect XSession::Geometry(XID window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, window, &attributes)) return {};
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

std::optional<FrameExtents> XSession::Extents(XID window) {
  Property p = ReadProperty(display_, window, "_NET_FRAME_EXTENTS");
  if (p.items.size() != 4) return std::nullopt;
  return FrameExtents{static_cast<int>(p.items[0]), static_cast<int>(p.items[1]),
                      static_cast<int>(p.items[2]), static_cast<int>(p.items[3])};
}

ScreenRect XSession::FrameGeometry(XID window) {
  ScreenRect r = Geometry(window);
  FrameExtents e = Extents(window).value_or(FrameExtents{});
  return {r.x - e.left, r.y - e.top, r.width + e.left + e.right, r.height + e.top + e.bottom};
}

bool XSession::FrameCentredOnScreen(XID window) {
  const ScreenRect screen = ScreenSize(), frame = FrameGeometry(window);
  return frame.x == (screen.width - frame.width) / 2 &&
         frame.y == (screen.height - frame.height) / 2;
}

std::optional<uint32_t> XSession::Opacity(XID window) {
  Property p = ReadProperty(display_, window, "_NET_WM_WINDOW_OPACITY");
  if (p.items.empty()) return std::nullopt;
  return static_cast<uint32_t>(p.items[0]);
}

XID XSession::TransientFor(XID window) {
  Window owner = 0;
  return XGetTransientForHint(display_, window, &owner) ? owner : 0;
}

std::vector<std::string> XSession::NetWmState(XID window) {
  return AtomNames(display_, ReadProperty(display_, window, "_NET_WM_STATE").items);
}

std::vector<std::string> XSession::WindowTypes(XID window) {
  return AtomNames(display_, ReadProperty(display_, window, "_NET_WM_WINDOW_TYPE").items);
}

std::string XSession::Name(XID window) {
  Property utf8 = ReadProperty(display_, window, "_NET_WM_NAME");
  if (!utf8.bytes.empty()) return utf8.bytes;
  return ReadProperty(display_, window, "WM_NAME").bytes;
}

std::string XSession::ClassName(XID window) {
  // WM_CLASS holds the instance and the class, each ending in a zero byte.
  std::string both = ReadProperty(display_, window, "WM_CLASS").bytes;
  size_t zero = both.find('\0');
  if (zero == std::string::npos) return "";
  std::string cls = both.substr(zero + 1);
  return cls.substr(0, cls.find('\0'));
}

XID XSession::ClientOf(XID window) {
  Atom wmState = XInternAtom(display_, "WM_STATE", False);
  auto hasState = [&](Window w) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool has = XGetWindowProperty(display_, w, wmState, 0, 0, False, AnyPropertyType, &type,
                                  &format, &count, &after, &data) == Success &&
               type != None;
    if (data) XFree(data);
    return has;
  };
  // Upwards from a window inside a client, then downwards from a frame.
  for (Window w = window; w && w != DefaultRootWindow(display_);) {
    if (hasState(w)) return w;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, w, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    w = parent;
  }
  std::function<Window(Window)> down = [&](Window w) -> Window {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, w, &root, &parent, &children, &count)) return 0;
    std::vector<Window> list(children, children + count);
    if (children) XFree(children);
    for (Window child : list) {
      if (hasState(child)) return child;
      if (Window found = down(child)) return found;
    }
    return 0;
  };
  return down(window);
}

XID XSession::FocusedWindow() {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  if (focus == None || focus == PointerRoot) return 0;
  return ClientOf(focus);
}

XID XSession::ActiveWindow() {
  Property p = ReadProperty(display_, DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW");
  return p.items.empty() ? 0 : p.items[0];
}

ScreenRect XSession::ScreenSize() {
  return {0, 0, DisplayWidth(display_, DefaultScreen(display_)),
          DisplayHeight(display_, DefaultScreen(display_))};
}

ScreenRect XSession::WorkArea() {
  Window root = DefaultRootWindow(display_);
  Property area = ReadProperty(display_, root, "_NET_WORKAREA");
  Property desktop = ReadProperty(display_, root, "_NET_CURRENT_DESKTOP");
  size_t index = desktop.items.empty() ? 0 : desktop.items[0];
  if (area.items.size() < (index + 1) * 4) return ScreenSize();
  const unsigned long* a = &area.items[index * 4];
  return {static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(a[2]),
          static_cast<int>(a[3])};
}

void XSession::Screenshot(const std::string& pngPath) {
  ScreenRect screen = ScreenSize();
  XImage* image =
      XGetImage(display_, DefaultRootWindow(display_), 0, 0, static_cast<unsigned>(screen.width),
                static_cast<unsigned>(screen.height), AllPlanes, ZPixmap);
  if (!image) throw std::runtime_error("cannot read the screen of " + displayName_);
  std::string rgb;
  rgb.reserve(static_cast<size_t>(screen.width) * screen.height * 3);
  auto channel = [](unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      ++shift;
    }
    return static_cast<char>(((pixel >> shift) & mask) * 255 / (mask ? mask : 1));
  };
  for (int y = 0; y < screen.height; ++y)
    for (int x = 0; x < screen.width; ++x) {
      unsigned long pixel = XGetPixel(image, x, y);
      rgb += channel(pixel, image->red_mask);
      rgb += channel(pixel, image->green_mask);
      rgb += channel(pixel, image->blue_mask);
    }
  XDestroyImage(image);
  WriteHostFile(pngPath, EncodePng(screen.width, screen.height, rgb));
}

}  // namespace zt::test
