#include "platform/qt/layered_windows.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QVariant>
#include <QWidget>

#include "platform/platform.h"

namespace zt {
namespace {

constexpr const char* kAlphaProperty = "zt_layered_alpha";

}  // namespace

bool HasSetLayeredWindowAttributes() {
  const OsVersionInfo& v = Machine().version;
  return v.platformId == 2 && v.major >= 5;
}

bool SetLayeredWindowAttributes(QWidget* window, uint32_t, uint8_t alpha, uint32_t flags) {
  if (!HasSetLayeredWindowAttributes() || !window) return false;
  if (flags & LWA_ALPHA) {
    window->setProperty(kAlphaProperty, static_cast<int>(alpha));
    window->setWindowOpacity(alpha / 255.0);
    // Qt queues the opacity on its X connection and sends it with whatever it flushes next:
    // set from a timer, with nothing else happening, it would not reach the window manager.
    // (The offscreen platform answers as X11 too, without a connection.)
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection()) xcb_flush(x11->connection());
  }
  return true;
}

int LayeredWindowAlpha(const QWidget* window) {
  QVariant alpha = window->property(kAlphaProperty);
  return alpha.isValid() ? alpha.toInt() : -1;
}

}  // namespace zt
