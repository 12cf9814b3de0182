// The Options page: the heading list, the off hotkey and the notices of its save.
#include <gtest/gtest.h>

#include <QMouseEvent>

#include "core/hotkeys.h"
#include "core/zentyp_options.h"
#include "forms/standard_controls.h"
#include "platform/registry/registry.h"
#include "shell/forms/heading_check_list_box.h"
#include "tests/shell/main_window_fixture.h"

namespace zt {
namespace {

const char* const kDebugNotice =
    "Zentyp debug information will be stored in c:\\zentyp.log.  Warning: This file can grow "
    "large very quickly.  You should exit Zentyp before reading or deleting this file.";

class OptionsPage : public test::MainWindowTest {
 protected:
  static void Toggle(TfrmMain& f, int row) {
    f.lbOptions->SetItemIndex(row);
    test::PressKey(f.lbOptions, Qt::Key_Space);
  }
  static void ClickCheckColumn(TfrmMain& f, int row) {
    const QRect r = f.lbOptions->visualItemRect(f.lbOptions->item(row));
    const QPoint at(f.lbOptions->isRightToLeft() ? r.right() - 6 : r.left() + 6, r.center().y());
    QWidget* vp = f.lbOptions->viewport();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
      QApplication::sendEvent(vp, &e);
    }
  }
};

TEST_F(OptionsPage, TheListShowsHeadingsOverEachGroup) {
  auto f = Open();
  ASSERT_EQ(f->lbOptions->Count(), 16);
  int headings = 0;
  for (int i = 0; i < 16; ++i)
    if (f->lbOptions->IsHeading(i)) {
      ++headings;
      EXPECT_EQ(f->lbOptions->Objects(i), 0);
    }
  EXPECT_EQ(headings, 4);
  EXPECT_EQ(f->lbOptions->Items(0), "General");
  EXPECT_TRUE(f->lbOptions->IsHeading(0));
}

// A heading takes the whole row, check column included, on the check side of either
// direction; its text starts 2 pixels in. A normal row leaves the check column.
TEST_F(OptionsPage, HeadingsSpanTheCheckColumnInBothDirections) {
  auto f = Open();
  f->Show();
  for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
    f->lbOptions->setLayoutDirection(direction);
    QApplication::processEvents();
    const QRect row0 = f->lbOptions->visualItemRect(f->lbOptions->item(0));
    const QRect row1 = f->lbOptions->visualItemRect(f->lbOptions->item(1));
    const int check = f->lbOptions->CheckWidth();
    EXPECT_EQ(f->lbOptions->DrawRect(0), row0);
    const QRect item = f->lbOptions->DrawRect(1);
    EXPECT_EQ(item.width(), row1.width() - check);
    if (direction == Qt::LeftToRight)
      EXPECT_EQ(item.left(), row1.left() + check);
    else
      EXPECT_EQ(item.right(), row1.right() - check);
    EXPECT_EQ(f->lbOptions->HeadingTextOrigin(0), QPoint(row0.left() + 2, row0.top()));
    // A click where a heading's check box would be changes and marks nothing.
    ClickCheckColumn(*f, 0);
    EXPECT_FALSE(f->Changed());
    const bool was = f->lbOptions->Checked(1);
    ClickCheckColumn(*f, 1);
    EXPECT_NE(f->lbOptions->Checked(1), was);
    EXPECT_TRUE(f->Changed());
    f->SetChanged(false);
  }
  // A heading draws bold without a check box.
  EXPECT_FALSE(f->lbOptions->item(0)->data(Qt::CheckStateRole).isValid());
  EXPECT_TRUE(f->lbOptions->item(1)->data(Qt::CheckStateRole).isValid());
}

// Option 10 is not open to a user without rights on XP: its row cannot be toggled and the
// apply writes nothing to the LanguagePack key.
TEST_F(OptionsPage, ADisabledRowCannotBeToggled) {
  BecomeUser();
  auto f = Open();
  const int row = OptionRow(*f, zoSupplementaryCharacters);
  EXPECT_FALSE(f->lbOptions->ItemEnabled(row));
  const bool was = f->lbOptions->Checked(row);
  Toggle(*f, row);
  EXPECT_EQ(f->lbOptions->Checked(row), was);
  EXPECT_FALSE(f->Changed());
  f->Show();
  f->cmdOKClick();
  EXPECT_FALSE(f->isVisible());
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(reg.KeyExists("\\SYSTEM\\CurrentControlSet\\Control\\LanguagePack"));
}

