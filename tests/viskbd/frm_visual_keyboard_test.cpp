/*
 * Exercises the visual keyboard window from opening to closing: which keyboard file it shows, how
 * it reads and writes its options, what its menu offers and where it sits on the screen. A typical
 * test registers keyboards or options, opens the window, sends it messages through WndProc and
 * reads the outcome from the keys of its frame. Options are written back when the window closes,
 * so the checks on stored values come after close().
 */
#include "viskbd/frm_visual_keyboard.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include "platform/qt/layered_windows.h"
#include "platform/qt/system_metrics.h"
#include "tests/support/bitmap_writer.h"
#include "tests/support/zvk_writer.h"
#include "tests/viskbd/window_fixture.h"
#include "viskbd/viskbd.h"

namespace zt {
namespace {

using test::ZvkWriter;

class VisualKeyboardWindow : public test::WindowTest {};

TEST_F(VisualKeyboardWindow, StartsWithTheActiveLayoutAndTheDefaults) {
  auto form = Open();
  EXPECT_EQ(form->windowTitle(), "Zentyp Visual Keyboard");
  EXPECT_TRUE(form->windowFlags() & Qt::Tool);
  EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(form->windowFlags() & Qt::WindowDoesNotAcceptFocus);
  EXPECT_TRUE(form->testAttribute(Qt::WA_ShowWithoutActivating));
  // No keyboard is current until an update message names one; until then the keys show just the
  // layout's own captions.
  EXPECT_EQ(form->Current(), nullptr);
  EXPECT_TRUE(form->Fade());
  EXPECT_EQ(form->KeyCap(), -1);
  // Shows that the start ran to its end: a start that is cut short leaves -1 here, as the
  // wrong-type test below expects.
  EXPECT_EQ(LayeredWindowAlpha(form.get()), 80);
  EXPECT_EQ(form->frameKeyboard->KeyBtn20->KeyText(), "Q");
  EXPECT_TRUE(form->frameKeyboard->DisplayUnderlyingChar());
  EXPECT_NE(FindWindow(SVisualKeyboardWindowClass, "Zentyp Visual Keyboard"), nullptr);
  form->close();
  // Nothing was stored beforehand, so these are the defaults, written out as text by close().
  EXPECT_EQ(ReadOption(regnames::SRegValue_FadeVisualKeyboard), "1");
  EXPECT_EQ(ReadOption(regnames::SRegValue_VisualKeyboardKeyCap), "-1");
  EXPECT_TRUE(prompter_.Texts().empty());
}

TEST_F(VisualKeyboardWindow, UpdatesShowTheCurrentKeyboardsFile) {
  std::string bmp = test::BitmapWriter(6, 5).Build();
  // One entry per rule: two for key 0x41, one for shift state 1, one in the Unicode set, one whose
  // code 0x100 matches no key, and one that carries an image in place of text.
  std::string file = WriteZvk("dvorak", ZvkWriter()
                                            .Flags(0x01 | 0x02)
                                            .Key(0, 0, 0x41, u"first")
                                            .Key(0, 0, 0x41, u"second")  // the later one shows
                                            .Key(0, 1, 0x42, u"shifted")
                                            .Key(2, 0, 0x43, u"unicode")
                                            .Key(0, 0, 0x100, u"no key")
                                            .Key(0, 0, 0x44, u"", bmp)
                                            .Build());
  Activate("1", "dvorak", file);
  Activate("2", "plain");
  auto form = Open();
  // The steps run in order on one window, so a row's expectations build on the rows before it. The
  // wider number 0x100000001 would become ID 1 if cut to 32 bits, and must find nothing. The
  // Unicode message only switches the set: "second" stays on the key until the next update shows
  // "unicode". With no file in use, all three display settings are on.
  struct Step {
    const char* name;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    std::u16string a, b, c;
    bool show102, underlying, lr;
  } steps[] = {
      {"unknown ID", update_, 99, 0x04070407, u"", u"", u"", true, true, true},
      {"ID as a wider number", update_, 0x100000001ull, 0, u"", u"", u"", true, true, true},
      {"the file", update_, 1, 0x04090409, u"second", u"", u"", true, true, false},
      {"Unicode: not yet redrawn", unicode_, 1, 0, u"second", u"", u"", true, true, false},
      {"then the Unicode set", update_, 1, 0x04090409, u"", u"", u"unicode", true, true, false},
      {"no file", update_, 2, 0x04090409, u"", u"", u"", true, true, true},
      {"back", unicode_, 0, 0, u"", u"", u"", true, true, true},
      {"file again", update_, 1, 0x04090409, u"second", u"", u"", true, true, false},
      {"refresh drops the data", refresh_, 0, 0, u"", u"", u"", true, true, true},
  };
  for (const Step& s : steps) {
    EXPECT_TRUE(form->WndProc(s.msg, s.wParam, s.lParam)) << s.name;
    EXPECT_EQ(DataOf(*form, 0x41), s.a) << s.name;
    EXPECT_EQ(DataOf(*form, 0x42), s.b) << s.name;
    EXPECT_EQ(DataOf(*form, 0x43), s.c) << s.name;
    EXPECT_EQ(form->frameKeyboard->Show102Key(), s.show102) << s.name;
    EXPECT_EQ(form->frameKeyboard->DisplayUnderlyingChar(), s.underlying) << s.name;
    EXPECT_EQ(form->frameKeyboard->LRShift(), s.lr) << s.name;
  }
  // The last step dropped the file, so left and right keys are told apart again and the caption
  // names its side.
  EXPECT_EQ(form->frameKeyboard->keybtnCtrl1->KeyText(), "L Ctrl");
  EXPECT_EQ(form->frameKeyboard->KeyBtn20->KeyText(), "Q");
  // ID 0x99 has no entry, but the layout passed in lParam is taken over all the same and relabels
  // the keys.
  form->WndProc(update_, 0x99, 0x04070407);
  EXPECT_EQ(form->CurrentHKL(), 0x04070407u);
  EXPECT_EQ(form->frameKeyboard->KeyBtn56->KeyText(), "Y");  // German, from lParam
  form->WndProc(update_, 1, 0x04090409);
  EXPECT_EQ(form->frameKeyboard->GetKey(0x44)->KeyGlyph().size(), QSize(6, 5));
  // With Shift latched the frame shows the entries of shift state 1: 0x42 has one, while 0x41 has
  // text for the unshifted state only and goes blank.
  form->frameKeyboard->keybtnShift1->click();  // a latch refreshes the keys
  EXPECT_EQ(DataOf(*form, 0x42), u"shifted");
  EXPECT_EQ(DataOf(*form, 0x41), u"");
  // False tells the caller that the message is not one the window handles itself.
  EXPECT_FALSE(form->WndProc(0x0010, 0, 0));
}

TEST_F(VisualKeyboardWindow, HeaderFlagsZeroHideTheExtras) {
  // A file with no flags set differs from no file at all: the file switches all the extras off,
  // while its absence leaves them on.
  Activate("7", "k", WriteZvk("k", ZvkWriter().Flags(0).Build()));
  auto form = Open();
  form->WndProc(update_, 7, 0);
  EXPECT_FALSE(form->frameKeyboard->Show102Key());
  EXPECT_FALSE(form->frameKeyboard->DisplayUnderlyingChar());
  EXPECT_EQ(form->frameKeyboard->keybtnCtrl1->KeyText(), "Ctrl");
  EXPECT_EQ(form->frameKeyboard->keybtnAlt2->KeyText(), "Alt");
}

TEST_F(VisualKeyboardWindow, TwoUnnumberedEntriesMakeTheLaterCurrent) {
  Activate("first", "a", WriteZvk("a", ZvkWriter().Key(0, 0, 0x41, u"a").Build()));
  Activate("second", "b", WriteZvk("b", ZvkWriter().Key(0, 0, 0x41, u"b").Build()));
  auto form = Open();
  // Entries whose value name is not a number are reached under ID 10000; with two of them, that ID
  // finds the one registered later.
  form->WndProc(update_, 10000, 0);
  ASSERT_NE(form->Current(), nullptr);
  EXPECT_EQ(form->Current()->KeyboardName, "b");
  EXPECT_EQ(DataOf(*form, 0x41), u"b");
}

TEST_F(VisualKeyboardWindow, TheAllUsersFileReplacesTheUsers) {
  Activate("1", "k", WriteZvk("user", ZvkWriter().Build()));
  Activate("1", "k", WriteZvk("all", ZvkWriter().Build()), HKEY_LOCAL_MACHINE);
  auto form = Open();
  // Both hives hold ID 1 with the same name; they merge into one entry, which keeps the file from
  // HKEY_LOCAL_MACHINE.
  ASSERT_EQ(form->VisualKeyboards().Count(), 1);
  EXPECT_EQ(form->VisualKeyboards().GetItem(0).FileName, "C:\\Kbd\\all.zvk");
}

TEST_F(VisualKeyboardWindow, AFileThatFailsIsShownOnceAndStaysCurrent) {
  ZvkWriter writer;
  writer.Key(0, 0, 0x41, u"kept").Key(0, 0, 0x42, u"cut");
  std::string bytes = writer.Build();
  // Cuts the file three bytes into the second key's record, so the first key can be read whole and
  // the second cannot. Build() comes first because the offset is asked of the finished file.
  Activate("3", "cut", WriteZvk("cut", bytes.substr(0, writer.KeyOffset(1) + 3)));
  auto form = Open();
  // Sets a known layout first, so that the failing update below can be seen to leave it unchanged.
  form->WndProc(update_, 0, 0x04070407);
  EXPECT_THROW(form->WndProc(update_, 3, 0x04090409), Exception);
  EXPECT_EQ(form->CurrentHKL(), 0x04070407u);  // the handling stopped at the error
  // The keyboard becomes current before its file is read, and stays so after the error. That is
  // why the next update does not load it again and cannot raise the error twice.
  ASSERT_NE(form->Current(), nullptr);
  EXPECT_EQ(DataOf(*form, 0x41), u"");
  form->WndProc(update_, 3, 0x04090409);  // not read again: what was read shows
  EXPECT_EQ(DataOf(*form, 0x41), u"kept");
}

TEST_F(VisualKeyboardWindow, AValueOfTheWrongTypeStopsTheStartWhereItFails) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(ProductKey(regnames::SRegSubKey_ActiveKeyboards), true));
    // An integer where the window expects a file name as text.
    reg.WriteInteger("1", 5);
  }
  // A valid key cap that would show up as 0 if the start got as far as reading the options.
  SetOption(regnames::SRegValue_VisualKeyboardKeyCap, "0");
  auto form = Open();
  ASSERT_EQ(prompter_.Texts().size(), 1u);
  EXPECT_EQ(prompter_.Texts()[0], "Invalid data type for '1'");
  EXPECT_EQ(form->KeyCap(), -1);  // the option was never read
  EXPECT_EQ(LayeredWindowAlpha(form.get()), -1);
  form->close();
  // Closing still writes the window's values, so the stored "0" is replaced by the default that
  // was never overwritten.
  EXPECT_EQ(ReadOption(regnames::SRegValue_VisualKeyboardKeyCap), "-1");
  EXPECT_EQ(ReadOption(regnames::SRegValue_FadeVisualKeyboard), "1");
}

