// The Languages page: one row per loaded input layout with the keyboard tied to it, the ties
// the user edits, what the apply writes, and the Control Panel and underlying-layout buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <vector>

#include "core/registry_layout.h"
#include "forms/controls.h"
#include "forms/page_control.h"
#include "forms/screen.h"
#include "platform/classes.h"
#include "platform/keyboard_layouts.h"
#include "platform/paths.h"
#include "platform/qt/string_grid.h"
#include "shell/forms/frm_underlying_layout.h"
#include "tests/shell/main_window_fixture.h"
#include "tests/support/recording_launcher.h"
#include "tests/support/ztx_writer.h"
#include "tools/ztinput/input_layouts.h"
#include "tools/ztinput/input_window.h"

namespace zt {
namespace {

using test::WriteInstalledKeyboard;

// The low word of a layout handle is the language, the high word the layout: 0x04090409 is US
// English with its own layout. A high word starting with E marks an IME.
const HKL kUS = 0x04090409, kGreek = 0x04080408, kGerman = 0x04070407, kIME = 0xE0010411;
const HKL kProduct = 0x05FE05FE;      // the product's "Unknown layout" 000005FE
const HKL kGermanIBM = 0xF0120407;    // a variant: "Layout Id" 0012
const HKL kSubstituted = 0xD0010407;  // as InstallLanguage names a substitute

class LanguagesPage : public test::MainWindowTest {
 protected:
  LanguagesPage() {
    WriteProductLayout();
    // The keyboards: one loaded whose name holds a control character and "&", one installed
    // but not loaded.
    WriteInstalledKeyboard({.name = "alpha", .keyboardName = "Al\x01pha & <b>Co</b>"});
    WriteInstalledKeyboard({.name = "beta"});
    test::WriteSeenKeyboard("beta", "", "0");
  }
  ~LanguagesPage() override { SetScreenPixelsPerInchForTests(0); }

