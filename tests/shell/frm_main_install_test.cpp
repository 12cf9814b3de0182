// Installs and uninstalls started from the Keyboards and Add-ins pages, with the real
// installers on fixture files: what they leave and that the lists follow.
#include <gtest/gtest.h>

#include <QPushButton>

#include "forms/controls.h"
#include "forms/list_boxes.h"
#include "forms/standard_controls.h"
#include "install/install_file.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/reboot.h"
#include "tests/shell/main_window_fixture.h"
#include "tests/support/package_archive_writer.h"
#include "tests/support/ztx_writer.h"
#include "tests/support/zvk_writer.h"

namespace zt {
namespace {

const std::string kAddins = std::string(regnames::SRegKey_Zentyp60) + "\\Add-ins\\";

class PageInstalls : public test::MainWindowTest {
 protected:
  static std::string Keyboard(const std::string& name) {
    const std::string path = "C:\\in\\" + name + ".ztx";
    test::WriteHostFile(HostPath(path),
                        test::ZtxWriter().Texts(name + " keyboard", "(c)", "").Build());
    return path;
  }
  static void InstallSilently(const std::string& name) {
    ASSERT_TRUE(InstallFile(Keyboard(name), true));
  }
  static std::vector<std::string> Rows(const TfrmMain& f) {
    std::vector<std::string> rows;
    for (int i = 0; i < f.lbKeyboards->Count(); ++i)
      rows.push_back(f.lbKeyboards->Items(i) + (f.lbKeyboards->Checked(i) ? " [x]" : " [ ]"));
    return rows;
  }
  static InjectedFileFaults& InjectFaults() {
    auto faults = std::make_unique<InjectedFileFaults>();
    InjectedFileFaults& ref = *faults;
    Platform::Current().Replace<FileFaults>(std::move(faults));
    return ref;
  }
};

// An install reloads the list and keeps the ticks the user has not applied yet.
TEST_F(PageInstalls, AnInstallAfterAnUntickKeepsIt) {
  InstallSilently("a");
  InstallSilently("b");
  auto f = Open();
  f->Show();
  f->lbKeyboards->SetItemIndex(1);
  test::PressKey(f->lbKeyboards, Qt::Key_Space);
  const int before = Refreshes();
  Pick({Keyboard("c")});
  forms_.Answer(mrOk);  // the install confirmation
  f->cmdInstallKeyboardClick();
  EXPECT_EQ(Rows(*f),
            (std::vector<std::string>{"a keyboard [x]", "b keyboard [ ]", "c keyboard [x]"}));
  EXPECT_TRUE(f->Changed());
  EXPECT_GE(Refreshes() - before, 1);
  f->cmdOKClick();
  EXPECT_FALSE(UserValue("zentyp id", "Active Keyboards\\b"));
  EXPECT_TRUE(UserValue("zentyp id", "Active Keyboards\\c"));
}

// A user without rights installs for himself from the window: the command line's
// administrator check does not apply here.
TEST_F(PageInstalls, AUserInstallsForHimself) {
  BecomeUser();
  auto f = Open();
  EXPECT_TRUE(f->cmdInstallKeyboard->isEnabled());
  Pick({Keyboard("mine")});
  forms_.Answer(mrOk);
  f->cmdInstallKeyboardClick();
  ASSERT_EQ(f->lbKeyboards->Count(), 1);
  TRegistry reg;
  EXPECT_TRUE(
      reg.KeyExists(std::string(regnames::SRegKey_Zentyp60) + "\\Installed Keyboards\\mine"));
  EXPECT_TRUE(f->cmdUninstallKeyboard->isEnabled());
}

// The list is reloaded also after an install that failed or was cancelled, and a cancelled
// file dialog installs nothing.
TEST_F(PageInstalls, EveryInstallStartedReloadsTheList) {
  InstallSilently("a");
  auto f = Open();
  int refreshes = Refreshes();
  Pick({});
  f->cmdInstallKeyboardClick();
  EXPECT_EQ(Refreshes(), refreshes);
  test::WriteHostFile(HostPath("C:\\in\\bad.ztx"), "not a keyboard");
  Pick({"C:\\in\\bad.ztx"});
  f->cmdInstallKeyboardClick();
  EXPECT_EQ(Refreshes(), refreshes + 1);
  EXPECT_EQ(prompter_.Texts().back(), "The file bad.ztx was not installed successfully.");
  Pick({Keyboard("b")});
  forms_.Answer(mrCancel);
  f->cmdInstallKeyboardClick();
  EXPECT_EQ(Refreshes(), refreshes + 2);
  EXPECT_EQ(f->lbKeyboards->Count(), 1);
}

TEST_F(PageInstalls, UninstallFollowsItsResult) {
  struct Case {
    const char* name;
    int form;  // the uninstall confirmation's answer
    std::vector<int> answers;
    bool inUse;
    int rows;
    bool open;
    bool restart;
  };
  const Case cases[] = {
      {"done", mrOk, {}, false, 1, true, false},
      {"cancelled", mrCancel, {}, false, 2, true, false},
      {"in use, restart: closes without a reload", mrOk, {mrOk}, true, 2, false, true},
      {"in use, no restart", mrOk, {mrCancel}, true, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScopedPlatform machine(Config(true));
    test::ScriptedPrompter& prompter = test::InstallScriptedPrompter();
    test::ScriptedFormLoader& forms = test::InstallScriptedFormLoader();
    {
      TRegistry reg;
      reg.SetRootKey(HKEY_LOCAL_MACHINE);
      reg.OpenKey(regnames::SRegKey_KeyboardLayouts, true);
      reg.OpenKey(std::string("\\") + regnames::SRegKey_Zentyp60, true);
      reg.WriteString(regnames::SRegValue_RootPath, "C:\\Program Files\\Zentyp\\");
    }
    ResetAdministratorCacheForTests();
    InstallSilently("a");
    InstallSilently("b");
    if (c.inUse)
      InjectFaults().Fail(FileOperation::Delete,
                          "C:\\Documents and Settings\\All Users\\Application Data\\Quenderwick"
                          "\\Zentyp\\Keyboard\\a\\a.ztx",
                          ERROR_SHARING_VIOLATION);
    auto f = Open();
    f->Show();
    forms.Answer(c.form);
    for (int a : c.answers)
      prompter.Answer(a);
    f->cmdUninstallKeyboardClick();
    EXPECT_EQ(f->lbKeyboards->Count(), c.rows);
    EXPECT_EQ(f->isVisible(), c.open);
    EXPECT_EQ(RestartRequested(), c.restart);
    if (c.inUse) {
      EXPECT_EQ(prompter.Texts().back(), "You must reboot to complete the uninstall.  Reboot now?");
    }
    EXPECT_FALSE(f->Changed());
  }
}

TEST_F(PageInstalls, AddinsOfAnotherKindAreRefusedBeforeAnythingRuns) {
  Pick({Keyboard("k")});
  auto f = Open();
  f->cmdInstallAddinClick();
  EXPECT_EQ(prompter_.Texts(), std::vector<std::string>{"This is not a valid addin file."});
  EXPECT_TRUE(forms_.Calls().empty());
  EXPECT_EQ(f->lbKeyboards->Count(), 0);
}

TEST_F(PageInstalls, UninstallingAnAddinAsksFirst) {
  auto addin = [](const std::string& subKey, const std::string& name, const std::string& file,
                  const std::string& package) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kAddins + subKey, true));
    reg.WriteString("addin name", name);
    if (!file.empty()) reg.WriteString("addin file name", file);
    if (!package.empty()) reg.WriteString("addin package", package);
  };
  addin("nofile", "No File", "", "");
  addin("other", "Other", "", "");
  {
    // A value with empty data beside the add-ins: an empty path must not match it.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kAddins, true));
    reg.WriteString("stray", "");
  }
  auto f = Open();
  ASSERT_EQ(f->lbAddin->Count(), 2);
  f->lbAddin->SetItemIndex(0);
  f->lbAddinClick();
  prompter_.Answer(mrCancel);
  f->cmdUninstallAddinClick();
  EXPECT_EQ(prompter_.Texts().back(),
            "Are you sure you want to uninstall the Zentyp Add-in 'No File'?");
  EXPECT_EQ(f->lbAddin->Count(), 2);
  prompter_.Answer(mrOk);
  f->cmdUninstallAddinClick();
  ASSERT_EQ(f->lbAddin->Count(), 1);
  EXPECT_EQ(f->lbAddin->Items(0), "Other");
  EXPECT_EQ(f->lbAddin->ItemIndex(), 0);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(kAddins));
  EXPECT_TRUE(reg.ValueExists("stray"));
  EXPECT_FALSE(f->Changed());
}