TEST_F(VisualKeyboardWindow, KeyCapsOutOfRangeAreStandardAndTheWindowSitsInTheCorner) {
  // Only -1 and 0 name a key cap. Numbers on either side of that range and text that is no number
  // fall back to -1, and closing stores the corrected value.
  for (const char* text : {"5", "-2", "abc"}) {
    SetOption(regnames::SRegValue_VisualKeyboardKeyCap, text);
    auto form = Open();
    EXPECT_EQ(form->KeyCap(), -1) << text;
    form->close();
    EXPECT_EQ(ReadOption(regnames::SRegValue_VisualKeyboardKeyCap), "-1") << text;
  }
  auto form = Open();
  QRect workArea;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, &workArea));
  form->mnuPopupPopup();
  QList<QAction*> items = form->cmdKeyCaps->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text(), "&1  Standard");
  EXPECT_TRUE(items[0]->isChecked());
  EXPECT_EQ(items[1]->text(), "&2  Smooth");
  // The menu position is the key cap plus one: item 0 is Standard (-1) and item 1 is Smooth (0).
  // Smooth comes first because Standard is already in use, so both triggers really change the
  // size. The bottom-right corner stays on that of the work area, so the window grows and shrinks
  // at its top and left.
  struct Case {
    int item;
    QSize size;
  } cases[] = {{1, {435, 150}}, {0, {464, 161}}};
  for (const Case& c : cases) {
    items[c.item]->trigger();
    EXPECT_EQ(form->size(), c.size);
    EXPECT_EQ(form->frameGeometry().bottomRight(), workArea.bottomRight());
  }
  items[1]->trigger();
  form->close();
  // Smooth was triggered last, and its key cap number is 0.
  EXPECT_EQ(ReadOption(regnames::SRegValue_VisualKeyboardKeyCap), "0");
}

