#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "platform/platform.h"

namespace zt {

inline constexpr uint32_t KEYEVENTF_EXTENDEDKEY = 0x0001;
inline constexpr uint32_t KEYEVENTF_KEYUP = 0x0002;

// Virtual-key codes of the modifiers.
enum : int {
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_LSHIFT = 0xA0,
  VK_RSHIFT = 0xA1,
  VK_LCONTROL = 0xA2,
  VK_RCONTROL = 0xA3,
  VK_LMENU = 0xA4,
  VK_RMENU = 0xA5,
};

// One synthesised key event as keybd_event took it.
struct KeyEventRecord {
  uint8_t vk;
  uint8_t scan;
  uint32_t flags;
  bool operator==(const KeyEventRecord&) const = default;
};

// The keyboard's state and the synthesised key events. Every event is recorded; the host
// service also sends it to the X server (XTest), whose focused window receives it, and reads
// the physical modifiers from it. Without an X display the events are only recorded, and one
// line on standard error says so once.
class KeyEvents : public Service {
 public:
  // 0x8000 while the key is down now; VK_SHIFT, VK_CONTROL and VK_MENU while either side is.
  int16_t AsyncKeyState(int vk);
  // Whether the one key of this code is held down.
  virtual bool PhysicallyDown(int vk);
  virtual void KeyEvent(uint8_t vk, uint8_t scan, uint32_t flags);

  // Every event, in order.
  std::vector<KeyEventRecord> events;
  // The keys held down physically where no X server tells (tests set it).
  std::set<int> physicallyDown;

  static std::unique_ptr<KeyEvents> CreateHost(Platform& platform);
};

int16_t GetAsyncKeyState(int vk);
void keybd_event(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extraInfo);

}  // namespace zt