TEST_F(PageInstalls, AnAddinThatAnswersNoIsRefusedBeforeAnythingRuns) {
  Pick({WindowsPath(std::string(ZT_TEST_ADDIN_DIR) + "/addin_zero.zta")});
  auto f = Open();
  f->cmdInstallAddinClick();
  EXPECT_EQ(prompter_.Texts(),
            std::vector<std::string>{"This addin cannot be installed on this system.  It may not "
                                     "be required."});
  EXPECT_TRUE(forms_.Calls().empty());
  EXPECT_EQ(f->lbAddin->Count(), 0);
}

// The visual keyboard button: a file made for the selected keyboard (its name compared without
// regard to case) is taken at once, another asks "Use it anyway?", a missing one is passed
// over; removing asks first, and a file in use asks for a restart.
TEST_F(PageInstalls, TheVisualKeyboardButtonAddsAndRemoves) {
  InstallSilently("Greek");
  auto zvk = [](const std::string& file, const std::string& keyboard) {
    test::WriteHostFile(HostPath(file), test::ZvkWriter().AssociatedKeyboard(keyboard).Build());
    return file;
  };
  auto f = Open();
  f->Show();
  ASSERT_EQ(f->editVisualKeyboard->Text(), "not installed");
  // Another keyboard's: Cancel keeps the dialog open; the next pick does not exist; then one
  // made for "GREEK" is taken without a question.
  prompter_.Answer(mrCancel);
  Pick({zvk("C:\\in\\other.zvk", "latin"), "C:\\in\\missing.zvk",
        zvk("C:\\in\\greek.zvk", "GREEK")});
  f->cmdAddRemoveVisualKeyboardClick();
  EXPECT_EQ(prompter_.Texts(),
            std::vector<std::string>{"This visual keyboard is not designed for the keyboard you "
                                     "have selected.  Use it anyway?"});
  EXPECT_EQ(f->editVisualKeyboard->Text(), "installed");
  EXPECT_EQ(f->cmdAddRemoveVisualKeyboard->text(), "R&emove...");
  EXPECT_FALSE(f->Changed());

  prompter_.Clear();
  prompter_.Answer(mrCancel);
  f->cmdAddRemoveVisualKeyboardClick();
  EXPECT_EQ(prompter_.Texts(),
            std::vector<std::string>{
                "Are you sure you want to remove the visual keyboard installed for 'Greek "
                "keyboard'?"});
  EXPECT_EQ(f->editVisualKeyboard->Text(), "installed");

  // In use: the restart is declined, and the keyboard still shows none.
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKeyReadOnly(std::string(regnames::SRegKey_Zentyp60) +
                                  "\\Installed Keyboards\\Greek"));
  InjectFaults().Fail(FileOperation::Delete, reg.ReadString("visual keyboard"),
                      ERROR_SHARING_VIOLATION);
  prompter_.Clear();
  prompter_.Answer(mrOk).Answer(mrCancel);
  f->cmdAddRemoveVisualKeyboardClick();
  EXPECT_EQ(prompter_.Texts().back(), "You must reboot to complete the uninstall.  Reboot now?");
  EXPECT_EQ(f->editVisualKeyboard->Text(), "not installed");
  EXPECT_TRUE(f->isVisible());
  EXPECT_FALSE(RestartRequested());
}

