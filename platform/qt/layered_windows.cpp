/*
 * Sets a window's opacity if the emulated system version allows it, and keeps the exact byte in a
 * dynamic property for LayeredWindowAlpha.
 */
#include "platform/qt/layered_windows.h"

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
    // Qt takes a fraction: 255 gives 1.0, 128 about 0.502.
    window->setWindowOpacity(alpha / 255.0);
  }
  // Without LWA_ALPHA nothing is changed, yet the call succeeds.
  return true;
}

int LayeredWindowAlpha(const QWidget* window) {
  QVariant alpha = window->property(kAlphaProperty);
  return alpha.isValid() ? alpha.toInt() : -1;
}

}  // namespace zt