  // The session's loaded layouts, in this order (as Windows lists them).
  static void LoadLayouts(const std::vector<std::pair<HKL, std::string>>& layouts) {
    TRegistry reg;
    // The old key goes first, so that layouts from an earlier call neither remain nor disturb the
    // order. A value's name is the handle in 8 hex digits, its data the layout id: F0120407 holds
    // "00010407".
    reg.DeleteKey("\\Software\\Zentyp Emulation\\Loaded Layouts");
    reg.OpenKey("\\Software\\Zentyp Emulation\\Loaded Layouts", true);
    for (const auto& [hkl, id] : layouts)
      reg.WriteString(RegHex8ToStr(hkl), id);
  }
  // The handle is passed as text so that tests can also store names the window would not write
  // itself, such as lower-case digits or "not hex".
  static void Tie(const std::string& hkl, const std::string& keyboard) {
    TRegistry reg;
    reg.OpenKey(std::string(regnames::SRegKey_Zentyp60) + "\\Active Languages", true);
    reg.WriteString(hkl, keyboard);
  }
  static TStringList Ties() {
    TStringList lines;
    TRegistry reg;
    // A key that does not exist gives an empty list, the same as a key without ties.
    if (!reg.OpenKeyReadOnly(std::string(regnames::SRegKey_Zentyp60) + "\\Active Languages"))
      return lines;
    TStringList names;
    reg.GetValueNames(names);
    for (const std::string& name : names)
      lines.Add(name + "=" + reg.ReadString(name));
    return lines;
  }
  // Rows are found by the handle kept as the object of column 0. The search starts at 1 because
  // row 0 is the header; -1 means the layout has no row.
  static int RowOf(TfrmMain& f, HKL hkl) {
    for (int row = 1; row < f.gridLang->RowCount(); ++row)
      if (static_cast<HKL>(f.gridLang->Objects(0, row)) == hkl) return row;
    return -1;
  }
  // Gives the language, layout, shown keyboard name and keyboard id, the last from a column the
  // user does not see. A layout without a row gives an empty vector, so index the result only for
  // a layout that is listed.
  static std::vector<std::string> Row(TfrmMain& f, HKL hkl) {
    int row = RowOf(f, hkl);
    if (row < 0) return {};
    return {f.gridLang->Cells(0, row), f.gridLang->Cells(1, row), f.gridLang->Cells(2, row),
            f.gridLang->Cells(3, row)};
  }
  static std::vector<HKL> Rows(TfrmMain& f) {
    std::vector<HKL> rows;
    for (int row = 1; row < f.gridLang->RowCount(); ++row)
      rows.push_back(static_cast<HKL>(f.gridLang->Objects(0, row)));
    return rows;
  }
  // The user picks item `index` of the open combo on the row's keyboard cell.
  static void Pick(TfrmMain& f, HKL hkl, int index) {
    // The editor opens on the current cell, so the row has to be set before ShowEditor.
    f.gridLang->SetRow(RowOf(f, hkl));
    ASSERT_TRUE(f.gridLang->ShowEditor());
    QComboBox* combo = f.gridLang->InplaceEditor();
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(index);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is sent
    // by hand. This also makes picking the item already chosen reach the window.
    emit combo->activated(index);
    QApplication::processEvents();
  }
  std::unique_ptr<TfrmMain_Zentyp> OpenOnLanguages() {
    auto f = Open();
    // The window must really be shown and the page active: the tests ask isVisible of the notes,
    // which is false inside a hidden parent.
    f->Show();
    f->pages->SetActivePage(f->tabLanguages);
    QApplication::processEvents();
    return f;
  }
};

TEST_F(LanguagesPage, ShowsEachLoadedLayoutWithItsTie) {
  LoadLayouts({{kUS, "00000409"},
               {kGreek, "00000408"},
               {kIME, "E0010411"},
               {kProduct, "000005FE"},
               {kGermanIBM, "00010407"},
               {kSubstituted, "D0010407"}});
  // Covers the ways a stored tie can fail to fit: keyboard gone, other letter case, a layout that
  // takes none, and a name that is no handle.
  Tie("04090409", "alpha");
  Tie("04080408", "gone");  // a keyboard no longer installed
  Tie("f0120407", "beta");  // installed, not loaded; the name in lower case
  Tie("D0010407", "ALPHA");
  Tie("E0010411", "alpha");  // an IME takes no tie
  Tie("not hex", "alpha");
  auto f = OpenOnLanguages();

  EXPECT_EQ(Rows(*f), (std::vector<HKL>{kUS, kGreek, kIME, kProduct, kGermanIBM, kSubstituted}));
  EXPECT_EQ(f->gridLang->ColumnCaption(0), "Language");
  EXPECT_EQ(f->gridLang->ColumnCaption(1), "Layout");
  EXPECT_EQ(f->gridLang->ColumnCaption(2), "Zentyp Keyboard");
  // Control characters show as blanks; "&" and markup as they are.
  const std::string alpha = "Al pha & <b>Co</b>";
  // The \x01 in the keyboard's name must become a blank, since the combo's items use that
  // character to separate the shown name from the id.
  EXPECT_EQ(Row(*f, kUS),
            (std::vector<std::string>{"English (United States)", "US", alpha, "alpha"}));
  // A tie to a keyboard that is not installed reads as "(none)" with an empty id, so the next save
  // drops it.
  EXPECT_EQ(Row(*f, kGreek), (std::vector<std::string>{"Greek (Greece)", "Greek", "(none)", ""}));
  EXPECT_EQ(Row(*f, kIME)[2], "(IME)");
  EXPECT_EQ(Row(*f, kIME)[3], "");
  EXPECT_EQ(Row(*f, kProduct)[1], "Zentyp Unknown");
  EXPECT_EQ(Row(*f, kProduct)[2], "Zentyp Unknown");
  // "beta" shows although it is not loaded: an existing tie needs only an installed keyboard.
  EXPECT_EQ(Row(*f, kGermanIBM), (std::vector<std::string>{"German (Germany)", "German (IBM)",
                                                           "beta keyboard", "beta"}));
  // No layout key: the id's 8 digits.
  EXPECT_EQ(Row(*f, kSubstituted),
            (std::vector<std::string>{"German (Germany)", "0000D001", alpha, "alpha"}));
  // Column 1 keeps the layout id, not the handle: 00010407 for the row whose handle is F0120407.
  EXPECT_EQ(f->gridLang->Objects(1, RowOf(*f, kGermanIBM)), 0x00010407);

  // The combo offers "(none)" and the loaded keyboards only.
  ASSERT_EQ(f->cbZentypKeyboards->ItemsCount(), 2);
  // Nothing follows the separator, and this empty id is what marks an item as no keyboard.
  EXPECT_EQ(f->cbZentypKeyboards->Items(0), "(none)\x01");
  // The separator and the id are separate literals because in "\x01alpha" the hex escape would
  // swallow the following "a".
  EXPECT_EQ(f->cbZentypKeyboards->Items(1), alpha + "\x01" + "alpha");
  EXPECT_EQ(f->lblUnderlyingLayout->Caption(), "Default layout");
  // Ties that had to be corrected while loading do not count as the user's edits.
  EXPECT_FALSE(f->cmdApply->isEnabled());

  // The apply writes the ties the grid shows, as unsigned numbers.
  ASSERT_TRUE(f->SaveLanguages());
  // The save replaces the stored ties rather than adding to them: of the six written above, those
  // for Greek, the IME and "not hex" are gone, "f0120407" is now in upper case and "ALPHA" has
  // become "alpha".
  EXPECT_EQ(Ties().Items(),
            (std::vector<std::string>{"04090409=alpha", "F0120407=beta", "D0010407=alpha"}));
  f->Close();
}

TEST_F(LanguagesPage, OnlyAPickOfAnotherKeyboardMarksTheWindowChanged) {
  LoadLayouts(
      {{kUS, "00000409"}, {kGreek, "00000408"}, {kIME, "E0010411"}, {kProduct, "000005FE"}});
  Tie("04090409", "alpha");
  auto f = OpenOnLanguages();
  // The keyboard column is current from the start, so the user can edit without first moving to
  // it.
  EXPECT_EQ(f->gridLang->Col(), 2);

  Pick(*f, kUS, 1);  // alpha again
  EXPECT_FALSE(f->cmdApply->isEnabled());
  EXPECT_EQ(Row(*f, kUS)[3], "alpha");

  // A text without the separator is no pick: neither column changes.
  f->gridLangSetEditText(f->gridLang, 2, RowOf(*f, kUS), "(none)");
  EXPECT_EQ(Row(*f, kUS)[2], "Al pha & <b>Co</b>");
  EXPECT_EQ(Row(*f, kUS)[3], "alpha");
  EXPECT_FALSE(f->cmdApply->isEnabled());

  Pick(*f, kUS, 0);  // (none)
  EXPECT_EQ(Row(*f, kUS)[2], "(none)");
  EXPECT_EQ(Row(*f, kUS)[3], "");
  EXPECT_TRUE(f->cmdApply->isEnabled());
  Pick(*f, kGreek, 1);
  EXPECT_EQ(Row(*f, kGreek)[3], "alpha");

  // Only the keyboard column of a layout row can be current.
  f->gridLang->SetCol(0);
  // Neither code nor the arrow key may leave the cursor in the language or layout column, where
  // there is nothing to edit.
  EXPECT_EQ(f->gridLang->Col(), 2);
  test::PressKey(f->gridLang, Qt::Key_Left);
  EXPECT_EQ(f->gridLang->Col(), 2);

  // An IME row and a product row cannot be edited and show their notes.
  f->gridLang->SetRow(RowOf(*f, kIME));
  EXPECT_FALSE(f->gridLang->ShowEditor());
  EXPECT_TRUE(f->lblLanguageTextIME->isVisible());
  EXPECT_FALSE(f->lblLanguageTextZentyp->isVisible());
  f->gridLang->SetRow(RowOf(*f, kProduct));
  EXPECT_FALSE(f->gridLang->ShowEditor());
  EXPECT_FALSE(f->lblLanguageTextIME->isVisible());
  EXPECT_TRUE(f->lblLanguageTextZentyp->isVisible());
  // Back on an ordinary layout the product's note must go away again.
  f->gridLang->SetRow(RowOf(*f, kUS));
  EXPECT_FALSE(f->lblLanguageTextZentyp->isVisible());

  f->cmdOKClick();
  // A row set to "(none)" is left out altogether, not written with empty data, so only the Greek
  // tie remains.
  EXPECT_EQ(Ties().Items(), (std::vector<std::string>{"04080408=alpha"}));
}

// Layouts added and removed in Control Panel show when the user comes back; the other rows
// keep the ties the user left, and only new rows read "Active Languages".
TEST_F(LanguagesPage, ControlPanelChangesShowAtTheNextActivationKeepingUnsavedTies) {
  LoadLayouts({{kUS, "00000409"}, {kGreek, "00000408"}});
  Tie("04090409", "alpha");
  // German is not loaded yet: this tie waits in the registry until the layout gets its row below.
  Tie("04070407", "alpha");
  auto f = OpenOnLanguages();
  // Both edits stay unsaved and differ from the registry, so a window that read every row again
  // would be caught.
  Pick(*f, kUS, 0);
  Pick(*f, kGreek, 1);

  input::TInputSettingsWindow settings;
  // The combo is searched by layout id, here 00000407, while the list of loaded layouts below is
  // searched by handle.
  settings.cbLayouts->setCurrentIndex(settings.cbLayouts->findData(0x00000407u));
  settings.cmdAdd->click();
  for (int i = 0; i < settings.lstLoaded->count(); ++i)
    if (settings.lstLoaded->item(i)->data(Qt::UserRole).toUInt() == kGreek)
      settings.lstLoaded->setCurrentRow(i);
  settings.cmdRemove->click();
  // Confirms that the session itself has changed before the window is asked to notice it.
  EXPECT_EQ(GetKeyboardLayoutList(), (std::vector<HKL>{kUS, kGerman}));

  // Called directly to stand for the user's return from Control Panel.
  f->FormActivate();
  EXPECT_EQ(Rows(*f), (std::vector<HKL>{kUS, kGerman}));
  // The registry still ties this layout to "alpha", so an empty id proves that the row was kept
  // and not read again.
  EXPECT_EQ(Row(*f, kUS)[3], "");           // the user's unsaved "(none)"
  EXPECT_EQ(Row(*f, kGerman)[3], "alpha");  // read for the new row
}

TEST_F(LanguagesPage, ATieToAKeyboardUninstalledMeanwhileGoesAtTheNextRefresh) {
  LoadLayouts({{kUS, "00000409"}});
  Tie("04090409", "alpha");
  auto f = OpenOnLanguages();
  ASSERT_EQ(Row(*f, kUS)[3], "alpha");
  TRegistry reg;
  // The keyboard disappears behind the window's back; only the refresh that follows tells the
  // page.
  reg.DeleteKey(std::string(regnames::SRegKey_Zentyp60) + "\\Installed Keyboards\\alpha");
  f->RefreshKeyboards(false);
  EXPECT_EQ(Row(*f, kUS)[2], "(none)");
  EXPECT_EQ(Row(*f, kUS)[3], "");
  // "beta" is installed but not loaded, so with "alpha" gone "(none)" is the one item left.
  EXPECT_EQ(f->cbZentypKeyboards->ItemsCount(), 1);
}

// An install from the window ties its keyboard to its language in "Active Languages": the
// rows the user did not pick for show that tie, the ones he did keep his pick, and OK saves
// both.
TEST_F(LanguagesPage, AnInstallFromTheWindowShowsItsTieOnRowsTheUserLeft) {
  LoadLayouts({{kUS, "00000409"}, {kGreek, "00000408"}});
  Tie("04090409", "beta");
  Tie("04080408", "alpha");
  auto f = OpenOnLanguages();
  ASSERT_EQ(Row(*f, kUS)[3], "beta");
  Pick(*f, kGreek, 0);  // (none)

  const std::string file = "C:\\in\\epsilon.ztx";
  test::WriteHostFile(
      HostPath(file),
      test::ZtxWriter().LanguageID(0x0409).Texts("epsilon keyboard", "(c)", "").Build());
  test::MainWindowTest::Pick({file});
  forms_.Answer(mrOk);  // the install confirmation
  f->cmdInstallKeyboardClick();
  ASSERT_EQ(Ties().Items(), (std::vector<std::string>{"04090409=epsilon", "04080408=alpha"}));
  EXPECT_EQ(Row(*f, kUS)[2], "epsilon keyboard");
  EXPECT_EQ(Row(*f, kUS)[3], "epsilon");
  EXPECT_EQ(Row(*f, kGreek)[3], "");

  f->cmdOKClick();
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(Ties().Items(), (std::vector<std::string>{"04090409=epsilon"}));
}

// Values of another registry type, which another program or an older version may have
// written, read as missing: the window opens without a message and OK closes it.
TEST_F(LanguagesPage, ValuesOfAnotherTypeReadAsMissing) {
  struct Case {
    const char* planted;
    HKEY root;
    std::string key;
    const char* value;
    std::string layout;   // the US row's layout column
    std::string tie;      // its tie
    std::string caption;  // the underlying layout's
  };
  const std::string layouts = std::string("\\") + regnames::SRegKey_KeyboardLayouts + "\\";
  const std::string product = std::string("\\") + regnames::SRegKey_Zentyp60;
  const Case cases[] = {
      {"a tie", HKEY_CURRENT_USER, product + "\\Active Languages", "04090409", "US", "", "Greek"},
      {"a layout's name", HKEY_LOCAL_MACHINE, layouts + "00000409", "layout text", "00000409",
       "alpha", "Greek"},
      {"the underlying layout", HKEY_CURRENT_USER, product, "underlying layout", "US", "alpha",
       "Default layout"},
      {"the underlying layout's name", HKEY_LOCAL_MACHINE, layouts + "00000408", "Layout Text",
       "US", "alpha", "Default layout"},
      // Met by the variant's row, whose layout is found by the "layout id" of each layout.
      {"a layout id", HKEY_LOCAL_MACHINE, layouts + "00000409", "layout id", "US", "alpha",
       "Greek"},
  };
  LoadLayouts({{kUS, "00000409"}, {kGermanIBM, "00010407"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.planted);
    Tie("04090409", "alpha");
    PutUserValue(regnames::SRegValue_UnderlyingLayout, "00000408");
    TRegistry reg;
    reg.SetRootKey(c.root);
    const std::string key = c.key;
    ASSERT_TRUE(reg.OpenKey(key, true));
    const std::optional<std::string> before =
        reg.ValueExists(c.value) ? std::optional(reg.ReadString(c.value)) : std::nullopt;
    reg.WriteInteger(c.value, 1);
    prompter_.Clear();

    auto f = OpenOnLanguages();
    f->FormActivate();
    EXPECT_EQ(prompter_.Texts(), std::vector<std::string>{});
    EXPECT_EQ(Row(*f, kUS)[1], c.layout);
    EXPECT_EQ(Row(*f, kUS)[3], c.tie);
    EXPECT_EQ(f->lblUnderlyingLayout->Caption(), c.caption);
    EXPECT_EQ(Row(*f, kGermanIBM)[1], "German (IBM)");
    f->cmdOKClick();
    EXPECT_FALSE(f->isVisible());

    if (before)
      reg.WriteString(c.value, *before);
    else
      reg.DeleteValue(c.value);
  }
}

TEST_F(LanguagesPage, WithoutLoadedLayoutsTheGridHasItsHeaderAlone) {
  LoadLayouts({});
  auto f = OpenOnLanguages();
  // The header counts as a row, so code that walks the layouts must start at 1 and here finds
  // nothing.
  EXPECT_EQ(f->gridLang->RowCount(), 1);
  EXPECT_EQ(f->gridLang->FixedRows(), 1);
  EXPECT_FALSE(f->lblLanguageTextIME->isVisible());
  // Having nothing to write is still a successful save.
  EXPECT_TRUE(f->SaveLanguages());
  EXPECT_EQ(Ties().Count(), 0);
}

TEST_F(LanguagesPage, SizesFollowThePixelsPerInch) {
  LoadLayouts({{kUS, "00000409"}});
  // 120 pixels per inch is 1.25 times 96, so 16, 100 and 120 become 20, 125 and 150.
  for (int ppi : {96, 120}) {
    SCOPED_TRACE(ppi);
    // Set before the window is created, so that it is built at this scale.
    SetScreenPixelsPerInchForTests(ppi);
    auto f = Open();
    TXStringGrid& grid = *f->gridLang;
    EXPECT_EQ(grid.DefaultRowHeight(), ppi == 96 ? 16 : 20);
    EXPECT_EQ(grid.ColWidths(0), ppi == 96 ? 100 : 125);
    EXPECT_EQ(grid.ColWidths(1), ppi == 96 ? 120 : 150);
    // The column with the keyboard ids has width -1, which keeps it out of the user's sight.
    EXPECT_EQ(grid.ColWidths(3), -1);
    // The keyboard column takes the width the first two leave over. The 2 is the same at both
    // scales.
    EXPECT_EQ(grid.ColWidths(2), grid.ClientWidth() - grid.ColWidths(0) - grid.ColWidths(1) - 2);
  }
}

TEST_F(LanguagesPage, TheUnderlyingLayoutCaption) {
  LoadLayouts({{kUS, "00000409"}});
  auto f = OpenOnLanguages();
  EXPECT_EQ(f->lblUnderlyingLayout->Caption(), "Default layout");
  PutUserValue(regnames::SRegValue_UnderlyingLayout, "00000408");
  // The caption is read from the registry again on activation, so a value written while the window
  // is open shows without reopening it.
  f->FormActivate();
  EXPECT_EQ(f->lblUnderlyingLayout->Caption(), "Greek");
  // An id without a layout key falls back to the default caption instead of showing its digits.
  PutUserValue(regnames::SRegValue_UnderlyingLayout, "0000ABCD");  // its key is gone
  f->FormActivate();
  EXPECT_EQ(f->lblUnderlyingLayout->Caption(), "Default layout");
}

TEST_F(LanguagesPage, ControlPanelLineByTextServicesAndSystem) {
  struct Case {
    const char* system;
    bool textServices;
    std::vector<std::string> args;
  };
  const std::vector<std::string> input = {"shell32.dll,Control_RunDLL", "input.dll"};
  // Windows 2000 is the case that turns on text services: without them it gets intl.cpl, with them
  // input.dll. XP gets input.dll either way.
  const Case cases[] = {
      {"98", false, {"keyboard.cpl,@0,1"}},
      {"nt4", false, {"keyboard.cpl,@0,1"}},
      {"2000", false, {"intl.cpl,@0,5"}},
      {"xp", false, input},
      {"xp", true, input},
      {"2000", true, input},
  };
  LoadLayouts({{kUS, "00000409"}});
  // One window serves every case while the system version and the registry change under it, so the
  // click has to look at both afresh.
  auto f = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.system) + (c.textServices ? " with text services" : ""));
    machine_->MutableConfig().version = OsVersionFromName(c.system);
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    // The existence of this key alone says whether text services are there. Deleting it otherwise
    // keeps the cases independent of their order.
    if (c.textServices)
      reg.OpenKey(regnames::SRegKey_TSFThreadManager, true);
    else
      reg.DeleteKey(regnames::SRegKey_TSFThreadManager);
    // A new launcher per case, so that its starts hold only this case's click.
    test::RecordingLauncher& launcher = test::InstallRecordingLauncher();
    f->cmdControlPanelLanguages->click();
    ASSERT_EQ(launcher.starts.size(), 1u);
    std::vector<std::string> argv = launcher.starts[0].argv;
    EXPECT_EQ(argv[0], std::string(ZT_PRODUCT_DIR) + "/ztinput");
    EXPECT_EQ(std::vector<std::string>(argv.begin() + 1, argv.end()), c.args);
  }
}

