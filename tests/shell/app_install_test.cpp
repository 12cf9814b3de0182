// The setup wizard on the offscreen platform: its creation, its pages and their flow, the
// option rows, the folder, Cancel and Finish.
#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <set>

#include "core/registry_layout.h"
#include "core/shell_path.h"
#include "forms/controls.h"
#include "forms/list_boxes.h"
#include "forms/standard_controls.h"
#include "install/app_install_log.h"
#include "platform/qt/folder_dialog.h"
#include "platform/qt/web_browser.h"
#include "platform/temp_files.h"
#include "shell/form_loader.h"
#include "tests/shell/app_install_fixture.h"
#include "tests/support/install_log_reader.h"
#include "tests/support_qt/texts_shown.h"

namespace zt {
namespace {

using test::InstallationSetWriter;
using test::RegistryValue;

// Runs `act` once the wizard shows the page (the install runs on its own turn of the loop).
void WhenPage(TfrmAppInstall& form, int page, std::function<void()> act) {
  QTimer::singleShot(10, &form, [&form, page, act = std::move(act)] {
    if (form.VisiblePage() == page)
      act();
    else
      WhenPage(form, page, act);
  });
}

class SetupWizardTest : public test::SetupTest {
 protected:
  // ShowAppInstallForm as the product install calls it; a wizard that comes up although it
  // should not is closed and fails the test.
  int ShowUnshown(bool silent) {
    QObject guard;
    QTimer::singleShot(200, &guard, [] {
      if (auto* form = qobject_cast<TForm*>(QApplication::activeModalWidget())) {
        ADD_FAILURE() << "a window came up: " << form->Caption();
        form->SetModalResult(mrCancel);
      }
    });
    return ShowAppInstallForm(nullptr, true, silent);
  }
  // The lines of the install log left in the temporary folder.
  std::vector<std::string> TempLog() {
    return test::InstallLogFileTexts(IncludeTrailingBackslash(GetTempPath()) + "zt60inst.log");
  }
};

// A set without its licence page or its description, or with a description the setup cannot
// use, gives mrCancel without a window, silent or not, with its message, and writes nothing.
TEST_F(SetupWizardTest, CreationFailuresReturnCancelUnshownWithTheirMessage) {
  struct Case {
    const char* name;
    std::function<void(InstallationSetWriter&)> spoil;
    std::string message;
    std::string logLine;
  } cases[] = {
      {"no licence", [](InstallationSetWriter& s) { s.Without("zlicence.htm"); },
       "The licence details (zlicence.htm) are missing from this installation.  Setup cannot "
       "continue.",
       "License file is missing from C:\\Set\\zlicence.htm"},
      {"no description", [](InstallationSetWriter& s) { s.Without("ztredist.inf"); },
       "The ztredist.inf file is missing from this installation.  Setup cannot continue.",
       "Redistributable information file is missing from C:\\Set\\ztredist.inf"},
      {"5.0 layout",
       [](InstallationSetWriter& s) {
         s.Description(
             test::LegacyPackageInfWriter().InstallFile("ztshell.exe", "Configuration").Build());
       },
       "The redistributable installer has been created with the incorrect version of Zentyp.",
       "Error starting install: Exception - The redistributable installer has been created with "
       "the incorrect version of Zentyp."},
      {"broken [Files] line",
       [](InstallationSetWriter& s) { s.inf.Line("Files", "9=\"Broken,\"x.zta\",0"); },
       "CommaToken: Expected but did not find comma or EOL after closing quote",
       "Error starting install: Exception - CommaToken: Expected but did not find comma or EOL "
       "after closing quote"},
  };
  for (const Case& c : cases) {
    for (bool silent : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (silent ? " silent" : ""));
      set_ = InstallationSetWriter();
      c.spoil(set_);
      set_.Write();
      prompts_.Clear();
      EXPECT_EQ(ShowUnshown(silent), mrCancel);
      EXPECT_EQ(prompts_.Texts(), std::vector<std::string>{c.message});
      const std::vector<std::string> log = TempLog();
      ASSERT_EQ(log.size(), 3u);
      EXPECT_EQ(log[1], c.logLine);
      EXPECT_FALSE(DirectoryExists("C:\\Program Files\\Quenderwick"));
      EXPECT_EQ(RegistryValue(HKEY_LOCAL_MACHINE, regnames::SRegKey_Zentyp60, "root path"),
                "<none>");
      test::RemoveTree(HostPath("C:\\Set"));
    }
  }
}

// Every later step writes to the log: a log that cannot be made ends the setup before it
// starts.
TEST_F(SetupWizardTest, ALogThatCannotBeCreatedEndsTheSetupWithItsMessage) {
  set_.Write();
  TAppInstallLog other(true);  // holds "zt60inst.log" without sharing
  EXPECT_EQ(ShowUnshown(false), mrCancel);
  ASSERT_EQ(prompts_.Texts().size(), 1u);
  EXPECT_EQ(prompts_.Texts()[0].rfind("Unable to create log file: ", 0), 0u) << prompts_.Texts()[0];
}

// Next and Back by page, with and without a readme, as one table of transitions; each page
// with its buttons and help context.
TEST_F(SetupWizardTest, PagesFollowEachOtherWithAndWithoutAReadme) {
  struct Step {
    char button;  // 'N' Next, 'B' Back, 'A' tick the licence
    int page;     // the page after it
  };
  struct Case {
    bool readme;
    std::vector<Step> steps;
  } cases[] = {
      {true, {{'N', 2}, {'N', 2}, {'A', 2}, {'N', 3}, {'N', 4}, {'B', 3}, {'B', 2}, {'B', 1}}},
      {false, {{'N', 2}, {'A', 2}, {'N', 4}, {'B', 2}, {'N', 4}, {'N', 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.readme ? "readme" : "no readme");
    set_ = InstallationSetWriter();
    if (c.readme) set_.Readme("readme.htm", "<p>Read me</p>");
    auto form = Create();
    ASSERT_EQ(form->ModalResult(), 0);
    EXPECT_EQ(form->VisiblePage(), 1);
    EXPECT_FALSE(form->cmdBack->isEnabled());
    for (const Step& step : c.steps) {
      if (step.button == 'N') form->cmdNext->click();
      if (step.button == 'B') form->cmdBack->click();
      if (step.button == 'A') form->chkAcceptLicense->SetChecked(true);
      ASSERT_EQ(form->VisiblePage(), step.page) << step.button;
    }
  }

  const int contexts[] = {1100, 1102, 1101, 1103, 1104, 1100, 1105};
  auto form = Create();
  for (int page = 1; page <= 7; page++) {
    form->SetPage(page);
    EXPECT_EQ(form->HelpContext(), contexts[page - 1]) << page;
    EXPECT_EQ(form->cmdBack->isEnabled(), page > 1 && page < 7) << page;
    EXPECT_EQ(form->cmdNext->text().toStdString(), page == 7 ? "&Finish" : "&Next  >") << page;
    EXPECT_EQ(form->cmdCancel->isEnabled(), page < 7) << page;
  }
  // The licence must be accepted, and can be taken back.
  form->SetPage(2);
  EXPECT_FALSE(form->cmdNext->isEnabled());
  form->chkAcceptLicense->SetChecked(true);
  EXPECT_TRUE(form->cmdNext->isEnabled());
  form->chkAcceptLicense->SetChecked(false);
  EXPECT_FALSE(form->cmdNext->isEnabled());
}

// The rows of the description's add-ins and packages: the agreeing add-in ticked, the
// refusing one greyed and unticked, the package (holding no add-in) ticked. With more than
// two rows the Options page comes up; with two it is passed by.
TEST_F(SetupWizardTest, OptionRowsFollowTheAddinsAnswersAndTheOptionsPageNeedsThreeRows) {
  test::PackageArchiveWriter package;
  package.inf.Info("name", "Greek", "");
  set_.Addin("Agreeing add-in", "agree.zta", "one")
      .Addin("Refusing add-in", "refuse.zta", "zero")
      .Package("Greek keyboards", "greek.ztp", package)
      .Readme("readme.htm", "<p>r</p>");
  auto form = Create();
  struct Row {
    std::string caption;
    uint8_t kind;
    int fileIndex;
    bool enabled;
  } rows[] = {{"Application files", 0, -1, true},
              {"Agreeing add-in", 1, 6, true},
              {"Refusing add-in", 1, 7, false},
              {"Greek keyboards", 2, 8, true}};
  ASSERT_EQ(form->OptionCount(), 4);
  for (int i = 0; i < 4; i++) {
    SCOPED_TRACE(rows[i].caption);
    const TInstallOption& option = *form->GetOption(i);
    EXPECT_EQ(form->clbOptions->Items(i), rows[i].caption);
    EXPECT_EQ(option.Kind, rows[i].kind);
    EXPECT_EQ(option.FileIndex, rows[i].fileIndex);
    EXPECT_EQ(option.Enabled, rows[i].enabled);
    EXPECT_EQ(option.Checked, rows[i].enabled);
    EXPECT_EQ(form->clbOptions->ItemEnabled(i), rows[i].enabled);
    EXPECT_EQ(form->clbOptions->Checked(i), rows[i].enabled);
  }
  NextTo(*form, 5);
  // The user's change of a row's check reaches its option.
  form->clbOptions->SetItemIndex(3);
  form->clbOptions->SetChecked(3, false);
  form->clbOptionsClickCheck();
  EXPECT_FALSE(form->GetOption(3)->Checked);

  set_ = InstallationSetWriter();
  set_.Addin("Agreeing add-in", "agree.zta", "one");
  form.reset();
  form = Create();
  EXPECT_EQ(form->OptionCount(), 2);
  NextTo(*form, 4);
  form->cmdNextClick();
  EXPECT_EQ(form->VisiblePage(), 6);
  EXPECT_FALSE(form->cmdNext->isEnabled());
  EXPECT_FALSE(form->cmdBack->isEnabled());
}

// A first install offers the program-files folder and lets it be changed; a registered 6.0
// or 5.0 installation fixes the folder to its own, and only 5.0 tells of the migration.
TEST_F(SetupWizardTest, TheFolderIsFixedForAnInstalledProduct) {
  struct Case {
    const char* name;
    const char* key;  // '' for a first install
    std::string shown;
  } cases[] = {
      {"first install", "", kDefaultDir},
      {"6.0", regnames::SRegKey_Zentyp60, "C:\\Zentyp60"},
      {"5.0", regnames::SRegKey_Zentyp50, "C:\\Zentyp50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool installed = *c.key != 0;
    if (installed) test::SetRegistryValue(HKEY_LOCAL_MACHINE, c.key, "root path", c.shown + "\\");
    auto form = Create();
    ASSERT_EQ(form->ModalResult(), 0);
    EXPECT_EQ(form->editDirectory->text().toStdString(), c.shown);
    EXPECT_EQ(form->editDirectory->isReadOnly(), installed);
    EXPECT_EQ(form->cmdBrowse->isEnabled(), !installed);
    EXPECT_EQ(form->lblDirectoryNew->isHidden(), installed);
    EXPECT_EQ(form->lblDirectoryOld->isHidden(), !installed);
    const bool found50 = std::string(c.key) == regnames::SRegKey_Zentyp50;
    for (TLabel* label : {form->lblUpgrading1, form->lblUpgrading2, form->lblUpgrading3})
      EXPECT_EQ(label->isHidden(), !found50);
    if (installed) {
      TRegistry reg;
      reg.SetRootKey(HKEY_LOCAL_MACHINE);
      reg.DeleteKey(c.key);
    }
  }
}

// Only a folder from a drive's root goes on to the install; anything else is refused with
// the message and the wizard stays on the page.
TEST_F(SetupWizardTest, TheDirectoryPageTakesOnlyAFullPath) {
  const char* refused[] = {"",
                           "\\",
                           "Zentyp",
                           "Program Files\\Zentyp",
                           "C:",
                           "C:Zentyp",
                           "\\Program Files\\Zentyp",
                           "\\\\server\\share"};
  auto form = Create();
  NextTo(*form, 4);
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    prompts_.Clear();
    form->editDirectory->setText(text);
    form->cmdNextClick();
    EXPECT_EQ(form->VisiblePage(), 4);
    EXPECT_EQ(prompts_.Texts(),
              std::vector<std::string>{"You must specify a valid directory name."});
  }
  form->editDirectory->setText("C:\\");
  form->cmdNextClick();
  EXPECT_EQ(form->VisiblePage(), 6);
}

// Browse starts at the folder shown and puts the chosen one in its place; Cancel keeps it.
TEST_F(SetupWizardTest, BrowseReplacesTheFolderWithTheChosenOne) {
  auto form = Create();
  std::string startedAt;
  std::optional<std::string> pick = "C:\\Tools\\Zentyp\\";
  TPBFolderDialog::SetChooserForTests([&](const TPBFolderDialog& dialog) {
    startedAt = dialog.Folder;
    return pick;
  });
  form->cmdBrowseClick();
  EXPECT_EQ(startedAt, kDefaultDir);
  EXPECT_EQ(form->editDirectory->text().toStdString(), "C:\\Tools\\Zentyp");
  pick.reset();
  form->cmdBrowseClick();
  EXPECT_EQ(form->editDirectory->text().toStdString(), "C:\\Tools\\Zentyp");
  TPBFolderDialog::SetChooserForTests(nullptr);
}

// Finish starts the runtime in the installed folder and writes its Run value quoted, so that
// the blank of "Program Files" does not split it; cleared boxes start nothing and delete it.
TEST_F(SetupWizardTest, FinishStartsTheRuntimeAndKeepsTheRunValue) {
  const std::string runKey = regnames::SRegKey_WindowsRun;
  for (bool ticked : {true, false}) {
    SCOPED_TRACE(ticked ? "ticked" : "cleared");
    test::SetRegistryValue(HKEY_CURRENT_USER, runKey, "zentyp.exe", "C:\\Old\\zentyp.exe");
    launcher_.starts.clear();
    auto form = Create();
    EXPECT_EQ(form->SilentInstall(), mrOk);
    ASSERT_EQ(form->VisiblePage(), 7);
    form->chkStartZentypNow->SetChecked(ticked);
    form->chkStartZentypWithWindows->SetChecked(ticked);
    form->cmdNextClick();
    EXPECT_EQ(form->ModalResult(), mrOk);
    EXPECT_EQ(RegistryValue(HKEY_CURRENT_USER, runKey, "zentyp.exe"),
              ticked ? "\"" + kD + "zentyp.exe\"" : "<none>");
    if (ticked) {
      ASSERT_EQ(launcher_.starts.size(), 1u);
      // The set's runtime is no program of the host: the desktop opens it.
      EXPECT_EQ(launcher_.starts[0].argv.back(), HostPath(kD + "zentyp.exe"));
      EXPECT_EQ(launcher_.starts[0].workingDir, HostPath(kDefaultDir));
    } else {
      EXPECT_TRUE(launcher_.starts.empty());
    }
  }
}

// A link in the licence opens in the user's browser; the licence itself stays in the view.
TEST_F(SetupWizardTest, ALinkInTheLicenceGoesToTheBrowser) {
  auto form = Create();
  form->cmdNextClick();
  ASSERT_EQ(form->VisiblePage(), 2);
  EXPECT_EQ(form->webLicence->LocationURL(), "C:\\Set\\zlicence.htm");
  bool cancel = false;
  form->webLicenceBeforeNavigate2("C:\\Set\\zlicence.htm", cancel);
  EXPECT_FALSE(cancel);
  form->webLicenceBeforeNavigate2("https://example.invalid/terms", cancel);
  EXPECT_TRUE(cancel);
  ASSERT_EQ(launcher_.starts.size(), 1u);
  EXPECT_EQ(launcher_.starts[0].argv,
            (std::vector<std::string>{"xdg-open", "https://example.invalid/terms"}));
  EXPECT_EQ(form->webLicence->LocationURL(), "C:\\Set\\zlicence.htm");
  form->lblURLClick();
  ASSERT_EQ(launcher_.starts.size(), 2u);
  EXPECT_EQ(launcher_.starts[1].argv.at(1), form->lblURL->Caption());
}

// The whole wizard as a person goes through it: Escape asks before anything closes, the
// install runs on its own turn of the event loop, and Finish ends it with mrOk. The window
// has no close box.
TEST_F(SetupWizardTest, AShownWizardInstallsAndFinishes) {
  set_.Write();
  bool asked = false;
  test::WhenShown([&](TForm& shown) {
    auto& form = test::As<TfrmAppInstall>(shown);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    prompts_.Answer(mrCancel);
    test::PressEscape(form);
    asked = prompts_.Prompts().size() == 1 &&
            prompts_.Prompts()[0].text == "Are you sure you want to exit Setup?";
    EXPECT_TRUE(form.isVisible());
    NextTo(form, 6);
    WhenPage(form, 7, [&form] {
      form.chkStartZentypNow->SetChecked(false);
      form.cmdNext->click();
    });
  });
  EXPECT_EQ(ShowAppInstallForm(nullptr, true, false), mrOk);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(FileExists(kD + "ztshell.exe"));
  EXPECT_EQ(ZTShellPath, kD + "ztshell.exe");
}

// Driven by the keyboard alone, Enter goes on through every page: the focus is on Next (or
// Finish) where it is enabled, else on the page's first control, else on Cancel.
TEST_F(SetupWizardTest, EnterGoesOnFromEveryPage) {
  set_.Write();
  std::vector<std::string> focused;
  // A key that opens another window (the About box) fails the test and ends the wizard.
  QTimer guard;
  TfrmAppInstall* wizard = nullptr;
  QObject::connect(&guard, &QTimer::timeout, [&wizard] {
    auto* other = qobject_cast<TForm*>(QApplication::activeModalWidget());
    if (!wizard || !other || other == wizard) return;
    ADD_FAILURE() << "Enter opened " << other->Caption();
    other->SetModalResult(mrCancel);
    wizard->SetModalResult(mrCancel);
  });
  guard.start(50);
  test::WhenShown([&](TForm& shown) {
    auto& form = test::As<TfrmAppInstall>(shown);
    wizard = &form;
    auto note = [&form, &focused] {
      QWidget* w = form.focusWidget();
      focused.push_back(std::to_string(form.VisiblePage()) + ":" +
                        (w ? w->objectName().toStdString() : "none"));
    };
    auto enter = [&form, note] {
      test::PressKey(form.focusWidget() ? form.focusWidget() : &form, Qt::Key_Return);
      note();
    };
    note();
    enter();
    // Alt+L: the licence box takes the focus and its tick.
    form.chkAcceptLicense->setFocus(Qt::ShortcutFocusReason);
    form.chkAcceptLicense->SetChecked(true);
    enter();
    enter();
    WhenPage(form, 7, [&form, note, enter] {
      note();
      form.chkStartZentypNow->SetChecked(false);
      enter();
    });
  });
  EXPECT_EQ(ShowAppInstallForm(nullptr, true, false), mrOk);
  EXPECT_EQ(focused, (std::vector<std::string>{"1:cmdNext", "2:chkAcceptLicense", "4:cmdNext",
                                               "6:cmdCancel", "7:cmdNext", "7:cmdNext"}));
}

// Cancel asks first; OK ends the wizard with mrCancel, Cancel keeps it.
TEST_F(SetupWizardTest, CancelAsksAndEndsTheWizard) {
  auto form = Create();
  prompts_.Answer(mrCancel);
  form->cmdCancelClick();
  EXPECT_EQ(form->ModalResult(), 0);
  prompts_.Answer(mrOk);
  form->cmdCancelClick();
  EXPECT_EQ(form->ModalResult(), mrCancel);
  EXPECT_EQ(prompts_.Prompts().at(0).caption, "Confirm");
}

// One picture of each page at the wizard's size, with names holding "&" and markup: each text
// shows whole or elided with its tooltip, the names as they are (each on some page). With
// ZT_SCREENSHOT_DIR set they are saved there (run under a real X server for the real fonts).
TEST_F(SetupWizardTest, EachPageOpensAtItsSizeAndDraws) {
  test::PackageArchiveWriter package;
  package.inf.Info("name", "Cherokee", "");
  set_.Readme("readme.htm", "<h3>Zentyp 6.0 &amp; you</h3><p>What is new in this release.</p>")
      .Addin("Agreeing add-in & <b>friends</b>", "agree.zta", "one")
      .Addin(
          "Refusing add-in with a long name that runs on and on past the end of its row and the "
          "list",
          "refuse.zta", "zero")
      .Package("Cherokee Phonetic & <i>Syllabary</i> keyboards", "cherokee.ztp", package);
  set_.Write();
  test::SetRegistryValue(HKEY_LOCAL_MACHINE, regnames::SRegKey_Zentyp50, "root path",
                         "C:\\Program Files\\Quenderwick\\Zentyp 5.0\\");
  const char* dir = std::getenv("ZT_SCREENSHOT_DIR");
  int pictures = 0;
  test::NamesOnSomePage names(
      {"Agreeing add-in & <b>friends</b>",
       "Refusing add-in with a long name that runs on and on past the end of its row and the list",
       "Cherokee Phonetic & <i>Syllabary</i> keyboards"});
  test::WhenShown([&](TForm& shown) {
    auto& form = test::As<TfrmAppInstall>(shown);
    for (int page = 1; page <= 7; page++) {
      SCOPED_TRACE(page);
      if (page == 2) form.cmdNextClick();
      if (page == 3) {
        form.chkAcceptLicense->SetChecked(true);
        form.cmdNextClick();
      }
      if (page == 4 || page == 5) form.cmdNextClick();
      if (page == 6) {
        form.SetPage(6);
        form.pbProgress->setMaximum(10);
        form.pbProgress->setValue(4);
      }
      if (page == 7) form.SetPage(7);
      ASSERT_EQ(form.VisiblePage(), page);
      QApplication::processEvents();
      const QImage image = form.grab().toImage();
      EXPECT_EQ(image.size() / image.devicePixelRatio(), QSize(497, 324));
      test::ExpectTextsShown(form, "page " + std::to_string(page));
      names.Look(form);
      std::set<QRgb> colours;
      for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
          colours.insert(image.pixel(x, y));
      EXPECT_GT(colours.size(), 4u) << "the page drew nothing";
      if (dir) {
        QEventLoop settle;
        QTimer::singleShot(300, &settle, &QEventLoop::quit);
        settle.exec();
        form.grab().save(QString("%1/setup_page%2.png").arg(dir).arg(page));
      }
      pictures++;
    }
    form.SetModalResult(mrCancel);
  });
  EXPECT_EQ(ShowAppInstallForm(nullptr, true, false), mrCancel);
  EXPECT_EQ(pictures, 7);
  names.ExpectAllSeen("the wizard");
}

}  // namespace
}  // namespace zt
