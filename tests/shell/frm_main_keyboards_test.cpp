// The Keyboards page: details, hotkeys and the apply's hotkey question.
#include <gtest/gtest.h>

#include <QPushButton>

#include "core/hotkey_state.h"
#include "core/hotkeys.h"
#include "forms/controls.h"
#include "forms/list_boxes.h"
#include "forms/page_control.h"
#include "forms/standard_controls.h"
#include "platform/paths.h"
#include "platform/registry/registry.h"
#include "tests/shell/main_window_fixture.h"
#include "tests/support/ztx_writer.h"

namespace zt {
namespace {

using test::WriteInstalledKeyboard;

// The trailing backslash lets a keyboard's name be appended directly, as in kInstalled +
// "packaged".
const std::string kInstalled = std::string(regnames::SRegKey_Zentyp60) + "\\Installed Keyboards\\";

// The helpers write the registry and keyboard files before a test opens the window, then play the
// user on its controls. Expected values are read from the page or, after OK, from the user's
// registry.
class KeyboardsPage : public test::MainWindowTest {
 protected:
  // Creates the key when it does not exist, so a test can add one value without building the rest.
  // The ASSERT ends only this helper: the calling test goes on with a recorded failure.
  static void SetValue(bool allUsers, const std::string& key, const std::string& name,
                       const std::string& value) {
    TRegistry reg;
    reg.SetRootKey(allUsers ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(key, true));
    reg.WriteString(name, value);
  }
  // A keyboard with its own file, whose groups give its encodings.
  static void WithEncodings(const std::string& name, int32_t codePage, int32_t unicode) {
    // The registry entry and the file written next must name the same path, since the page takes
    // the encodings from the file. In codePage and unicode, -1 means no group of that kind: (0,
    // -1) shows "ANSI", (0, 0) shows "ANSI, Unicode".
    WriteInstalledKeyboard({.name = name, .file = "C:\\Keyboards\\" + name + ".ztx"});
    test::WriteHostFile(HostPath("C:\\Keyboards\\" + name + ".ztx"),
                        test::ZtxWriter()
                            .Groups(1, codePage, unicode)
                            .Texts(name + " keyboard", "(c)", "")
                            .Build());
  }
  // Looks a row up by its shown text, so tests need not know the list's order. An empty text finds
  // the keyboard whose name could not be read; -1 means no such row.
  static int Row(TfrmMain& f, const std::string& text) {
    for (int i = 0; i < f.lbKeyboards->Count(); ++i)
      if (f.lbKeyboards->Items(i) == text) return i;
    return -1;
  }
  // The user selects a row (a click on it).
  static void Select(TfrmMain& f, int row) {
    f.lbKeyboards->SetItemIndex(row);
    // The click handler is called directly, so that the details follow the new row without relying
    // on SetItemIndex to raise a click.
    f.lbKeyboardsClick();
  }
  // The user sets the hotkey controls: each click reaches the handler.
  static void SetHotkeyControls(TfrmMain& f, bool ctrl, bool shift, bool alt,
                                const std::string& key) {
    f.chkKBCtrl->SetChecked(ctrl);
    f.chkKBShift->SetChecked(shift);
    f.chkKBAlt->SetChecked(alt);
    // findText gives -1 for a key that is not in the list, so the text must match an item exactly,
    // for example "Number Pad 0".
    f.cbKBKey->SetItemIndex(f.cbKBKey->findText(QString::fromStdString(key)));
    f.cbKBKeyClick();
  }
};

TEST_F(KeyboardsPage, TheKeyListHoldsNoneAndTheSeventyFourUsableKeys) {
  auto f = Open();
  ASSERT_EQ(f->cbKBKey->Count(), 75);
  EXPECT_EQ(f->cbKBKey->Items(0), "(none)");
  EXPECT_EQ(f->cbKBKey->Objects(0), 0);
  EXPECT_EQ(f->cbKBKey->Items(1), "0");
  EXPECT_EQ(f->cbKBKey->Items(11), "A");
  EXPECT_EQ(f->cbKBKey->Items(74), "'");
  for (int i = 0; i < 75; ++i)
    EXPECT_EQ(f->cbHKKey->Items(i), f->cbKBKey->Items(i));

  // Both key lists drop down below their box, twelve rows high.
  f->show();
  for (auto [page, box] : {std::pair{f->tabKeyboards, f->cbKBKey}, {f->tabOptions, f->cbHKKey}}) {
    SCOPED_TRACE(box->objectName().toStdString());
    f->pages->SetActivePage(page);
    box->SetItemIndex(40);
    const test::DroppedList dropped = test::DropDown(box);
    EXPECT_GE(dropped.list.top(), dropped.box.bottom());
    EXPECT_EQ(dropped.rows, 12);
    EXPECT_TRUE(dropped.currentShown);
  }
}

TEST_F(KeyboardsPage, DetailsShowTheSelectedKeyboard) {
  WithEncodings("ansi", 0, -1);
  WithEncodings("both", 0, 0);
  WithEncodings("unicode", -1, 0);
  WriteInstalledKeyboard({.name = "packaged", .package = "Pack"});
  // The description holds "&" and markup on purpose: the page must show them as plain text,
  // neither as an accelerator nor as formatting.
  SetValue(false, "\\" + std::string(regnames::SRegKey_Zentyp60) + "\\Installed Packages\\Pack",
           "package description", "The & <b>Pack</b>");
  // This test writes no C:\vk.zvk, so "installed" and the Remove button follow from the registry
  // value alone.
  SetValue(false, kInstalled + "packaged", "visual keyboard", "C:\\vk.zvk");
  WriteInstalledKeyboard({.name = "shared", .allUsers = true});
  // No file is written at this path, so neither a name nor encodings can be read. The row's text
  // is empty, yet the details still give the registry name "nofile" and the keyboard can be
  // uninstalled.
  WriteInstalledKeyboard({.name = "nofile", .file = "C:\\Keyboards\\gone.ztx"});
  struct Case {
    const char* row;
    const char* name;
    const char* encodings;
    const char* package;
    const char* visualKeyboard;
    const char* button;
  };
  const Case cases[] = {
      {"ansi keyboard", "ansi", "ANSI", "", "not installed", "&Add..."},
      {"both keyboard", "both", "ANSI, Unicode", "", "not installed", "&Add..."},
      {"unicode keyboard", "unicode", "Unicode", "", "not installed", "&Add..."},
      {"packaged keyboard", "packaged", "Unicode", "The & <b>Pack</b>", "installed", "R&emove..."},
      {"shared keyboard", "shared", "Unicode", "", "not installed", "&Add..."},
      {"", "nofile", "", "", "not installed", "&Add..."},
  };
  auto f = Open();
  // One window serves the whole table, so a selection must also clear what the previous one
  // showed: "shared" follows "packaged" and has to empty the package and turn the button back to
  // "&Add...".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int row = Row(*f, c.row);
    ASSERT_GE(row, 0);
    Select(*f, row);
    EXPECT_EQ(f->editName->Text(), c.name);
    EXPECT_EQ(f->editEncoding->Text(), c.encodings);
    EXPECT_EQ(f->editPackage->Text(), c.package);
    EXPECT_EQ(f->editVisualKeyboard->Text(), c.visualKeyboard);
    EXPECT_EQ(f->cmdAddRemoveVisualKeyboard->text().toStdString(), c.button);
    EXPECT_TRUE(f->cmdUninstallKeyboard->isEnabled());
    EXPECT_TRUE(f->cmdAddRemoveVisualKeyboard->isEnabled());
    // isHidden is asked because the window is never shown here: isVisible would be false for a
    // label in a closed window whatever the page had done to it.
    EXPECT_FALSE(f->lblAdministrativeRights->isHidden() == false);
  }
  // Looking through the keyboards must not count as an edit.
  EXPECT_FALSE(f->Changed());
}

TEST_F(KeyboardsPage, AnEmptyListDisablesTheDetails) {
  auto f = Open();
  EXPECT_EQ(f->lbKeyboards->Count(), 0);
  EXPECT_EQ(f->lbKeyboards->ItemIndex(), -1);
  for (TEdit* e : {f->editName, f->editEncoding, f->editPackage, f->editVisualKeyboard})
    EXPECT_EQ(e->Text(), "");
  for (QWidget* w :
       std::initializer_list<QWidget*>{f->chkKBCtrl, f->chkKBShift, f->chkKBAlt, f->cbKBKey,
                                       f->cmdUninstallKeyboard, f->cmdAddRemoveVisualKeyboard})
    EXPECT_FALSE(w->isEnabled());
  // Installing needs no selected keyboard, so its button stays usable on an empty list.
  EXPECT_TRUE(f->cmdInstallKeyboard->isEnabled());
}

// Under a user without rights: an all-users keyboard cannot be uninstalled and shows the
// note; the user's own keyboards can; ticks and hotkeys stay the user's for both.
TEST_F(KeyboardsPage, AllUsersKeyboardsAreReadOnlyToAUserButTheirTicksAreHis) {
  WriteInstalledKeyboard({.name = "own"});
  WriteInstalledKeyboard({.name = "shared", .allUsers = true});
  // The rights are dropped only after the all-users keyboard is written, as a plain user cannot
  // open the machine's product key for writing.
  BecomeUser();
  auto f = Open();
  Select(*f, Row(*f, "shared keyboard"));
  EXPECT_FALSE(f->cmdUninstallKeyboard->isEnabled());
  EXPECT_FALSE(f->cmdAddRemoveVisualKeyboard->isEnabled());
  EXPECT_TRUE(f->lblAdministrativeRights->isHidden() == false);
  EXPECT_EQ(f->lblAdministrativeRights->Caption(),
            "You must administrative rights to uninstall this keyboard.");
  EXPECT_TRUE(f->cbKBKey->isEnabled());
  EXPECT_TRUE(f->cmdInstallKeyboard->isEnabled());
  Select(*f, Row(*f, "own keyboard"));
  EXPECT_TRUE(f->cmdUninstallKeyboard->isEnabled());
  EXPECT_TRUE(f->cmdAddRemoveVisualKeyboard->isEnabled());
  // Going back to an own keyboard must hide the note again, not just enable the buttons.
  EXPECT_FALSE(f->lblAdministrativeRights->isHidden() == false);
}

// Without the all-users product key the rights cannot be asked: the user counts as no
// administrator and the window still opens with his own keyboards usable.
TEST_F(KeyboardsPage, AMissingProductKeyCountsAsNoAdministrator) {
  WriteInstalledKeyboard({.name = "own"});
  RemoveProductKey();
  auto f = Open();
  // The failed look at the rights stays silent: no message may greet the user when the window
  // opens.
  EXPECT_TRUE(prompter_.Prompts().empty());
  ASSERT_EQ(f->lbKeyboards->Count(), 1);
  EXPECT_TRUE(f->cmdUninstallKeyboard->isEnabled());
}

TEST_F(KeyboardsPage, HotkeyControlsGiveTheValueThatOkWrites) {
  struct Case {
    bool ctrl, shift, alt;
    const char* key;
    uint32_t value;
  };
  // The value is the key code plus 0x10000 for Alt, 0x20000 for Ctrl and 0x40000 for Shift.
  // Ctrl+Shift+A is 0x20000 + 0x40000 + 0x41 = 0x60041 = 393281. With "(none)" the ticked
  // modifiers are dropped and the value is 0.
  const Case cases[] = {
      {true, true, false, "A", 393281},   {true, true, true, "(none)", 0},
      {false, false, false, "F5", 0x74},  {false, false, true, "Number Pad 0", 0x10060},
      {true, false, false, "'", 0x200DE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A new machine for each case keeps the hotkey saved by one case out of the next.
    test::ScopedPlatform machine(Config(true));
    test::InstallScriptedPrompter();
    WriteInstalledKeyboard({.name = "k"});
    auto f = Open();
    SetHotkeyControls(*f, c.ctrl, c.shift, c.alt, c.key);
    EXPECT_EQ(f->GetKeyboardHotkey(), c.value);
    EXPECT_TRUE(f->Changed());
    f->Show();
    f->cmdOKClick();
    // The registry holds the hotkey as decimal text, so Ctrl+Shift+A is stored as "393281".
    EXPECT_EQ(UserValue("zentyp active hotkey", "Active Keyboards\\k"), std::to_string(c.value));
    // Back through the controls: the same value shows.
    auto again = Open();
    EXPECT_EQ(again->GetKeyboardHotkey(), c.value);
    // Setting the controls from code must give the same value back and must not mark the window
    // changed, or merely selecting a keyboard would count as an edit.
    again->SetKeyboardHotkey(c.value);
    EXPECT_EQ(again->GetKeyboardHotkey(), c.value);
    EXPECT_FALSE(again->Changed());
  }
}

// A stored hotkey whose key the list does not offer shows as "(none)" with its modifiers and
// is saved unchanged; selecting another keyboard changes no hotkey.
TEST_F(KeyboardsPage, AHotkeyWhoseKeyIsNotOfferedIsKept) {
  uint32_t key = 0;
  // Takes the first key code of class 2 from the hotkey table instead of naming one, so the test
  // follows the table. The search starts at 1, which leaves 0 free to mean that none was found.
  for (uint32_t vk = 1; vk < 256 && !key; ++vk)
    if (HotkeyClassTable[vk] == 2) key = vk;
  ASSERT_NE(key, 0u);
  const uint32_t hotkey = kHotkeyCtrl | key;
  WriteInstalledKeyboard({.name = "a", .hotkey = hotkey});
  WriteInstalledKeyboard({.name = "b", .hotkey = kHotkeyAlt | 'B'});
  auto f = Open();
  // The first keyboard is selected on opening: its key falls back to row 0, but Ctrl stays ticked.
  EXPECT_EQ(f->cbKBKey->ItemIndex(), 0);
  EXPECT_TRUE(f->chkKBCtrl->Checked());
  // Leaving the keyboard and coming back is the risky step: if the page stored what the controls
  // show, the hotkey would become 0 because the key reads "(none)".
  Select(*f, 1);
  Select(*f, 0);
  EXPECT_FALSE(f->Changed());
  f->Show();
  f->cmdOKClick();
  EXPECT_EQ(UserValue("zentyp active hotkey", "Active Keyboards\\a"), std::to_string(hotkey));
  EXPECT_EQ(UserValue("zentyp active hotkey", "Active Keyboards\\b"),
            std::to_string(kHotkeyAlt | 'B'));
}

TEST_F(KeyboardsPage, HotkeysWithoutCtrlOrAltAskOncePerApply) {
  struct Case {
    const char* name;
    uint32_t first, second;
    std::vector<int> answers;
    int questions;
    bool saved;
  };
  const Case cases[] = {
      {"Ctrl+Q", kHotkeyCtrl | 'Q', 0, {}, 0, true},
      {"Alt+Q", kHotkeyAlt | 'Q', 0, {}, 0, true},
      {"F5", 0x74, 0, {}, 0, true},
      {"Q, change it", 'Q', 0, {mrYes}, 1, false},
      {"Shift+Q, keep it", kHotkeyShift | 'Q', 0, {mrNo}, 1, true},
      {"two, No to the first", 'Q', 'W', {mrNo}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScopedPlatform machine(Config(true));
    test::ScriptedPrompter& prompter = test::InstallScriptedPrompter();
    WriteInstalledKeyboard({.name = "a", .hotkey = c.first});
    WriteInstalledKeyboard({.name = "b", .hotkey = c.second});
    auto f = Open();
    f->Show();
    // What the window read is marked stale in the registry: only a save writes it again.
    SetValue(false, "\\" + std::string(regnames::SRegKey_Zentyp60) + "\\Active Keyboards\\a",
             "zentyp active hotkey", "stale");
    for (int answer : c.answers)
      prompter.Answer(answer);
    f->cmdOKClick();
    ASSERT_EQ(static_cast<int>(prompter.Prompts().size()), c.questions);
    if (c.questions) {
      EXPECT_EQ(prompter.Prompts()[0].text,
                "You have specified a hotkey for the keyboard 'a keyboard' that should have Ctrl "
                "or Alt ticked.  Do you want to change this?");
    }
    EXPECT_EQ(!f->isVisible(), c.saved);
    EXPECT_EQ(UserValue("zentyp active hotkey", "Active Keyboards\\a"),
              c.saved ? std::to_string(c.first) : "stale");
  }
}

// The tick the user changes is that of its own keyboard, by mouse or by Space; code filling
// the list marks nothing.
TEST_F(KeyboardsPage, UntickingByKeyboardChangesThatKeyboardOnly) {
  WriteInstalledKeyboard({.name = "a"});
  WriteInstalledKeyboard({.name = "b"});
  auto f = Open();
  f->Show();
  f->lbKeyboards->setFocus();
  // Space acts on the current row, so "b" is made current first.
  f->lbKeyboards->SetItemIndex(1);
  test::PressKey(f->lbKeyboards, Qt::Key_Space);
  EXPECT_FALSE(f->lbKeyboards->Checked(1));
  EXPECT_TRUE(f->Changed());
  f->cmdOKClick();
  // A ticked keyboard has a "zentyp id" under "Active Keyboards"; unticking shows there as the
  // value being absent.
  EXPECT_TRUE(UserValue("zentyp id", "Active Keyboards\\a"));
  EXPECT_FALSE(UserValue("zentyp id", "Active Keyboards\\b"));
}

}  // namespace
}  // namespace zt