// An add-in that came with a package goes with its whole package after the page's one
// question, and the package's keyboards leave the Keyboards page with it.
TEST_F(PageInstalls, AnAddinOfAPackageIsUninstalledWithItsPackage) {
  test::PackageArchiveWriter package;
  package.inf.Info("Name", "Tools & Keys", "");
  package.Add("tool.zta", test::ReadHostFile(std::string(ZT_TEST_ADDIN_DIR) + "/addin_one.zta"));
  package.Add("tk.ztx", test::ZtxWriter().Texts("Tool keyboard", "(c)", "").Build());
  package.WriteTo(HostPath("C:\\in\\tools.ztp"));
  {
    // What the add-in's own registration writes (the fixture add-in cannot reach this
    // machine's registry); the package installer adds its package.
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(kAddins + "tool", true));
    reg.WriteString("addin name", "Tool");
  }
  ASSERT_TRUE(InstallFile("C:\\in\\tools.ztp", true)) << testing::PrintToString(prompter_.Texts());
  auto f = Open();
  f->Show();
  ASSERT_EQ(f->lbKeyboards->Count(), 1);
  ASSERT_EQ(f->lbAddin->Count(), 1) << "the package's add-in is listed";
  const std::string name = "Tool";
  EXPECT_EQ(f->editAddinPackage->Text(), "tools");
  prompter_.Answer(mrOk);
  f->cmdUninstallAddinClick();
  EXPECT_EQ(prompter_.Texts(),
            std::vector<std::string>{"The add-in '" + name +
                                     "' is part of the package 'tools'.  Do you wish to uninstall "
                                     "the entire package?"});
  EXPECT_TRUE(forms_.Calls().empty()) << "the package goes silently";
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(
      reg.KeyExists(std::string(regnames::SRegKey_Zentyp60) + "\\Installed Packages\\tools"));
  EXPECT_EQ(f->lbKeyboards->Count(), 0);
}

}  // namespace
}  // namespace zt
