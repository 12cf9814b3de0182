// The configuration window as a whole: what opening it leaves, the apply and its questions,
// and the page activations.
#include <gtest/gtest.h>

#include <QPushButton>
#include <functional>

#include "core/zentyp_options.h"
#include "forms/help_hook.h"
#include "forms/list_boxes.h"
#include "forms/page_control.h"
#include "forms/standard_controls.h"
#include "platform/qt/string_grid.h"
#include "platform/reboot.h"
#include "shell/forms/heading_check_list_box.h"
#include "tests/shell/main_window_fixture.h"
#include "tests/support/recording_launcher.h"
#include "tests/support_qt/form_helpers.h"

namespace zt {
namespace {

using test::InstalledKeyboard;
using test::WriteInstalledKeyboard;

class MainWindow : public test::MainWindowTest {
 protected:
  // The user toggles an option's check.
  static void ToggleOption(TfrmMain& f, uint8_t type) {
    const int row = OptionRow(f, type);
    f.lbOptions->SetItemIndex(row);
    test::PressKey(f.lbOptions, Qt::Key_Space);
  }
};

TEST_F(MainWindow, OpensOnTheKeyboardsPageUnchangedAfterRewritingTheKeyboardStateOnce) {
  WriteInstalledKeyboard({.name = "beta"});
  WriteInstalledKeyboard({.name = "Alpha", .allUsers = true});
  auto f = Open();
  EXPECT_EQ(f->pages->ActivePage(), f->tabKeyboards);
  EXPECT_EQ(f->HelpContext(), 1050);
  EXPECT_EQ(f->Caption(), "Quenderwick Zentyp Configuration");
  EXPECT_EQ(ApplicationTitle(), "Quenderwick Zentyp");
  EXPECT_FALSE(f->cmdApply->isVisibleTo(f.get()));
  EXPECT_FALSE(f->cmdApply->isEnabled());
  ASSERT_EQ(f->lbKeyboards->Count(), 2);
  EXPECT_EQ(f->lbKeyboards->ItemIndex(), 0);
  EXPECT_EQ(f->editName->Text(), "Alpha");
  EXPECT_EQ(Refreshes(), 1);
  EXPECT_TRUE(prompter_.Prompts().empty());
}

TEST_F(MainWindow, PagesSetTheirHelpContextAndTheAddinsPageReloads) {
  auto f = Open();
  f->Show();
  QApplication::processEvents();
  f->pages->SetActivePage(f->tabOptions);
  EXPECT_EQ(f->HelpContext(), 1051);
  // An add-in registered while the window is open shows when its page comes up.
  TRegistry reg;
  reg.OpenKey(std::string(regnames::SRegKey_Zentyp60) + "\\Add-ins\\late", true);
  EXPECT_EQ(f->lbAddin->Count(), 0);
  f->pages->SetActivePage(f->tabAddins);
  EXPECT_EQ(f->HelpContext(), 1051);
  EXPECT_EQ(f->lbAddin->Count(), 1);
  f->pages->SetActivePage(f->tabLanguages);
  EXPECT_EQ(f->HelpContext(), 1051);
  f->pages->SetActivePage(f->tabKeyboards);
  EXPECT_EQ(f->HelpContext(), 1050);
  f->Close();
}

// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp go round the pages wherever the focus is,
// and the focus goes to the new page.
TEST_F(MainWindow, CtrlTabAndCtrlPageKeysSwitchPagesWhereverTheFocusIs) {
  WriteInstalledKeyboard({.name = "alpha"});
  auto f = Open();
  f->Show();
  QApplication::processEvents();
  struct Step {
    QWidget* focus;  // null: where the last step left it
    int key;
    Qt::KeyboardModifiers mods;
    TTabSheet* page;
  };
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier,
                              ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
  const std::vector<Step> steps = {
      {f->lbKeyboards, Qt::Key_Tab, ctrl, f->tabOptions},
      {nullptr, Qt::Key_PageDown, ctrl, f->tabAddins},
      {nullptr, Qt::Key_Backtab, ctrlShift, f->tabOptions},
      {f->cmdOK, Qt::Key_PageUp, ctrl, f->tabKeyboards},
      {nullptr, Qt::Key_PageUp, ctrl, f->tabLanguages},  // round the row
      {f->gridLang, Qt::Key_Tab, ctrl, f->tabKeyboards},
      {f->cbKBKey, Qt::Key_PageDown, ctrl, f->tabOptions},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.page->objectName().toStdString());
    if (step.focus) step.focus->setFocus(Qt::OtherFocusReason);
    test::PressKey(f->focusWidget(), step.key, step.mods);
    EXPECT_EQ(f->pages->ActivePage(), step.page);
    QWidget* now = f->focusWidget();
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(step.page->isAncestorOf(now)) << now->objectName().toStdString();
  }
  f->Close();
}

// Tab on the Keyboards page follows its columns, then goes to the window's buttons.
TEST_F(MainWindow, TheKeyboardsPagesTabOrderFollowsItsColumns) {
  WriteInstalledKeyboard({.name = "alpha"});
  auto f = Open();
  f->Show();
  QApplication::processEvents();
  f->lbKeyboards->setFocus(Qt::OtherFocusReason);
  std::vector<std::string> order;
  for (int i = 0; i < 9; ++i) {
    test::PressKey(f->focusWidget(), Qt::Key_Tab);
    order.push_back(f->focusWidget()->objectName().toStdString());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"cmdInstallKeyboard", "cmdAddRemoveVisualKeyboard",
                                             "chkKBCtrl", "chkKBShift", "chkKBAlt", "cbKBKey",
                                             "cmdUninstallKeyboard", "cmdAbout", "cmdOK"}));
  f->Close();
}