TEST_F(OptionsPage, OffHotkeysWithoutCtrlOrAltAsk) {
  struct Case {
    bool ctrl, shift, alt;
    const char* key;
    bool asks;
    const char* stored;
  };
  const Case cases[] = {
      {false, false, true, "Z", false, "65626"},  {true, false, false, "Z", false, "131162"},
      {false, false, false, "Z", true, nullptr},  {false, true, false, "Z", true, nullptr},
      {false, false, false, "F12", false, "123"}, {true, true, true, "(none)", false, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    test::ScopedPlatform machine(Config(true));
    test::ScriptedPrompter& prompter = test::InstallScriptedPrompter();
    auto f = Open();
    f->chkHKCtrl->SetChecked(c.ctrl);
    f->chkHKShift->SetChecked(c.shift);
    f->chkHKAlt->SetChecked(c.alt);
    f->cbHKKey->SetItemIndex(f->cbHKKey->findText(c.key));
    f->cbHKKeyClick();
    EXPECT_TRUE(f->Changed());
    if (c.asks) prompter.Answer(mrYes);
    f->Show();
    f->cmdOKClick();
    EXPECT_EQ(prompter.Prompts().size(), c.asks ? 1u : 0u);
    EXPECT_EQ(UserValue(regnames::SRegValue_ZentypHotkey),
              c.stored ? std::optional<std::string>(c.stored) : std::nullopt);
  }
}

TEST_F(OptionsPage, AStoredOffHotkeyShowsAndAnOddOneIsNone) {
  PutUserValue(regnames::SRegValue_ZentypHotkey, std::to_string(kHotkeyCtrl | kHotkeyAlt | 'K'));
  {
    auto f = Open();
    EXPECT_EQ(f->GetOffHotkey(), kHotkeyCtrl | kHotkeyAlt | 'K');
    EXPECT_TRUE(f->chkHKCtrl->Checked());
    EXPECT_FALSE(f->Changed());
  }
  for (const char* odd : {"$20041", "-1", "12 ", "abc"}) {
    SCOPED_TRACE(odd);
    PutUserValue(regnames::SRegValue_ZentypHotkey, odd);
    auto f = Open();
    EXPECT_EQ(f->cbHKKey->ItemIndex(), 0);
    EXPECT_FALSE(f->chkHKCtrl->Checked() || f->chkHKShift->Checked() || f->chkHKAlt->Checked());
  }
  // A value of another type, as 5.0 may have stored it, reads as missing and is rewritten as
  // text by the next apply.
  {
    TRegistry reg;
    reg.OpenKey(regnames::SRegKey_Zentyp60, true);
    reg.WriteInteger(regnames::SRegValue_ZentypHotkey, 0x20041);
  }
  auto f = Open();
  EXPECT_TRUE(prompter_.Prompts().empty());
  EXPECT_EQ(f->cbHKKey->ItemIndex(), 0);
  f->Show();
  f->cmdOKClick();
  EXPECT_EQ(UserValue(regnames::SRegValue_ZentypHotkey), "0");
}

// The debugging notice comes with the apply that turns debugging on, again when that apply
// was cancelled at the restart question, and never when it is turned off.
TEST_F(OptionsPage, TheDebuggingNoticeComesOncePerSavedChange) {
  auto f = Open();
  f->Show();
  Toggle(*f, OptionRow(*f, zoDebug));
  Toggle(*f, OptionRow(*f, zoSupplementaryCharacters));
  prompter_.Answer(mrCancel);
  f->cmdApplyClick();
  EXPECT_EQ(prompter_.Texts(),
            (std::vector<std::string>{kDebugNotice,
                                      "Changing the setting of Surrogates requires Windows to be "
                                      "restarted.  Do you want to restart Windows now?"}));
  prompter_.Clear();
  Toggle(*f, OptionRow(*f, zoSupplementaryCharacters));
  f->cmdApplyClick();
  EXPECT_EQ(prompter_.Texts(), std::vector<std::string>{kDebugNotice});
  EXPECT_FALSE(f->Changed());
  prompter_.Clear();
  f->cmdApplyClick();
  EXPECT_TRUE(prompter_.Prompts().empty());
  Toggle(*f, OptionRow(*f, zoDebug));
  f->cmdApplyClick();
  EXPECT_TRUE(prompter_.Prompts().empty());
  f->Close();
}

TEST_F(OptionsPage, CheckFileAssociationsRoundTrip) {
  {
    auto f = Open();
    const int row = OptionRow(*f, zoCheckAssociations);
    EXPECT_TRUE(f->lbOptions->Checked(row));
    Toggle(*f, row);
    f->Show();
    f->cmdOKClick();
  }
  EXPECT_EQ(UserValue(regnames::SRegValue_NoCheckAssociations), "1");
  auto f = Open();
  const int row = OptionRow(*f, zoCheckAssociations);
  EXPECT_FALSE(f->lbOptions->Checked(row));
  Toggle(*f, row);
  f->Show();
  f->cmdOKClick();
  EXPECT_EQ(UserValue(regnames::SRegValue_NoCheckAssociations), "0");
}

}  // namespace
}  // namespace zt