// Control Panel's stand-in adds a layout (loaded and in the preload list) and removes one
// (unloaded and its preload entry gone).
TEST(InputSettings, AddsAndRemovesLayoutsAndTheirPreloadEntries) {
  // This test stands outside the window fixture, so it brings its own machine and fills the
  // preload list itself.
  test::ScopedPlatform machine;
  {
    TRegistry reg;
    reg.OpenKey("\\keyboard layout\\preload", true);
    reg.WriteString("1", "00000409");
    reg.WriteString("2", "00000408");
  }
  auto preload = [] {
    TStringList lines;
    TRegistry reg;
    reg.OpenKeyReadOnly("\\keyboard layout\\preload");
    TStringList names;
    reg.GetValueNames(names);
    for (const std::string& name : names)
      lines.Add(name + "=" + reg.ReadString(name));
    return lines.Items();
  };
  input::TInputSettingsWindow window;
  // With nothing stored as loaded, the session starts from the two preload entries.
  ASSERT_EQ(window.lstLoaded->count(), 2);
  EXPECT_EQ(window.lstLoaded->item(0)->text().toStdString(), "English (United States) - US");

  window.cbLayouts->setCurrentIndex(window.cbLayouts->findData(0x00010407u));
  window.cmdAdd->click();
  // The id 00010407 is loaded under the handle F0120407: its high word is F000 combined with the
  // "Layout Id" 0012, its low word the language 0407.
  EXPECT_EQ(GetKeyboardLayoutList(), (std::vector<HKL>{kUS, kGreek, kGermanIBM}));
  // The new entry takes the next number after the existing ones.
  EXPECT_EQ(preload(), (std::vector<std::string>{"1=00000409", "2=00000408", "3=00010407"}));
  EXPECT_EQ(window.lstLoaded->item(2)->text().toStdString(), "German (Germany) - German (IBM)");
  // A layout already loaded keeps its one entry.
  window.cmdAdd->click();
  EXPECT_EQ(preload().size(), 3u);

  window.lstLoaded->setCurrentRow(0);
  window.cmdRemove->click();
  EXPECT_EQ(GetKeyboardLayoutList(), (std::vector<HKL>{kGreek, kGermanIBM}));
  // The remaining entries keep their numbers 2 and 3: the gap at 1 is not closed.
  EXPECT_EQ(preload(), (std::vector<std::string>{"2=00000408", "3=00010407"}));
  EXPECT_EQ(window.lstLoaded->count(), 2);
}

}  // namespace
}  // namespace zt

