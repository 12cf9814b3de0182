/*
 * Installs a real keyboard on a simulated machine, changes one thing about it and checks what
 * UninstallKeyboard removes, leaves, reports and returns. The keyboard's file and folder, its
 * registry key, its layout key and its Add/Remove Programs entry are checked apart, since one may
 * stay while the others go. Faults are put in after the install, so that the uninstall is what
 * meets them; a registry key that refuses deletion is the exception and is arranged beforehand.
 * Who installs matters too: an administrator's keyboard lands under HKEY_LOCAL_MACHINE, a normal
 * user's under HKEY_CURRENT_USER.
 */
#include <sqlite3.h>

#include <gtest/gtest.h>

#include "core/registry_layout.h"
#include "install/install_keyboard.h"
#include "install/uninstall.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/prompter.h"
#include "platform/registry/regedit4.h"
#include "tests/install/install_machine.h"
#include "tests/support/pending_operations.h"

namespace zt {
namespace {

using test::InstallMachine;
using test::InstallTest;
using test::kAllUsersRoot;
using test::kKeyboards;
using test::kKeyboardUninstall;
using test::kLayouts;
using test::kPackages;

// Where an administrator's install puts C:\in\Test.ztx: in a folder named after the keyboard,
// which the uninstall has to remove as well.
const std::string kFile = kAllUsersRoot + "Test\\Test.ztx";

// The platform owns the faults after the call. The reference is taken before the move and stays
// good as long as this set is installed. Each call puts in a new, empty set, so faults asked for
// through two calls do not add up.
InjectedFileFaults& InjectFaults() {
  auto faults = std::make_unique<InjectedFileFaults>();
  InjectedFileFaults& ref = *faults;
  Platform::Current().Replace<FileFaults>(std::move(faults));
  return ref;
}

// Moves the machine's registry into a store file that keeps every key of that name when asked
// to delete it, as Windows keeps a key whose rights forbid deleting it.
void KeepKeysNamed(InstallMachine& m, const std::string& name) {
  // The content is taken out as text before the store is replaced, and read into the new one
  // afterwards. The new store lives in a file so that a second SQLite connection can reach the
  // same tables.
  const std::string text = ExportRegEdit4(PlatformService<RegistryStore>());
  const std::string file = m.machine_.Scratch("registry.db");
  m.machine_->Replace<RegistryStore>(std::make_unique<RegistryStore>(file));
  ApplyRegEdit4(PlatformService<RegistryStore>(), ParseRegEdit4(text));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // RAISE(IGNORE) in a BEFORE DELETE trigger skips the row without an error, so the statement
  // succeeds and the key is still there. The trigger compares the key's own name, not its full
  // path. The name goes into the SQL text as it is, so it must not contain a quote.
  const std::string trigger = "CREATE TRIGGER keep BEFORE DELETE ON reg_keys WHEN OLD.name = '" +
                              name + "' BEGIN SELECT RAISE(IGNORE); END";
  EXPECT_EQ(sqlite3_exec(db, trigger.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  // The trigger is part of the database file, so it stays in force for the store's own connection
  // after this one closes.
  sqlite3_close(db);
}

TEST_F(InstallTest, UninstallAfterInstallLeavesNothingOfTheKeyboard) {
  WriteKeyboard("C:\\in\\Test.ztx");
  ASSERT_EQ(InstallKeyboard("C:\\in\\Test.ztx", "", ifSilent), isInstalled);
  // The uninstall below is not silent, so it shows its form and needs an answer waiting.
  forms_.Answer(mrOk);
  // By the path of a file anywhere: the name counts.
  EXPECT_EQ(UninstallKeyboard("C:\\elsewhere\\TEST.ztx", 0), urDone);
  ASSERT_EQ(forms_.Calls().size(), 1u);
  EXPECT_EQ(forms_.Calls()[0].entry, "ShowUninstallKeyboardForm");
  EXPECT_EQ(forms_.Calls()[0].keyboardName, "Test keyboard");
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kKeyboards + "Test"));
  // 000105FE is the id the first installed keyboard gets: low word 05FE, with 0001 in the high
  // word.
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kLayouts + "000105FE"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kKeyboardUninstall + "Test"));
  EXPECT_FALSE(Exists(kFile));
  EXPECT_FALSE(Exists(kAllUsersRoot + "Test"));
  EXPECT_TRUE(prompts_.Texts().empty());
}

