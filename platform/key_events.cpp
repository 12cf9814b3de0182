/*
 * Sends synthesised key events to the X server and tells whether a key is held, using the
 * physicallyDown set when there is no display. The free functions reach the KeyEvents service of
 * the platform, for which CreateHost makes the X11 subclass. The base class splits a general
 * modifier into its left and right keys and asks the virtual PhysicallyDown about each, so both
 * sources share that logic.
 */
#include "platform/key_events.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>

#include "platform/scan_codes.h"
#include "platform/x11_display.h"

namespace zt {
namespace {

// The left and right keys that the three general modifier codes stand for.
bool EitherSide(KeyEvents& keys, int left, int right) {
  return keys.PhysicallyDown(left) || keys.PhysicallyDown(right);
}

// X keycodes are evdev codes plus 8; set-1 scan codes of the main block are evdev codes.
// The extended Ctrl and Alt are the right-hand keys, which evdev numbers apart.
unsigned X11KeyCode(int vk, int scan, bool extended) {
  if (scan == 0) scan = VKScanCodes[static_cast<size_t>(vk & 0xFF)];
  // An extended 0x1D gives keycode 105; without the flag it falls through to 29 + 8 = 37.
  if (extended && scan == 0x1D) return 97 + 8;
  if (extended && scan == 0x38) return 100 + 8;
  return scan ? static_cast<unsigned>(scan + 8) : 0;
}

class X11KeyEvents : public KeyEvents {
 public:
  bool PhysicallyDown(int vk) override {
    Display* display = X11Display();
    if (!display) return KeyEvents::PhysicallyDown(vk);
    bool extended = vk == VK_RCONTROL || vk == VK_RMENU;
    unsigned code = X11KeyCode(vk, 0, extended);
    if (code == 0 || code > 255) return false;
    char keys[32];
    XQueryKeymap(display, keys);
    // The 256 keycodes are one bit each, low bit first: keycode 37 is bit 5 of keys[4].
    return (keys[code / 8] & (1 << (code % 8))) != 0;
  }

  void KeyEvent(uint8_t vk, uint8_t scan, uint32_t flags) override {
    // Recorded before the early returns below, so an event that cannot be sent is still in events.
    KeyEvents::KeyEvent(vk, scan, flags);
    Display* display = X11Display();
    if (!display) {
      if (!warned_)
        std::fprintf(stderr,
                     "ztshell: no X display: key events are recorded but reach no window.\n");
      warned_ = true;
      return;
    }
    unsigned code = X11KeyCode(vk, scan, (flags & KEYEVENTF_EXTENDEDKEY) != 0);
    if (code == 0 || code > 255) return;
    XTestFakeKeyEvent(display, code, (flags & KEYEVENTF_KEYUP) ? False : True, CurrentTime);
    // Xlib buffers requests, so without the flush the event could wait there until a later call.
    XFlush(display);
  }

 private:
  bool warned_ = false;
};

}  // namespace

int16_t KeyEvents::AsyncKeyState(int vk) {
  bool down;
  switch (vk) {
    case VK_SHIFT:
      down = EitherSide(*this, VK_LSHIFT, VK_RSHIFT);
      break;
    case VK_CONTROL:
      down = EitherSide(*this, VK_LCONTROL, VK_RCONTROL);
      break;
    case VK_MENU:
      down = EitherSide(*this, VK_LMENU, VK_RMENU);
      break;
    default:
      down = PhysicallyDown(vk);
  }
  // Only the top bit is ever set, which makes the result negative while the key is down.
  return down ? int16_t(0x8000) : int16_t(0);
}

bool KeyEvents::PhysicallyDown(int vk) {
  return physicallyDown.count(vk) != 0;
}

void KeyEvents::KeyEvent(uint8_t vk, uint8_t scan, uint32_t flags) {
  events.push_back({vk, scan, flags});
}

std::unique_ptr<KeyEvents> KeyEvents::CreateHost(Platform&) {
  return std::make_unique<X11KeyEvents>();
}

int16_t GetAsyncKeyState(int vk) {
  return PlatformService<KeyEvents>().AsyncKeyState(vk);
}

void keybd_event(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t /*extraInfo*/) {
  PlatformService<KeyEvents>().KeyEvent(vk, scan, flags);
}

}  // namespace zt
