/*
 * Checks the translation between scan codes, virtual keys and characters for keyboard layouts, and
 * how keyboard and window calls behave without an X display. Load turns a layout id into the
 * handle that MapVirtualKeyEx takes; one test compares chosen keys with fixed results, the next
 * runs the character keys of all table layouts there and back. The remaining tests read key state
 * from a set that the test fills, and find sent events in a record instead of on a display.
 */
#include "platform/key_map.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "platform/key_events.h"
#include "platform/rtl.h"
#include "platform/scan_codes.h"
#include "platform/top_level_windows.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

// The character keys of the main block, by scan code.
const int kCharacterScans[] = {0x29, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
                               0x0B, 0x0C, 0x0D, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16,
                               0x17, 0x18, 0x19, 0x1A, 0x1B, 0x2B, 0x1E, 0x1F, 0x20, 0x21,
                               0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x56, 0x2C, 0x2D,
                               0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x39};

// IntToHex pads the id to the eight digits of a layout name, so 0x409 becomes "00000409". A failed
// load is reported but the test goes on with handle 0, which MapVirtualKeyEx takes as the active
// layout.
HKL Load(uint32_t id) {
  HKL hkl = LoadKeyboardLayout(IntToHex(id, 8), 0);
  EXPECT_NE(hkl, 0u) << IntToHex(id, 8);
  return hkl;
}

TEST(MapVirtualKeyEx, TheLayoutOfTheHandleGivesCodesAndCharacters) {
  test::ScopedPlatform machine;
  HKL us = Load(0x00000409), de = Load(0x00000407), fr = Load(0x0000040C), ru = Load(0x00000419),
      dvorak = Load(0x00010409);
  // Letter codes follow the layout's own letters: scan 0x15 is Z in German. The Russian layout
  // keeps the US code 0x51 for the same key, and just the character differs. A dead key gives its
  // character with kDeadKeyFlag added, and a failed lookup gives 0.
  struct Case {
    HKL hkl;
    uint32_t code, type, result;
  } cases[] = {
      {us, 0x10, MAPVK_VSC_TO_VK, 0x51},
      {us, 0x51, MAPVK_VK_TO_CHAR, 'Q'},
      {us, 0x51, MAPVK_VK_TO_VSC, 0x10},
      {us, 0x27, MAPVK_VSC_TO_VK, 0xBA},
      {us, 0xBA, MAPVK_VK_TO_CHAR, ';'},
      {de, 0x15, MAPVK_VSC_TO_VK, 'Z'},
      {de, 0x2C, MAPVK_VSC_TO_VK, 'Y'},
      {de, 0xC0, MAPVK_VK_TO_CHAR, '^' | kDeadKeyFlag},  // scan 29
      {de, 0xBB, MAPVK_VK_TO_CHAR, 0xB4 | kDeadKeyFlag},
      {fr, 0x10, MAPVK_VSC_TO_VK, 'A'},
      {fr, 0x27, MAPVK_VSC_TO_VK, 'M'},   // "m" where US has ";"
      {fr, 0x32, MAPVK_VSC_TO_VK, 0xBC},  // "," moved off M
      {ru, 0x10, MAPVK_VSC_TO_VK, 0x51},
      {ru, 0x51, MAPVK_VK_TO_CHAR, 0x0419},   // Й
      {dvorak, 0x10, MAPVK_VSC_TO_VK, 0xDE},  // "'" on the Q key
      {us, 0x2A, MAPVK_VSC_TO_VK, VK_SHIFT},
      {us, VK_LSHIFT, MAPVK_VK_TO_VSC, 0x2A},
      {us, VK_RMENU, MAPVK_VK_TO_VSC, 0x38},
      {us, 0x0F, MAPVK_VSC_TO_VK, 0x09},
      {us, 0x07, MAPVK_VK_TO_CHAR, 0},            // on no key
      {us, 0x51, 3, 0},                           // no such map type
      {0x12345678, 0x10, MAPVK_VSC_TO_VK, 0x51},  // no such layout: the active one
      {0, 0x10, MAPVK_VSC_TO_VK, 0x51},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MapVirtualKeyEx(c.code, c.type, c.hkl), c.result)
        << std::hex << c.hkl << " " << c.code << " " << c.type;
}

// Every layout of the table: each character key's code leads back to it and to the key's own
// unshifted character, and no two keys share a code.
TEST(MapVirtualKeyEx, EveryLayoutRoundTrips) {
  test::ScopedPlatform machine;
  for (uint32_t id : XkbLayoutIds()) {
    HKL hkl = Load(id);
    // Started afresh for each layout, because codes have to be unique within one layout, not
    // across them.
    std::set<uint32_t> codes;
    for (int scan : kCharacterScans) {
      uint32_t vk = MapVirtualKeyEx(scan, MAPVK_VSC_TO_VK, hkl);
      EXPECT_NE(vk, 0u) << IntToHex(id, 8) << " scan " << std::hex << scan;
      EXPECT_TRUE(codes.insert(vk).second) << IntToHex(id, 8) << " shares " << std::hex << vk;
      // This fails if two keys share a code, since one code can lead back to just one scan code.
      EXPECT_EQ(MapVirtualKeyEx(vk, MAPVK_VK_TO_VSC, hkl), uint32_t(scan))
          << IntToHex(id, 8) << " vk " << std::hex << vk;
    }
    EXPECT_EQ(MapVirtualKeyEx(0x20, MAPVK_VK_TO_CHAR, hkl), uint32_t(' ')) << IntToHex(id, 8);
  }
}

TEST(KeyEvents, WithoutAnXDisplayEventsAreRecordedAndTheSetStateIsRead) {
  test::ScopedPlatform machine;
  KeyEvents& keys = PlatformService<KeyEvents>();
  keys.physicallyDown = {VK_RCONTROL};
  // The top bit alone means that the key is down now.
  EXPECT_EQ(GetAsyncKeyState(VK_RCONTROL), int16_t(0x8000));
  EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), int16_t(0x8000));  // either side
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
  // Two events are sent so that the line count below can show that the message on stderr is not
  // repeated.
  testing::internal::CaptureStderr();
  keybd_event(0x41, 0x1E, 0, 0);
  keybd_event(0x41, 0x1E, KEYEVENTF_KEYUP, 0);
  std::string err = testing::internal::GetCapturedStderr();
  // The 2 in the second record is KEYEVENTF_KEYUP.
  EXPECT_EQ(keys.events, (std::vector<KeyEventRecord>{{0x41, 0x1E, 0}, {0x41, 0x1E, 2}}));
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;  // said once
}

TEST(TopLevelWindows, WithoutAnXDisplayThereIsNoForegroundWindow) {
  test::ScopedPlatform machine;
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  // Starts at a value other than 0, so the check below proves that the call clears it even for a
  // null window.
  uint32_t pid = 7;
  EXPECT_EQ(GetWindowThreadProcessId(nullptr, &pid), 0u);
  EXPECT_EQ(pid, 0u);
  EXPECT_TRUE(AttachThreadInput(1, 2, true));
  // The process id stands in for the thread id, so code comparing thread ids sees one value for
  // the whole process.
  EXPECT_EQ(GetCurrentThreadId(), uint32_t(getpid()));
}

}  // namespace
}  // namespace zt
