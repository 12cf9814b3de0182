/*
 * Checks what happens when a keyboard or package about to be installed shares its name with one
 * already there. Each test prepares a fake machine's registry, queues the user's answers, calls
 * the check or the whole installer, then compares the result and the recorded prompts. The result
 * steers the installer: urDone lets it go on, urCancelled stops it, and urRebootNeeded stands for
 * an agreed restart. Answers must be queued before the call, since the prompts are answered during
 * it.
 */
#include <gtest/gtest.h>

#include "core/registry_layout.h"
#include "install/install_keyboard.h"
#include "install/uninstall.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/prompter.h"
#include "tests/install/install_machine.h"

namespace zt {
namespace {

using test::InstallMachine;
using test::kAllUsersRoot;
using test::kKeyboards;

// The branches of the keyboard check, each from an installed keyboard "Test".
TEST(CheckReplaceExistingKeyboard, AsksUninstallsAndTellsTheInstallerWhetherToGoOn) {
  const std::string question =
      "A keyboard with the name 'Test' is already installed.  If you continue, it will be "
      "uninstalled before the new one is installed.  Continue?";
  const std::string failed =
      "The uninstall of old keyboard 'Test' failed.  Install over the existing (possibly "
      "damaged) keyboard?";
  const std::string reboot =
      "The keyboard 'Test' uninstalled successfully but a reboot is required before "
      "installation can continue.  Reboot now?";
  // Installed uninstalls normally. Broken still has its registry key but not the file value, so
  // its uninstall fails. InUse has a keyboard file that refuses deletion. UserOnly is an intact
  // all-users keyboard met by a caller who is not an administrator.
  enum class State { Installed, Broken, InUse, UserOnly };
  struct Case {
    const char* name;
    State state;
    // Consumed in order, one for each expected question. In "failed, stop", mrOk agrees to the
    // uninstall, which fails, and mrCancel then declines to install over the remains, giving
    // urCancelled.
    std::vector<int> answers;
    TUninstallResult result;
    std::vector<std::string> questions;
  } cases[] = {
      {"cancelled", State::Installed, {mrCancel}, urCancelled, {question}},
      {"uninstalled", State::Installed, {mrOk}, urDone, {question}},
      {"failed, install over", State::Broken, {mrOk, mrOk}, urDone, {question, failed}},
      {"failed, stop", State::Broken, {mrOk, mrCancel}, urCancelled, {question, failed}},
      {"restart agreed", State::InUse, {mrOk, mrOk}, urRebootNeeded, {question, reboot}},
      {"restart refused", State::InUse, {mrOk, mrCancel}, urCancelled, {question, reboot}},
      {"administrator's keyboard", State::UserOnly, {}, urCancelled, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallMachine m;
    m.WriteKeyboard("C:\\in\\Test.ztx");
    ASSERT_EQ(InstallKeyboard("C:\\in\\Test.ztx", "", ifSilent), isInstalled);
    // Only the value goes. The key has to stay, because the first question is asked only for a
    // keyboard that is still registered.
    if (c.state == State::Broken) {
      TRegistry reg;
      reg.SetRootKey(HKEY_LOCAL_MACHINE);
      ASSERT_TRUE(reg.OpenKey(kKeyboards + "Test", false));
      reg.DeleteValue("zentyp file");
    }
    // The fault goes in after the installation, so it affects only the uninstall that the check
    // starts.
    if (c.state == State::InUse) {
      auto faults = std::make_unique<InjectedFileFaults>();
      faults->Fail(FileOperation::Delete, kAllUsersRoot + "Test\\Test.ztx",
                   ERROR_SHARING_VIOLATION);
      Platform::Current().Replace<FileFaults>(std::move(faults));
    }
    // Rights are dropped only now, so that the keyboard was installed by an administrator for all
    // users. No question is asked in this case, because the user could not carry out the uninstall
    // anyway.
    if (c.state == State::UserOnly) m.BecomeUser();
    for (int answer : c.answers)
      m.prompts_.Answer(answer);
    EXPECT_EQ(CheckReplaceExistingKeyboard("C:\\new\\Test.ztx"), c.result);
    std::vector<std::string> asked;
    // The uninstall adds plain messages of its own, such as the one for a missing keyboard or a
    // file in use. Only questions are compared, so the table holds just the check's own dialogue.
    for (const Prompt& p : m.prompts_.Prompts())
      if (p.IsQuestion()) asked.push_back(p.text);
    EXPECT_EQ(asked, c.questions);
  }
}

TEST(CheckReplaceExistingKeyboard, NothingInstalledGoesOnWithoutAWord) {
  InstallMachine m;
  EXPECT_EQ(CheckReplaceExistingKeyboard("C:\\new\\Test.ztx"), urDone);
  EXPECT_EQ(CheckReplaceExistingPackage("C:\\new\\Pkg.ztp"), urDone);
  EXPECT_TRUE(m.prompts_.Texts().empty());
}

TEST(InstallKeyboard, InstallingOverABrokenKeyboardDropsItsStalePackageName) {
  InstallMachine m;
  // This one value creates the key, so the keyboard counts as registered but has no "zentyp file".
  // Its uninstall therefore fails and the second question follows.
  m.SetValue(HKEY_LOCAL_MACHINE, kKeyboards + "Test", "package name", "GonePackage");
  m.WriteKeyboard("C:\\in\\Test.ztx");
  m.prompts_.Answer(mrOk).Answer(mrOk);  // uninstall first; its failure: install over
  EXPECT_EQ(InstallKeyboard("C:\\in\\Test.ztx", "", ifSilent), isInstalled);
  // The exact list shows that the old key was not merely written over: "package name" would
  // otherwise still be there and tie the new keyboard to a package that does not exist.
  EXPECT_EQ(m.ValueNames(HKEY_LOCAL_MACHINE, kKeyboards + "Test"),
            "zentyp file,zentyp keyboard id,default language id,zentyp default hotkey");
}

TEST(CheckReplaceExistingPackage, AnAdministratorsPackageIsNotReplacedByAUser) {
  InstallMachine m;
  // Planted while still an administrator, as the record lies under HKEY_LOCAL_MACHINE. The user is
  // switched afterwards.
  m.SetValue(HKEY_LOCAL_MACHINE,
             std::string(regnames::SRegKey_Zentyp60) + "\\Installed Packages\\Pkg",
             "package inf file", "C:\\x\\ztp.inf");
  m.BecomeUser();
  // No answer is queued: the refusal is a message and not a choice, and it ends in urCancelled
  // without any uninstall being tried.
  EXPECT_EQ(CheckReplaceExistingPackage("C:\\new\\Pkg.ztp"), urCancelled);
  EXPECT_EQ(m.prompts_.Texts(),
            std::vector<std::string>{"The package 'Pkg' was installed by an administrator.  You "
                                     "do not have permission to uninstall it."});
}

TEST(CheckReplaceExistingPackage, AsksWithThePackagesOwnQuestions) {
  InstallMachine m;
  // A record without its description: the uninstall fails.
  m.SetValue(HKEY_LOCAL_MACHINE,
             std::string(regnames::SRegKey_Zentyp60) + "\\Installed Packages\\Pkg",
             "package description", "Broken");
  m.prompts_.Answer(mrOk).Answer(mrOk);
  // The result is urDone although the uninstall failed, because the second mrOk accepts installing
  // over the remains. All texts are compared here, so the uninstall's own message must appear
  // between the two questions.
  EXPECT_EQ(CheckReplaceExistingPackage("C:\\new\\Pkg.ztp"), urDone);
  EXPECT_EQ(m.prompts_.Texts(),
            (std::vector<std::string>{
                "The package 'Pkg' is already installed.  Do you want to uninstall it before "
                "installing the new one?",
                "The package installation could not be found.",
                "The uninstall of old package 'Pkg' failed.  Install over the existing (possibly "
                "damaged) package?"}));
}

}  // namespace
}  // namespace zt