// Each case acts on the window, presses OK or Cancel with the scripted answers and checks
// what is saved, whether the window stays and how often the runtime was told.
TEST_F(MainWindow, ApplySavesInOrderAndAQuestionStopsIt) {
  struct Case {
    const char* name;
    std::function<void(TfrmMain&)> act;
    std::vector<int> answers;
    bool ok = true;  // OK, else Cancel
    bool closes;
    int refreshes;  // after the one of opening
    bool optionsSaved;
    bool restart = false;
  };
  auto keyboardHotkey = [](const char* key, bool ctrl) {
    return [key, ctrl](TfrmMain& f) {
      f.chkKBCtrl->SetChecked(ctrl);
      f.cbKBKey->SetItemIndex(f.cbKBKey->findText(key));
      f.cbKBKeyClick();
    };
  };
  auto offHotkey = [](const char* key) {
    return [key](TfrmMain& f) {
      f.cbHKKey->SetItemIndex(f.cbHKKey->findText(key));
      f.cbHKKeyClick();
    };
  };
  auto surrogates = [](TfrmMain& f) { ToggleOption(f, zoSupplementaryCharacters); };
  const Case cases[] = {
      {"nothing changed still saves everything", nullptr, {}, true, true, 1, true},
      {"keyboard hotkey Q, change it", keyboardHotkey("Q", false), {mrYes}, true, false, 0, false},
      {"keyboard hotkey Q, keep it", keyboardHotkey("Q", false), {mrNo}, true, true, 1, true},
      {"keyboard hotkey Ctrl+Q", keyboardHotkey("Q", true), {}, true, true, 1, true},
      {"off hotkey Z, change it: keyboards saved", offHotkey("Z"), {mrYes}, true, false, 1, false},
      {"surrogates, cancel at the restart", surrogates, {mrCancel}, true, false, 1, false},
      {"surrogates, restart", surrogates, {mrYes}, true, true, 1, true, true},
      {"surrogates, no restart", surrogates, {mrNo}, true, true, 1, true},
      {"cancel writes nothing", keyboardHotkey("Q", true), {}, false, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScopedPlatform machine(Config(true));
    test::ScriptedPrompter& prompter = test::InstallScriptedPrompter();
    test::MessageInbox runtime("Zentyp50", "Zentyp50");
    ResetAdministratorCacheForTests();
    {
      TRegistry reg;
      reg.SetRootKey(HKEY_LOCAL_MACHINE);
      reg.OpenKey(regnames::SRegKey_Zentyp60, true);
    }
    WriteInstalledKeyboard({.name = "alpha"});
    auto f = Open();
    f->Show();
    EXPECT_EQ(runtime.Count("WM_ZENTYPREFRESH"), 1);
    if (c.act) c.act(*f);
    for (int answer : c.answers)
      prompter.Answer(answer);
    if (c.ok)
      f->cmdOKClick();
    else
      f->cmdCancelClick();
    EXPECT_EQ(!f->isVisible(), c.closes);
    EXPECT_EQ(runtime.Count("WM_ZENTYPREFRESH") - 1, c.refreshes);
    EXPECT_EQ(UserValue(regnames::SRegValue_ZentypHotkey).has_value(), c.optionsSaved);
    EXPECT_EQ(RestartRequested(), c.restart);
    // A stopped apply leaves the edits in place, the window marked changed.
    if (!c.closes) {
      EXPECT_TRUE(f->Changed());
    }
    EXPECT_EQ(prompter.PendingAnswers(), 0u);
  }
}

// A page whose loading failed saves nothing: the options stay as they were stored.
TEST_F(MainWindow, AFailedLoadingStepIsShownAndItsPageSavesNothing) {
  WriteInstalledKeyboard({.name = "alpha"});
  PutUserValue(regnames::SRegValue_Debug, "not a number");  // options fail to load
  auto f = Open();
  ASSERT_EQ(prompter_.Prompts().size(), 1u);
  EXPECT_EQ(f->lbKeyboards->Count(), 1);  // the later steps ran
  EXPECT_FALSE(f->Changed());
  f->Show();
  f->cmdOKClick();
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(UserValue(regnames::SRegValue_Debug), "not a number");
  EXPECT_FALSE(UserValue(regnames::SRegValue_ZentypHotkey));
  EXPECT_EQ(Refreshes(), 2);  // opening and the keyboards of OK
}

// F1 opens the page of the form's context, which follows the page; the about box of the
// window offers the licence.
TEST_F(MainWindow, F1OpensThePagesHelpAndTheAboutBoxOffersTheLicence) {
  test::RecordingLauncher& launcher = test::InstallRecordingLauncher();
  THookHelpSystem hook("C:\\Zentyp\\zentyp.chm");
  auto f = Open();
  f->Show();
  test::PressKey(f.get(), Qt::Key_F1);
  f->pages->SetActivePage(f->tabOptions);
  test::PressKey(f.get(), Qt::Key_F1);
  ASSERT_EQ(launcher.starts.size(), 2u);
  EXPECT_EQ(launcher.starts[0].argv.back(),
            "mk:@MSITStore:C:\\Zentyp\\zentyp.chm::/context/1050.html");
  EXPECT_EQ(launcher.starts[1].argv.back(),
            "mk:@MSITStore:C:\\Zentyp\\zentyp.chm::/context/1051.html");
  bool licence = false;
  test::WhenShown([&](TForm& about) {
    licence = about.findChild<QWidget*>("lblLicence")->isVisible();
    about.SetModalResult(mrOk);
  });
  f->cmdAboutClick();
  EXPECT_TRUE(licence);
  f->Close();
}

}  // namespace
}  // namespace zt
