/*
 * Drives the on-screen keyboard window with clicks, physically held keys and mouse events, then
 * checks the typed key events, the modifier latch and the window's opacity. The main fixture puts
 * fresh key-event and top-level-window services in place before the window opens, so a test can
 * set what is held and read back what was sent. Timers advance only when a test moves the manual
 * clock. A second fixture reports Windows 98, where fading must stay off.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEvent>

#include "forms/timer.h"
#include "platform/key_events.h"
#include "platform/qt/layered_windows.h"
#include "platform/top_level_windows.h"
#include "tests/viskbd/window_fixture.h"

namespace zt {
namespace {

class TypingAndFading : public test::WindowTest {
 protected:
  TypingAndFading() {
    machine_->Replace<KeyEvents>(std::make_unique<KeyEvents>());
    machine_->Replace<TopLevelWindows>(std::make_unique<TopLevelWindows>());
    // Fetched after the replacement, because a pointer taken earlier would refer to the service
    // that was just replaced.
    keys_ = &PlatformService<KeyEvents>();
  }
  KeyEvents* keys_ = nullptr;
  TManualTimerClock clock_;
};

TEST_F(TypingAndFading, AKeyIsTypedWithTheModifiersTheLatchAsksFor) {
  const KeyEventRecord a{0x41, 0x1E, 0}, aUp{0x41, 0x1E, KEYEVENTF_KEYUP};
  const uint32_t ext = KEYEVENTF_EXTENDEDKEY, up = KEYEVENTF_KEYUP;
  // A modifier that is latched but not held is pressed before the key and released after it. One
  // that is held but not latched is released first and pressed again afterwards. With latch 8
  // (left Ctrl) and right Ctrl held, A2 goes down, A3 goes up, the key is typed, then A2 goes up
  // and A3 down.
  struct Case {
    const char* name;
    bool lrShift;
    int latch;
    std::set<int> held;
    std::vector<KeyEventRecord> events;
  } cases[] = {
      {"Shift latched", false, 1, {}, {{0x10, 0, 0}, a, aUp, {0x10, 0, up}}},
      {"physical Shift, empty latch", false, 0, {VK_LSHIFT}, {{0x10, 0, up}, a, aUp, {0x10, 0, 0}}},
      {"Shift latched and held", false, 1, {VK_RSHIFT}, {a, aUp}},
      {"right Alt with L/R", true, 64, {}, {{0xA5, 0, ext}, a, aUp, {0xA5, 0, ext | up}}},
      {"Ctrl without L/R", false, 2, {}, {{0x11, 0, 0}, a, aUp, {0x11, 0, up}}},
      {"left Ctrl latched, right held",
       true,
       8,
       {VK_RCONTROL},
       {{0xA2, 0, 0}, {0xA3, 0, ext | up}, a, aUp, {0xA2, 0, up}, {0xA3, 0, ext}}},
  };
  auto form = Open();
  for (const Case& c : cases) {
    form->frameKeyboard->SetLRShift(c.lrShift);
    form->frameKeyboard->SetShiftState(c.latch);
    keys_->physicallyDown = c.held;
    // The cases share one window and one event log, so the log is emptied just before the click
    // and holds that click's events alone.
    keys_->events.clear();
    form->frameKeyboard->KeyBtn38->click();  // scan 1E
    EXPECT_EQ(keys_->events, c.events) << c.name;
    EXPECT_EQ(form->frameKeyboard->ShiftState(), c.latch) << c.name;  // the latch stays
  }
}

TEST_F(TypingAndFading, APhysicalShiftBecomesTheLatchOnlyWhenItLasts) {
  auto form = Open();
  form->frameKeyboard->SetShiftState(2);  // Ctrl latched on screen
  keys_->physicallyDown = {VK_LSHIFT};
  clock_.Advance(100);
  keys_->physicallyDown.clear();
  // The extra wait would expose a change that was merely delayed.
  clock_.Advance(400);
  EXPECT_EQ(form->frameKeyboard->ShiftState(), 2);  // 100 ms changed nothing

  keys_->physicallyDown = {VK_LSHIFT};
  clock_.Advance(290);
  EXPECT_EQ(form->frameKeyboard->ShiftState(), 1);  // replaced the Ctrl latch
  EXPECT_TRUE(form->frameKeyboard->keybtnShift2->Selected());
  keys_->physicallyDown.clear();
  // 199 ms after the release the latch still stands. Another 51 ms makes 250, and it ends at 0
  // rather than going back to the Ctrl latch it replaced.
  clock_.Advance(199);
  EXPECT_EQ(form->frameKeyboard->ShiftState(), 1);
  clock_.Advance(51);
  EXPECT_EQ(form->frameKeyboard->ShiftState(), 0);  // within 250 ms of the release
  EXPECT_FALSE(form->tmrUpdate->Enabled());
}

TEST_F(TypingAndFading, TheWindowFadesWhenTheMouseLeavesAndShowsWhenItComes) {
  auto form = Open();
  ASSERT_EQ(LayeredWindowAlpha(form.get()), 80);
  QPoint cursor = form->frameGeometry().center();
  // Captured by reference, so assigning `cursor` later moves the mouse that the form sees.
  form->CursorPos = [&cursor] { return cursor; };
  QEvent enter(QEvent::Enter), leave(QEvent::Leave);
  QApplication::sendEvent(form->frameKeyboard->KeyBtn1, &enter);
  EXPECT_EQ(LayeredWindowAlpha(form.get()), 80);  // a key alone names no frame
  QApplication::sendEvent(form->frameKeyboard, &enter);
  EXPECT_EQ(LayeredWindowAlpha(form.get()), 255);
  QApplication::sendEvent(form->frameKeyboard->KeyBtn1, &leave);  // still on the window
  EXPECT_FALSE(form->tmrFade->Enabled());
  cursor = form->frameGeometry().bottomRight() + QPoint(5, 5);
  QApplication::sendEvent(form->frameKeyboard, &leave);
  EXPECT_TRUE(form->tmrFade->Enabled());
  // Each 40 ms tick takes off 70: 255, 185, 115. The next step would be 45, which is held at the
  // resting 80, and the fourth tick changes nothing.
  for (int alpha : {185, 115, 80, 80}) {
    clock_.Advance(40);
    EXPECT_EQ(LayeredWindowAlpha(form.get()), alpha);
    EXPECT_EQ(form->Alpha(), alpha);
  }
  EXPECT_FALSE(form->tmrFade->Enabled());
  // Coming back during a fade shows the window at once; the fade goes on at its next tick.
  QApplication::sendEvent(form->frameKeyboard, &leave);
  clock_.Advance(40);
  QApplication::sendEvent(form->frameKeyboard, &enter);
  EXPECT_EQ(LayeredWindowAlpha(form.get()), 255);
  clock_.Advance(40);
  // The fade kept its own progress: its first tick had reached 185, so this one gives 115 even
  // though the window was back at 255 in between.
  EXPECT_EQ(LayeredWindowAlpha(form.get()), 115);
}

TEST_F(TypingAndFading, FadeWhenInactiveGivesTheForegroundBackAndToggles) {
  auto form = Open();
  auto& windows = PlatformService<TopLevelWindows>();
  windows.foreground = reinterpret_cast<HTOPWND>(0x1234);
  form->mnuPopupPopup();
  // Cleared so that the handle given back below can only be the one noted when the menu popped up.
  windows.foreground = nullptr;
  form->cmdFadeWhenInactive->trigger();
  EXPECT_EQ(windows.setForegroundCalls, std::vector<HTOPWND>{reinterpret_cast<HTOPWND>(0x1234)});
  EXPECT_FALSE(form->Fade());
  EXPECT_EQ(LayeredWindowAlpha(form.get()), 80);  // the opacity follows at the next enter
  form->close();
  EXPECT_EQ(ReadOption(regnames::SRegValue_FadeVisualKeyboard), "0");
}

class OnWindows98 : public test::WindowTest {
 protected:
  // The version is set in the constructor because the form has to find it when Open() creates it.
  OnWindows98() { machine_->MutableConfig().version = OsVersionFromName("98"); }
};

TEST_F(OnWindows98, ThereIsNoFading) {
  auto form = Open();
  EXPECT_FALSE(form->Fade());
  EXPECT_EQ(LayeredWindowAlpha(form.get()), -1);
  form->mnuPopupPopup();
  EXPECT_FALSE(form->cmdFadeWhenInactive->isEnabled());
  // Far outside the window, so the cursor position gives no reason to hold back the fade.
  form->CursorPos = [] { return QPoint(-100, -100); };
  form->CMMouseLeave();
  EXPECT_FALSE(form->tmrFade->Enabled());
  form->close();
  EXPECT_EQ(ReadOption(regnames::SRegValue_FadeVisualKeyboard), "0");
}

}  // namespace
}  // namespace zt
