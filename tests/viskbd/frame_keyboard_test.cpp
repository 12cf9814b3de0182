/*
 * Checks the keyboard frame: where its keys lie in each style, how they are made, how the modifier
 * keys latch, what a click reports and which characters the keys show for an underlying layout.
 * Several tests run a table of rows through the same frame, so a row also fails if settings from
 * an earlier one linger. The last test compares the labels with characters read directly from
 * libxkbcommon.
 */
#include "viskbd/frame_keyboard.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <QRect>
#include <memory>

#include "platform/key_map.h"
#include "platform/rtl.h"
#include "platform/utf.h"
#include "tests/support/scoped_platform.h"
#include "viskbd/scan_code_map.h"

namespace zt {
namespace {

class FrameTest : public testing::Test {
 protected:
  test::ScopedPlatform machine_;
  TframeKeyboard frame_{nullptr};
};

QImage Smooth() {
  return LoadKeyBitmapResource("KEYCAPSMOOTH");
}

TEST_F(FrameTest, KeysLieWhereTheStyleAndThe102ndKeyPutThem) {
  // The table rows hold a pointer to this image, so it has to live as long as they are used.
  QImage smooth = Smooth();
  // In the standard style neighbouring keys share a border pixel: Tab is 48 wide and the next key
  // starts at 47. Smooth keys only touch: Alt ends at 70 + 40 = 110, where the space bar starts.
  struct Style {
    const char* name;
    const QImage* bitmap;
    bool show102;
    std::vector<std::pair<const char*, QRect>> keys;
    QSize desired;
  } styles[] = {
      {"Standard",
       nullptr,
       false,
       {{"keybtnTab", {0, 32, 48, 33}},
        {"keybtnCaps", {0, 64, 57, 33}},
        {"keybtnBksp", {416, 0, 48, 33}},
        {"keybtnEnter", {408, 64, 56, 33}},
        {"keybtnShift1", {0, 96, 74, 33}},
        {"KeyBtn56", {73, 96, 33, 33}},
        {"keybtnShift2", {392, 96, 72, 33}},
        {"keybtnAlt1", {76, 128, 45, 33}},
        {"keybtnSpace", {120, 128, 224, 33}},
        {"keybtnAlt2", {343, 128, 45, 33}},
        {"keybtnCtrl2", {419, 128, 45, 33}},
        {"KeyBtn20", {47, 32, 33, 33}},
        {"KeyBtn13", {384, 0, 33, 33}}},
       {464, 161}},
      {"Standard with the 102nd key",
       nullptr,
       true,
       {{"keybtnShift1", {0, 96, 41, 33}},
        {"keybtn102", {40, 96, 33, 33}},
        {"KeyBtn56", {72, 96, 33, 33}},
        {"keybtnShift2", {392, 96, 72, 33}}},
       {464, 161}},
      {"Smooth",
       &smooth,
       true,
       {{"KeyBtn1", {0, 0, 30, 30}},
        {"KeyBtn20", {45, 30, 30, 30}},
        {"keybtnCaps", {0, 60, 51, 30}},
        {"keybtnShift1", {0, 90, 37, 30}},
        {"keybtnCtrl1", {0, 120, 40, 30}},
        {"keybtnAlt1", {70, 120, 40, 30}},
        {"keybtnSpace", {110, 120, 215, 30}},
        {"keybtnAlt2", {325, 120, 40, 30}},
        {"keybtnCtrl2", {395, 120, 40, 30}}},
       {435, 150}},
      {"Smooth without the 102nd key",
       &smooth,
       false,
       {{"keybtnShift1", {0, 90, 67, 30}}},
       {435, 150}},
  };
  for (const Style& s : styles) {
    // The 102nd key takes its room from the left Shift: in the smooth style that shrinks from 67
    // to 37, one key's width of 30.
    frame_.SetShow102Key(s.show102);
    frame_.SetKeyBitmapAndParameters(s.bitmap, s.bitmap ? KeyBitmaps[0].Parameters : "");
    for (const auto& [name, rect] : s.keys)
      EXPECT_EQ(frame_.KeyByName(name)->geometry(), rect) << s.name << " " << name;
    EXPECT_EQ(QSize(frame_.DesiredWidth(), frame_.DesiredHeight()), s.desired) << s.name;
  }
  // The last row's style is still in force, so the frame must take that row's desired size.
  frame_.SetAutoSizeKeyboard(true);
  EXPECT_EQ(frame_.size(), QSize(435, 150));
}

TEST_F(FrameTest, TheKeysAreMadeAsDesigned) {
  ASSERT_EQ(frame_.Keys().size(), 59u);
  // The widget's text is the scan code in hexadecimal, while KeyText is the label shown. TextOf
  // and the last test rely on this to find a key's scan code.
  EXPECT_EQ(frame_.Keys()[0]->text(), "29");
  EXPECT_EQ(frame_.Keys()[13], frame_.keybtnBksp);
  EXPECT_EQ(frame_.Keys()[58], frame_.keybtnAlt2);
  int controls = 0;
  for (TKeyBtn* key : frame_.Keys()) {
    EXPECT_EQ(key->focusPolicy(), Qt::NoFocus);
    if (key->KeyType() == kbtControl) ++controls;
  }
  EXPECT_EQ(controls, 10);
  EXPECT_FALSE(frame_.keybtnCaps->isEnabled());
  EXPECT_TRUE(frame_.keybtnShift1->isEnabled());
  // The frame itself is never shown, so isVisible would be false for every key; isVisibleTo tells
  // whether the key would appear with its frame.
  EXPECT_FALSE(frame_.keybtn102->isVisibleTo(&frame_));
  // Scan code 0x10 is the Q key and 0x1D is Ctrl; a code without a key gives 0.
  EXPECT_EQ(ScanCodeToVK(0x10), 0x51);
  EXPECT_EQ(ScanCodeToVK(0x1D), 0x11);
  EXPECT_EQ(ScanCodeToVK(0x99), 0);
  // GetKey takes a virtual key code, not a scan code. Shift (0x10) finds no key, and neither do
  // numbers outside the range of a byte.
  EXPECT_EQ(frame_.GetKey(0x20), frame_.keybtnSpace);
  EXPECT_EQ(frame_.GetKey(0x41), frame_.KeyBtn38);
  EXPECT_EQ(frame_.GetKey(0x10), nullptr);
  EXPECT_EQ(frame_.GetKey(300), nullptr);
  EXPECT_EQ(frame_.GetKey(-1), nullptr);
}

TEST_F(FrameTest, LatchesFollowTheirClicks) {
  // In the states below 1 is Shift, 2 Ctrl, 4 Alt, 8 left Ctrl, 16 right Ctrl and 64 right Alt. In
  // the third row 9 is left Ctrl with Shift; a click on Ctrl while the sides are not told apart
  // swaps 8 for 2, which gives 3.
  struct Case {
    const char* name;
    bool lrShift;
    int start;
    std::vector<TKeyBtn*> clicks;
    int end;
  } cases[] = {
      {"left Ctrl twice", true, 0x41, {frame_.keybtnCtrl1, frame_.keybtnCtrl1}, 0x41},
      {"right Ctrl replaces left", true, 8, {frame_.keybtnCtrl2}, 16},
      {"Ctrl without L/R clears left", false, 8 | 1, {frame_.keybtnCtrl1}, 2 | 1},
      {"right Alt replaces Alt", true, 4, {frame_.keybtnAlt2}, 64},
      {"Alt twice", false, 0, {frame_.keybtnAlt2, frame_.keybtnAlt1}, 0},
      {"both Shift keys toggle", false, 2, {frame_.keybtnShift1, frame_.keybtnShift2}, 2},
      {"Shift", true, 16, {frame_.keybtnShift2}, 17},
  };
  int events = 0;
  frame_.OnShiftStateChanged = [&events](QObject*) { ++events; };
  for (const Case& c : cases) {
    frame_.SetLRShift(c.lrShift);
    frame_.SetShiftState(c.start);
    // Reset after the state is set, so that only the clicks are counted.
    events = 0;
    for (TKeyBtn* key : c.clicks)
      key->click();
    EXPECT_EQ(frame_.ShiftState(), c.end) << c.name;
    // Each click raises one event, whether it latches the key or releases it.
    EXPECT_EQ(events, int(c.clicks.size())) << c.name;
  }
  frame_.SetLRShift(false);
  // State 3 is Shift and Ctrl without a side, so both keys of each pair must look pressed.
  frame_.SetShiftState(3);
  for (TKeyBtn* key :
       {frame_.keybtnShift1, frame_.keybtnShift2, frame_.keybtnCtrl1, frame_.keybtnCtrl2})
    EXPECT_TRUE(key->Selected()) << key->objectName().toStdString();
  EXPECT_FALSE(frame_.keybtnAlt1->Selected());
  EXPECT_EQ(frame_.keybtnCtrl1->KeyText(), "Ctrl");
  frame_.SetLRShift(true);
  EXPECT_EQ(frame_.keybtnCtrl1->KeyText(), "L Ctrl");
  EXPECT_EQ(frame_.keybtnAlt2->KeyText(), "R Alt");
  EXPECT_TRUE(frame_.keybtnCtrl2->Selected());  // bit 2 is kept as it is
}

TEST_F(FrameTest, AClickOnACharacterKeyIsReportedWithTheKey) {
  QObject* clicked = nullptr;
  frame_.OnKeyClick = [&clicked](QObject* sender) { clicked = sender; };
  frame_.KeyBtn38->click();
  EXPECT_EQ(clicked, frame_.KeyBtn38);
  // Cleared first, so that a report for the Shift key could not be mistaken for the earlier one.
  clicked = nullptr;
  frame_.keybtnShift1->click();
  EXPECT_EQ(clicked, nullptr);
}

std::string TextOf(TframeKeyboard& frame, int scan) {
  for (TKeyBtn* key : frame.Keys())
    if (key->text().toStdString() == IntToHex(scan, 2)) return key->KeyText();
  // A text that no label equals, so a failed lookup shows up in the caller's comparison.
  return "<no key>";
}

TEST_F(FrameTest, KeysShowTheWholeCharacterOfTheUnderlyingLayout) {
  // The rows pick keys that differ between layouts: scan code 0x15 is Z on the German one, where
  // the US one has Y. The Cyrillic letters take two bytes in UTF-8, so a label cut to one byte
  // would fail.
  struct Case {
    uint32_t layout;
    int scan;
    std::string text;
  } cases[] = {
      {0x00000409, 0x10, "Q"}, {0x00000407, 0x15, "Z"}, {0x00000407, 0x29, "^"},
      {0x0000040C, 0x10, "A"}, {0x00000419, 0x10, "Й"}, {0x00000419, 0x11, "Ц"},
      {0x00000408, 0x10, ";"}, {0x00000409, 0x39, " "},
  };
  for (const Case& c : cases) {
    frame_.SetUnderlyingLayout(LoadKeyboardLayout(IntToHex(c.layout, 8), 0), false, "");
    EXPECT_EQ(TextOf(frame_, c.scan), c.text) << IntToHex(c.layout, 8) << " " << c.scan;
  }
}

// The character XKB itself gives the key unshifted, upper-cased; '' for a dead key.
std::string XkbCharacter(xkb_keymap* keymap, int scan) {
  const xkb_keysym_t* syms = nullptr;
  // XKB keycodes are the Linux key codes plus 8, and for these keys the Linux code equals the scan
  // code: Q is 0x10, so 16 + 8 = 24. The two zeros pick the first layout and the unshifted level.
  if (xkb_keymap_key_get_syms_by_level(keymap, xkb_keycode_t(scan + 8), 0, 0, &syms) < 1) return "";
  char name[64];
  xkb_keysym_get_name(syms[0], name, sizeof name);
  if (std::string(name).rfind("dead_", 0) == 0) return "";
  uint32_t c = xkb_keysym_to_utf32(xkb_keysym_to_upper(syms[0]));
  // Falls back to the symbol as it stands when its upper-case form has no Unicode character.
  if (!c) c = xkb_keysym_to_utf32(syms[0]);
  // A character above 0xFFFF does not fit the single UTF-16 unit used here, so it gives an empty
  // string, which the caller skips.
  return c && c <= 0xFFFF ? Utf16ToUtf8(std::u16string(1, char16_t(c))) : "";
}

TEST_F(FrameTest, EveryLayoutLabelsEachCharacterKeyWithItsOwnCharacter) {
  // The flag keeps XKB_DEFAULT_* environment variables from filling in names, so the result does
  // not depend on the machine's settings.
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
  ASSERT_NE(context, nullptr);
  for (uint32_t id : XkbLayoutIds()) {
    XkbLayoutName name = XkbLayoutForId(id);
    // The names struct below stores only pointers, so these strings must stay alive until the
    // keymap is compiled.
    std::string layout(name.layout), variant(name.variant);
    xkb_rule_names names{"evdev", "pc105", layout.c_str(), variant.c_str(), nullptr};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    ASSERT_NE(keymap, nullptr) << layout;
    frame_.SetUnderlyingLayout(LoadKeyboardLayout(IntToHex(id, 8), 0), false, "");
    for (TKeyBtn* key : frame_.Keys()) {
      // Control keys carry names such as "Ctrl", not characters.
      if (key->KeyType() == kbtControl) continue;
      // The "$" makes the text read as hexadecimal: "1E" becomes 30.
      int scan = StrToIntDef("$" + key->text().toStdString(), 0);
      std::string expected = XkbCharacter(keymap, scan);
      if (expected.empty()) continue;  // dead keys are the table test's
      EXPECT_EQ(key->KeyText(), expected) << IntToHex(id, 8) << " scan " << std::hex << scan;
    }
    // Each layout compiles its own keymap, released here before the next; the context serves them
    // all and goes last.
    xkb_keymap_unref(keymap);
  }
  xkb_context_unref(context);
}

}  // namespace
}  // namespace zt
