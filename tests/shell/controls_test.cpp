// The general controls keep the VCL's event rules that the pages rely on: what the user does
// raises events, what code does (almost) never.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>

#include "forms/list_boxes.h"
#include "forms/page_control.h"
#include "forms/standard_controls.h"
#include "tests/shell/main_window_fixture.h"

namespace zt {
namespace {

using test::PressKey;

// Everything before the first key press is done by code, so both counters must still be 0 once the
// parent shows. After that the arrow key may raise only OnClick and Space only OnClickCheck.
TEST(ControlsTest, CheckListBoxReportsTheUsersClicksAndChecksOnly) {
  QWidget parent;
  TCheckListBox box(&parent, "box");
  int clicks = 0, checks = 0;
  box.OnClick = [&] { ++clicks; };
  box.OnClickCheck = [&] { ++checks; };
  for (const char* text : {"a", "b", "c"})
    box.Add(text);
  box.SetChecked(0, true);
  box.SetItemIndex(0);
  box.SetItemEnabled(2, false);
  parent.show();
  EXPECT_EQ(clicks + checks, 0) << "code raises nothing";
  // Moves from row 0, which code selected, to row 1: one click and no check.
  PressKey(&box, Qt::Key_Down);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(box.ItemIndex(), 1);
  PressKey(&box, Qt::Key_Space);
  EXPECT_EQ(checks, 1);
  EXPECT_EQ(box.ClickedCheckIndex(), 1);
  EXPECT_TRUE(box.Checked(1));
  // Row 2 is disabled but can still be reached: this step brings clicks to 2, while Space leaves
  // checks at 1.
  PressKey(&box, Qt::Key_Down);
  PressKey(&box, Qt::Key_Space);
  EXPECT_EQ(checks, 1) << "a disabled row keeps its check";
  EXPECT_FALSE(box.Checked(2));
  // Emptying the box while row 2 is current must not count as a click, so the total stays at the
  // two Down presses.
  box.Clear();
  box.Add("again");
  EXPECT_EQ(clicks, 2);
}

TEST(ControlsTest, SortedListBoxIgnoresCaseAndComboBoxClicksOnPicksOnly) {
  QWidget parent;
  TListBox list(&parent, "list");
  list.SetSorted(true);
  for (const char* text : {"beta", "Alpha", "gamma", "alpha two"})
    list.Add(text, 7);
  // The rows end up as Alpha, alpha two, beta, gamma, whatever the order of adding.
  EXPECT_EQ(list.Items(0), "Alpha");
  EXPECT_EQ(list.Items(1), "alpha two");
  EXPECT_EQ(list.Items(3), "gamma");
  EXPECT_EQ(list.Objects(2), 7);

  TComboBox combo(&parent, "combo");
  int clicks = 0;
  combo.OnClick = [&] { ++clicks; };
  combo.Add("(none)", 0);
  combo.Add("A", 65);
  combo.SetItemIndex(0);
  EXPECT_EQ(clicks, 0);
  parent.show();
  // Goes from index 0 to 1, whose object is 65. The same move made by SetItemIndex above raised
  // nothing.
  PressKey(&combo, Qt::Key_Down);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(combo.Objects(combo.ItemIndex()), 65);

  // A check box reports every change, also one made by code.
  TCheckBox check(&parent, "check", "&Ctrl");
  int changes = 0;
  check.OnClick = [&] { ++changes; };
  check.SetChecked(true);
  // Setting the value it already has is no change, so the count stays at 1.
  check.SetChecked(true);
  EXPECT_EQ(changes, 1);
}

// A drop-down list opens below its box, or above it where the screen ends below, at most its
// DropDownCount rows high (8 unless set), with its current item in view.
TEST(ControlsTest, ADropDownListOpensBesideItsBoxWithAtMostItsRows) {
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  const struct {
    int top;  // of the box on the screen
    int dropDownCount;
    // A count of 0 leaves the default alone. In the last case the box starts 40 pixels above the
    // screen's end and is 21 high, so 19 pixels remain below it and the list has to go above.
    bool below;
  } cases[] = {{20, 0, true}, {20, 12, true}, {screen.height() - 40, 12, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.top);
    QWidget window;
    window.setGeometry(screen.left() + 10, screen.top() + c.top, 200, 30);
    TComboBox combo(&window, "combo");
    combo.setGeometry(0, 0, 120, 21);
    for (int i = 0; i < 75; ++i)
      combo.Add("item " + std::to_string(i));
    if (c.dropDownCount) combo.SetDropDownCount(c.dropDownCount);
    // Item 40 lies beyond the first 8 or 12 rows, so the list must scroll to show it.
    combo.SetItemIndex(40);
    window.show();
    const test::DroppedList dropped = test::DropDown(&combo);
    if (c.below)
      EXPECT_GE(dropped.list.top(), dropped.box.bottom());
    else
      EXPECT_LE(dropped.list.bottom(), dropped.box.top());
    EXPECT_EQ(dropped.rows, c.dropDownCount ? c.dropDownCount : 8);
    EXPECT_TRUE(dropped.currentShown);
  }
}

TEST(ControlsTest, ASheetIsToldEachTimeItShows) {
  QWidget window;
  TPageControl pages(&window, "pages");
  TTabSheet one(&pages, "one", "One");
  TTabSheet two(&pages, "two", "Two");
  int shownOne = 0, shownTwo = 0;
  one.OnShow = [&] { ++shownOne; };
  two.OnShow = [&] { ++shownTwo; };
  // Choosing a page in a hidden window raises nothing yet; the event comes with window.show().
  pages.SetActivePage(&one);
  EXPECT_EQ(shownOne, 0) << "not before the window shows";
  window.show();
  EXPECT_EQ(shownOne, 1);
  pages.SetActivePage(&two);
  pages.SetActivePage(&one);
  EXPECT_EQ(shownTwo, 1);
  EXPECT_EQ(shownOne, 2);
  EXPECT_EQ(pages.ActivePage(), &one);
}

// The VCL string alternates description and patterns, split by "|", with ";" between patterns.
// Each pair becomes one Qt filter with its patterns in brackets, split by spaces; brackets already
// in the description stay.
TEST(ControlsTest, TheOpenDialogTakesTheVclFilterAndNeedsADisplay) {
  EXPECT_EQ(TOpenDialog::NameFilters("Zentyp files (*.ztx, *.ztp)|*.ztx;*.ztp|All files "
                                     "(*.*)|*.*"),
            (QStringList{"Zentyp files (*.ztx, *.ztp)(*.ztx *.ztp)", "All files (*.*)(*.*)"}));
  test::ScopedPlatform machine;  // no display
  TOpenDialog dialog(nullptr);
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, "");
}

}  // namespace
}  // namespace zt
