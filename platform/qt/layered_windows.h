#pragma once

#include <cstdint>

class QWidget;

namespace zt {

inline constexpr uint32_t LWA_ALPHA = 0x00000002;

// Whether the emulated system has "SetLayeredWindowAttributes": Windows 2000 and later; the
// Windows 95 family and NT 4 have no layered windows.
bool HasSetLayeredWindowAttributes();
// The window's opacity (with LWA_ALPHA; the colour key is not used by this program). Qt sets
// it as _NET_WM_WINDOW_OPACITY under X11, which only a compositing window manager shows, and
// it reaches the X server at once.
// The alpha is also kept on the window for tests. False on a system without the call.
bool SetLayeredWindowAttributes(QWidget* window, uint32_t colorKey, uint8_t alpha, uint32_t flags);
// The last alpha set on the window; -1 when none was.
int LayeredWindowAlpha(const QWidget* window);

}  // namespace zt