// The states an installed keyboard can be found in, and what its uninstall makes of them.
TEST(UninstallKeyboard, HandlesTheStatesItFindsAndTellsTheWorstResult) {
  // Each value is one change made between install and uninstall, except KeyboardKeyKept, which has
  // to be prepared before the install.
  enum class Change {
    None,
    FileGone,
    VisualKeyboardGone,
    VisualKeyboardInUse,
    WindowsLayoutId,
    ForeignLayoutId,
    SharedLayoutId,
    StalePackage,
    FileInUse,
    FolderGone,
    NoFileValue,
    KeyboardKeyKept,
  };
  struct Case {
    const char* name;
    Change change;
    TUninstallResult result;
    std::vector<std::string> messages;
    // Concerns the layout key the keyboard's id points to when it is uninstalled. Such a key goes
    // only if its low word is 05FE and its high word is not 0: 000105FE is deleted, while
    // 00000409, 00010409 and 000005FE are kept.
    bool layoutKeyKept;
  } cases[] = {
      {"plain", Change::None, urDone, {}, false},
      {"file gone", Change::FileGone, urDone, {"The file '" + kFile + "' was missing."}, false},
      {"visual keyboard gone",
       Change::VisualKeyboardGone,
       urDone,
       {"The file 'C:\\in\\Test.zvk' was missing."},
       false},
      {"visual keyboard in use",
       Change::VisualKeyboardInUse,
       urRebootNeeded,
       {"The file 'C:\\in\\Test.zvk' is currently in use."},
       false},
      {"Windows layout id", Change::WindowsLayoutId, urDone, {}, true},
      // Another program's layout: the high word is not 0, but the low word is not ours.
      {"foreign layout id", Change::ForeignLayoutId, urDone, {}, true},
      {"shared layout id", Change::SharedLayoutId, urDone, {}, true},
      {"stale package name", Change::StalePackage, urDone, {}, false},
      {"file in use",
       Change::FileInUse,
       urRebootNeeded,
       {"The file '" + kFile + "' is currently in use.",
        "The directory '" + kAllUsersRoot +
            "Test' is in currently use.  It will be removed on the next reboot"},
       false},
      // A folder that has gone needs no restart to go.
      {"folder gone", Change::FolderGone, urDone, {"The file '" + kFile + "' was missing."}, false},
      {"no file value",
       Change::NoFileValue,
       urFailed,
       {"The keyboard named 'Test' was not found and could not be uninstalled."},
       true},
      // The rest still goes.
      {"keyboard key kept",
       Change::KeyboardKeyKept,
       urFailed,
       {"Unable to delete registry setting '" + kKeyboards + "Test' for keyboard 'Test keyboard'"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallMachine m;
    // Changes the store before the install, so the keyboard's key is written into the store that
    // will refuse to delete it.
    if (c.change == Change::KeyboardKeyKept) KeepKeysNamed(m, "Test");
    m.WriteKeyboard("C:\\in\\Test.ztx");
    ASSERT_EQ(InstallKeyboard("C:\\in\\Test.ztx", "", ifSilent), isInstalled);
    const std::string key = kKeyboards + "Test";
    // The rows that give the keyboard another id point this at their own key, so the check at the
    // end looks at the right one.
    std::string layoutKey = kLayouts + "000105FE";
    switch (c.change) {
      case Change::None:
        break;
      case Change::FileGone:
        DeleteFile(kFile);
        break;
      case Change::VisualKeyboardGone:
        m.SetValue(HKEY_LOCAL_MACHINE, key, "visual keyboard", "C:\\in\\Test.zvk");
        break;
      case Change::VisualKeyboardInUse:
        // This file lies outside the keyboard's own folder. That folder can therefore go at once,
        // although the result is urRebootNeeded.
        m.WriteFile("C:\\in\\Test.zvk", "zvk");
        m.SetValue(HKEY_LOCAL_MACHINE, key, "visual keyboard", "C:\\in\\Test.zvk");
        InjectFaults().Fail(FileOperation::Delete, "C:\\in\\Test.zvk", ERROR_SHARING_VIOLATION);
        break;
      case Change::WindowsLayoutId:
        layoutKey = kLayouts + "00000409";
        m.SetValue(HKEY_LOCAL_MACHINE, layoutKey, "layout text", "US");
        m.SetValue(HKEY_LOCAL_MACHINE, key, "zentyp keyboard id", "00000409");
        break;
      case Change::ForeignLayoutId:
        layoutKey = kLayouts + "00010409";
        m.SetValue(HKEY_LOCAL_MACHINE, layoutKey, "layout text", "US (another program's)");
        m.SetValue(HKEY_LOCAL_MACHINE, key, "zentyp keyboard id", "00010409");
        break;
      case Change::SharedLayoutId:
        layoutKey = kLayouts + "000005FE";
        m.SetValue(HKEY_LOCAL_MACHINE, layoutKey, "layout text", "Unknown layout");
        m.SetValue(HKEY_LOCAL_MACHINE, key, "zentyp keyboard id", "000005FE");
        break;
      case Change::StalePackage:
        // No package of that name is installed, so the keyboard is uninstalled as one that stands
        // alone.
        m.SetValue(HKEY_LOCAL_MACHINE, key, "package name", "GonePackage");
        break;
      case Change::FileInUse:
        InjectFaults().Fail(FileOperation::Delete, kFile, ERROR_SHARING_VIOLATION);
        break;
      case Change::FolderGone:
        // The file goes first because only an empty folder can be removed.
        DeleteFile(kFile);
        RemoveDir(kAllUsersRoot + "Test");
        break;
      case Change::KeyboardKeyKept:
        break;
      // The braces end the life of reg here, so the key is no longer held open when the uninstall
      // starts.
      case Change::NoFileValue: {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(key, false));
        reg.DeleteValue("zentyp file");
        break;
      }
    }
    EXPECT_EQ(UninstallKeyboard("Test", ufSilent), c.result);
    EXPECT_EQ(m.prompts_.Texts(), c.messages);
    EXPECT_EQ(m.KeyExists(HKEY_LOCAL_MACHINE, layoutKey), c.layoutKeyKept);
    // The key survives in the two failing rows, for different reasons: without "zentyp file" the
    // uninstall gives up before removing anything, and in the other row the store refuses. A
    // restart still owed for a file does not keep the key.
    EXPECT_EQ(m.KeyExists(HKEY_LOCAL_MACHINE, key), c.result == urFailed);
    // Only the missing file value stops the uninstall early. When the key cannot be deleted, the
    // uninstall entry and the folder still go.
    const bool stopped = c.change == Change::NoFileValue;
    EXPECT_EQ(m.KeyExists(HKEY_LOCAL_MACHINE, kKeyboardUninstall + "Test"), stopped);
    // A file in use keeps its folder from being empty, so the folder stays now and is itself
    // scheduled for the restart.
    EXPECT_EQ(m.Exists(kAllUsersRoot + "Test"), stopped || c.change == Change::FileInUse);
    EXPECT_EQ(test::ScheduledForDeletion(kAllUsersRoot + "Test"), c.change == Change::FileInUse);
  }
}

// Each refusal has to come before the first change: key and file are checked to be intact
// afterwards, whether the cause was a wrong name, missing rights or the user's Cancel.
TEST(UninstallKeyboard, RefusesWhatItCannotRemove) {
  struct Case {
    const char* name;
    bool user;   // the caller is not an administrator
    int answer;  // the confirmation's; -1 silent
    TUninstallResult result;
    std::vector<std::string> messages;
  } cases[] = {
      {"not installed",
       false,
       -1,
       urFailed,
       {"The keyboard named 'Other' was not found and could not be uninstalled."}},
      {"all users, not an administrator",
       true,
       -1,
       urFailed,
       {"A keyboard with the name 'Test keyboard' has already been installed by Administrator.  "
        "You must have administrative privileges to install another keyboard in place of it."}},
      {"cancelled", false, mrCancel, urCancelled, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallMachine m;
    m.WriteKeyboard("C:\\in\\Test.ztx");
    ASSERT_EQ(InstallKeyboard("C:\\in\\Test.ztx", "", ifSilent), isInstalled);
    // The same name under the user's root too: the all-users keyboard is the one.
    m.SetValue(HKEY_CURRENT_USER, kKeyboards + "Test", "zentyp file", "C:\\x\\Test.ztx");
    // Comes after the install, which needed administrator rights to put the keyboard under
    // HKEY_LOCAL_MACHINE.
    if (c.user) m.BecomeUser();
    if (c.answer >= 0) m.forms_.Answer(c.answer);
    // A row with an answer runs with its form, the others silently, so a refusal is also tested
    // where no form is shown.
    EXPECT_EQ(UninstallKeyboard(std::string(c.name) == "not installed" ? "Other" : "Test",
                                c.answer >= 0 ? 0u : unsigned{ufSilent}),
              c.result);
    EXPECT_EQ(m.prompts_.Texts(), c.messages);
    EXPECT_TRUE(m.KeyExists(HKEY_LOCAL_MACHINE, kKeyboards + "Test"));
    EXPECT_TRUE(m.Exists(kFile));
  }
}

// A normal user may not schedule anything for the restart on the NT family: his own
// keyboard's file that is in use, and so its folder, stay; he is told so, and the uninstall
// fails rather than asking for a restart that would remove nothing.
TEST(UninstallKeyboard, WhatCannotBeScheduledStaysAndFailsTheUninstall) {
  InstallMachine m;
  // Done before the install, so that the keyboard becomes the user's own.
  m.BecomeUser();
  m.WriteKeyboard("C:\\in\\Test.ztx");
  ASSERT_EQ(InstallKeyboard("C:\\in\\Test.ztx", "", ifSilent), isInstalled);
  // Read back from the registry because the user's folder is not the one kFile names.
  const std::string file = m.Value(HKEY_CURRENT_USER, kKeyboards + "Test", "zentyp file");
  const std::string folder = ExtractFileDir(file);
  InjectFaults().Fail(FileOperation::Delete, file, ERROR_SHARING_VIOLATION);
  EXPECT_EQ(UninstallKeyboard("Test", ufSilent), urFailed);
  EXPECT_EQ(m.prompts_.Texts(),
            (std::vector<std::string>{
                "The file '" + file +
                    "' is currently in use and could not be scheduled for deletion on the next "
                    "reboot.",
                "The directory '" + folder +
                    "' could not be removed, nor scheduled for removal on the next reboot."}));
  EXPECT_TRUE(test::PendingOperations().empty());
  EXPECT_TRUE(m.Exists(file));
  // Though the uninstall fails, the registration is gone; what is left is the file and its folder.
  EXPECT_FALSE(m.KeyExists(HKEY_CURRENT_USER, kKeyboards + "Test"));
}

// Layout keys and Add/Remove Programs entries lie under HKEY_LOCAL_MACHINE and belong to keyboards
// installed for all users. Finding ones that match by name must not lead a per-user uninstall to
// delete them.
TEST(UninstallKeyboard, APerUserKeyboardTouchesNoLayoutKeyAndNoUninstallEntry) {
  InstallMachine m;
  m.BecomeUser();
  m.WriteKeyboard("C:\\in\\Test.ztx");
  ASSERT_EQ(InstallKeyboard("C:\\in\\Test.ztx", "", ifSilent), isInstalled);
  // Keys of the same names that belong to someone else.
  m.machine_->MutableConfig().administrator = true;
  // 00000000 is the key that an id of zero would lead to.
  m.SetValue(HKEY_LOCAL_MACHINE, kLayouts + "00000000", "layout text", "x");
  m.SetValue(HKEY_LOCAL_MACHINE, kKeyboardUninstall + "Test", "DisplayName", "x");
  // The rights were raised only to plant the two keys; the uninstall has to run as the normal user
  // again.
  m.machine_->MutableConfig().administrator = false;
  EXPECT_EQ(UninstallKeyboard("Test", ufSilent), urDone);
  EXPECT_FALSE(m.KeyExists(HKEY_CURRENT_USER, kKeyboards + "Test"));
  EXPECT_TRUE(m.KeyExists(HKEY_LOCAL_MACHINE, kLayouts + "00000000"));
  EXPECT_TRUE(m.KeyExists(HKEY_LOCAL_MACHINE, kKeyboardUninstall + "Test"));
}

}  // namespace
}  // namespace zt