namespace zt {
namespace {

// The ties and the underlying layout are the user's own: a user without rights keeps both.
class LanguagesPageAsUser : public test::MainWindowTest {
 protected:
  LanguagesPageAsUser() {
    machine_->MutableConfig().administrator = false;
    // The answer about administrator rights is cached, so changing the configuration without this
    // reset could leave the earlier answer in force.
    ResetAdministratorCacheForTests();
  }
};

TEST_F(LanguagesPageAsUser, TiesAndTheUnderlyingLayoutAreSaved) {
  test::WriteInstalledKeyboard({.name = "alpha"});
  TRegistry machine;
  machine.SetRootKey(HKEY_LOCAL_MACHINE);
  // Makes sure the machine's key really is closed to this user; otherwise the saves below would
  // prove nothing.
  ASSERT_FALSE(machine.OpenKey(regnames::SRegKey_Zentyp60, false));
  auto f = Open();
  f->Show();
  // The header and one row: this fixture loads no layouts of its own and relies on the single US
  // layout the machine starts with.
  ASSERT_EQ(f->gridLang->RowCount(), 2);
  f->gridLang->SetRow(1);
  ASSERT_TRUE(f->gridLang->ShowEditor());
  // The signal's index alone makes the pick: item 1 is "alpha", after "(none)".
  emit f->gridLang->InplaceEditor()->activated(1);
  EXPECT_TRUE(f->cmdApply->isEnabled());
  f->cmdOKClick();
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(UserValue("04090409", "Active Languages"), "alpha");

  TfrmUnderlyingLayout dialog(nullptr);
  // The wanted layout is found by the id in column 2, so the test does not depend on how the
  // dialog sorts its rows.
  for (int row = 0; row < dialog.gridKeyboards->RowCount(); ++row)
    if (dialog.gridKeyboards->Cells(2, row) == "00000408") dialog.gridKeyboards->SetRow(row);
  EXPECT_TRUE(dialog.cmdOK->isEnabled());
  dialog.cmdOKClick();
  // The choice lands among the user's own values, which is why no administrator rights are needed.
  EXPECT_EQ(UserValue(regnames::SRegValue_UnderlyingLayout), "00000408");
}

}  // namespace
}  // namespace zt