TEST_F(VisualKeyboardWindow, TheMenuOffersWhatIsThere) {
  Activate("1", "k", WriteZvk("k", ZvkWriter().Build()));
  auto form = Open();
  form->mnuPopupPopup();
  EXPECT_FALSE(form->cmdPrint->isEnabled());
  EXPECT_FALSE(form->cmdViewAsWebPage->isEnabled());
  EXPECT_TRUE(form->cmdFadeWhenInactive->isChecked());
  EXPECT_TRUE(form->cmdFadeWhenInactive->isEnabled());
  EXPECT_EQ(form->cmdHide->text(), "&Hide visual keyboard");
  form->WndProc(update_, 1, 0);
  // The handler runs again, as it does when the menu is reopened, so that the items reflect the
  // keyboard that is now current.
  form->mnuPopupPopup();
  EXPECT_TRUE(form->cmdPrint->isEnabled());
  EXPECT_EQ(form->FileName(), "C:\\Kbd\\k.zvk");
  bool closed = false;
  form->OnClosed = [&closed] { closed = true; };
  // Hiding from the menu closes the window, so the owner is told through OnClosed as well.
  form->cmdHide->trigger();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(form->isVisible());
}

TEST_F(VisualKeyboardWindow, RefreshVisualKeyboardReachesTheWindowThroughItsSocket) {
  Activate("1", "k", WriteZvk("k", ZvkWriter().Key(0, 0, 0x41, u"x").Build()));
  auto form = Open();
  form->WndProc(update_, 1, 0);
  ASSERT_EQ(DataOf(*form, 0x41), u"x");
  // The call is not given the window and its message arrives through a socket, so nothing changes
  // until events are processed. The loop below does that and gives up after five seconds.
  RefreshVisualKeyboard();
  QElapsedTimer clock;
  clock.start();
  while (form->Current() && clock.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(form->Current(), nullptr);
  EXPECT_EQ(DataOf(*form, 0x41), u"");
}

TEST_F(VisualKeyboardWindow, WithoutADisplayNothingIsMade) {
  // The failure comes before any window or option exists: no window of the class is found, and the
  // option that closing would have written is absent.
  EXPECT_THROW(RunVisualKeyboardForm(), ENoDisplay);
  EXPECT_EQ(FindWindow(SVisualKeyboardWindowClass, nullptr), nullptr);
  EXPECT_EQ(ReadOption(regnames::SRegValue_FadeVisualKeyboard), "<none>");
}

}  // namespace
}  // namespace zt
