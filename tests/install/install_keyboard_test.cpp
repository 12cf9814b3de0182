/*
 * Installs keyboard files with InstallKeyboard on an emulated machine and reads back the registry,
 * the copied files, the prompts and the notices to the runtime. A test writes a source file, sets
 * up rights, system version or faults, calls the installer and then inspects the machine. Single
 * scenarios use the InstallTest fixture, while table tests build a new InstallMachine for each
 * row, because layout numbers and ids depend on what the registry already holds. The failure tests
 * also check that nothing half-installed stays behind.
 */
#include "install/install_keyboard.h"

#include <gtest/gtest.h>

#include "core/registry_layout.h"
#include "core/runtime.h"
#include "platform/errors.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/prompter.h"
#include "platform/registry/registry.h"
#include "platform/windows.h"
#include "tests/install/install_machine.h"
#include "tests/support/ztx_writer.h"

namespace zt {
namespace {

using test::InstallMachine;
using test::InstallTest;
using test::kAllUsersRoot;
using test::kKeyboards;
using test::kKeyboardUninstall;
using test::kLayouts;

// Counts the refresh notices that reach the runtime's window.
class RuntimeWindow {
 public:
  // The window must exist before the install, since a notice sent earlier has nowhere to arrive.
  // Its handler keeps a pointer to this object, so the object must not be copied or moved.
  RuntimeWindow()
      : window_(SRuntimeWindowClass, SRuntimeWindowTitle,
                [this](UINT msg, WPARAM, LPARAM) { received_.push_back(msg); }) {}
  std::vector<std::string> Received() {
    // Lets the window handle its waiting messages, which fills received_ through the handler. The
    // list is not cleared afterwards, so a second call returns the earlier notices again.
    window_.Dispatch();
    std::vector<std::string> names;
    // WM_FONTCHANGE has a fixed number and no registered name, so it is named by hand. The other
    // messages are looked up by the name they were registered under.
    for (UINT msg : received_)
      names.push_back(msg == WM_FONTCHANGE ? "WM_FONTCHANGE" : RegisteredMessageName(msg));
    return names;
  }

 private:
  MessageWindow window_;
  std::vector<UINT> received_;
};

TEST_F(InstallTest, AnAdministratorGetsTheLayoutKeyTheValuesInOrderAndTheUninstallEntry) {
  RuntimeWindow runtime;
  WriteKeyboard("C:\\in\\Test.ztx", "My keyboard");
  EXPECT_EQ(InstallKeyboard("C:\\in\\Test.ztx", "", ifSilent), isInstalled);

  // The names come back joined in their stored order, so this checks the order of writing as well
  // as the set of values.
  EXPECT_EQ(ValueNames(HKEY_LOCAL_MACHINE, kLayouts + "000105FE"),
            "zentyp install,layout file,layout text,layout id");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kLayouts + "000105FE", "layout file"), "kbdus.dll");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kLayouts + "000105FE", "layout text"), "My keyboard");
  // One more than the largest of the machine's layouts.
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kLayouts + "000105FE", "layout id").size(), 4u);
  EXPECT_EQ(ValueNames(HKEY_LOCAL_MACHINE, kKeyboards + "Test"),
            "zentyp file,zentyp keyboard id,default language id,zentyp default hotkey");
  // The record points at the installed copy, not at C:\in, so the keyboard does not depend on the
  // source file staying there.
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kKeyboards + "Test", "zentyp file"),
            kAllUsersRoot + "Test\\Test.ztx");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kKeyboards + "Test", "zentyp keyboard id"), "000105FE");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kKeyboards + "Test", "default language id"), "00000409");
  // Hotkeys are recorded in decimal: 0x1234 becomes "4660".
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kKeyboards + "Test", "zentyp default hotkey"),
            std::to_string(0x1234));
  EXPECT_TRUE(FileExists(kAllUsersRoot + "Test\\Test.ztx"));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kKeyboardUninstall + "Test"));
  // The whole list is compared, so exactly one refresh must arrive and no font notice.
  EXPECT_EQ(runtime.Received(), std::vector<std::string>{SWM_ZentypRefresh});
}

// The rights are dropped before the install. Everything recorded must then be under the user's own
// root, with the file in the user's folder.
TEST_F(InstallTest, ANormalUserGetsOnlyTheirOwnKeyboardKey) {
  BecomeUser();
  WriteKeyboard("C:\\in\\Test.ztx");
  EXPECT_EQ(InstallKeyboard("C:\\in\\Test.ztx", "", ifSilent), isInstalled);
  // All zeros stand for "no layout key", which agrees with the missing 000105FE key checked below.
  EXPECT_EQ(Value(HKEY_CURRENT_USER, kKeyboards + "Test", "zentyp keyboard id"), "00000000");
  EXPECT_EQ(Value(HKEY_CURRENT_USER, kKeyboards + "Test", "zentyp file"),
            test::kUserRoot + "Test\\Test.ztx");
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kKeyboards + "Test"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kLayouts + "000105FE"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kKeyboardUninstall + "Test"));
}

// The number is the first four digits of the key name, before "05FE". With 000105FE and 000205FE
// taken the next is 000305FE. With 000205FE and 00000409 the gap at 000105FE is used, as 00000409
// is outside the series and blocks nothing.
TEST(InstallKeyboard, TakesTheLowestFreeLayoutNumberAndTheLayoutFileOfTheSystem) {
  struct Case {
    const char* windows;
    std::vector<std::string> existing;
    const char* id;
    const char* layoutFile;
  } cases[] = {
      {"xp", {"000105FE", "000205FE"}, "000305FE", "kbdus.dll"},
      {"xp", {"000205FE", "00000409"}, "000105FE", "kbdus.dll"},
      {"2003", {}, "000105FE", "kbdus.dll"},          // osOther, class 8
      {"me", {"000105FE"}, "000205FE", "kbdus.kbd"},  // class 3
      {"nt4", {}, "000105FE", "kbdus.dll"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windows);
    InstallMachine m;
    // The version has to be set before the install, which picks the layout file by it: "kbdus.kbd"
    // for "me", "kbdus.dll" for the other rows.
    m.machine_->MutableConfig().version = OsVersionFromName(c.windows);
    // Writing a value creates the key, and the key's existence is what makes a number taken. The
    // id "0007" plays no part in what this test checks.
    for (const std::string& key : c.existing)
      m.SetValue(HKEY_LOCAL_MACHINE, kLayouts + key, "layout id", "0007");
    m.WriteKeyboard("C:\\in\\Test.ztx");
    EXPECT_EQ(InstallKeyboard("C:\\in\\Test.ztx", "", ifSilent), isInstalled);
    // The same id is expected twice: as the value in the keyboard's record and as the name of the
    // layout key it refers to.
    EXPECT_EQ(m.Value(HKEY_LOCAL_MACHINE, kKeyboards + "Test", "zentyp keyboard id"), c.id);
    EXPECT_EQ(m.Value(HKEY_LOCAL_MACHINE, kLayouts + c.id, "layout file"), c.layoutFile);
  }
}

// "layout id" is one more than the largest of all layout keys, at least 1, so two keyboards
// in a row take the next two.
TEST(InstallKeyboard, GivesEachLayoutKeyTheNextLayoutId) {
  struct Case {
    const char* name;
    const char* added;  // a "layout id" written into a layout of the machine; "" removes them all
    const char* first;
    const char* second;
  } cases[] = {
      {"the machine's own", nullptr, "0015", "0016"},
      {"a larger one", "00C0", "00C1", "00C2"},
      {"none", "", "0001", "0002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallMachine m;
    // A null `added` leaves the machine's own layout ids alone, a text overwrites one of them, and
    // "" removes them all. The ids are hexadecimal, so "00C0" leads to "00C1" and then "00C2".
    if (c.added && *c.added) {
      m.SetValue(HKEY_LOCAL_MACHINE, kLayouts + "00000409", "layout id", c.added);
    } else if (c.added) {
      TRegistry reg;
      reg.SetRootKey(HKEY_LOCAL_MACHINE);
      ASSERT_TRUE(reg.OpenKey(kLayouts, false));
      TStringList layouts;
      reg.GetKeyNames(layouts);
      // The names were collected first, and each layout is opened through its own TRegistry, so
      // `reg` stays on the parent key throughout.
      for (const std::string& layout : layouts) {
        TRegistry key;
        key.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(key.OpenKey(kLayouts + layout, false));
        key.DeleteValue("layout id");
      }
    }
    m.WriteKeyboard("C:\\in\\First.ztx");
    m.WriteKeyboard("C:\\in\\Second.ztx");
    // The order matters: First takes 000105FE and the next id, and that id is then the largest
    // when Second is installed. In the "none" row this gives "0001" and then "0002".
    ASSERT_EQ(InstallKeyboard("C:\\in\\First.ztx", "", ifSilent), isInstalled);
    ASSERT_EQ(InstallKeyboard("C:\\in\\Second.ztx", "", ifSilent), isInstalled);
    EXPECT_EQ(m.Value(HKEY_LOCAL_MACHINE, kLayouts + "000105FE", "layout id"), c.first);
    EXPECT_EQ(m.Value(HKEY_LOCAL_MACHINE, kLayouts + "000205FE", "layout id"), c.second);
  }
}

// The file's hotkey value as it is, modifiers included (0x10000 Alt, 0x20000 Ctrl, 0x40000
// Shift), in decimal.
TEST(InstallKeyboard, RecordsTheFilesHotkeyWithItsModifiers) {
  struct Case {
    // The key code and the modifiers are one number. Alt + K is 0x10000 + 0x4B, that is 65536 + 75
    // = 65611, and F1 with all three modifiers is 0x70000 + 0x70, that is 458752 + 112 = 458864.
    uint32_t hotkey;
    const char* recorded;
  } cases[] = {
      {0, "0"},
      {0x1004B, "65611"},   // Alt + K
      {0x2004B, "131147"},  // Ctrl + K
      {0x4004B, "262219"},  // Shift + K
      {0x70070, "458864"},  // Shift + Ctrl + Alt + F1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recorded);
    InstallMachine m;
    m.WriteFile("C:\\in\\Test.ztx", test::ZtxWriter()
                                        .Texts("Test keyboard", "", "")
                                        .LanguageID(0x0409)
                                        .HotKey(c.hotkey)
                                        .Build());
    ASSERT_EQ(InstallKeyboard("C:\\in\\Test.ztx", "", ifSilent), isInstalled);
    EXPECT_EQ(m.Value(HKEY_LOCAL_MACHINE, kKeyboards + "Test", "zentyp default hotkey"),
              c.recorded);
  }
}

TEST(InstallKeyboard, InstallsOnlyWhenTheConfirmationAnswersInstall) {
  struct Case {
    // mrNone is a form that ended without a choice. It counts as cancelled, so nothing but mrOk
    // installs.
    int answer;
    TInstallStatus status;
  } cases[] = {{mrOk, isInstalled}, {mrCancel, isCancelled}, {mrNone, isCancelled}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    InstallMachine m;
    m.WriteKeyboard("C:\\in\\Test.ztx", "Shown name");
    m.forms_.Answer(c.answer);
    // Without ifSilent the installer asks through the form, which replies with the answer set
    // above.
    EXPECT_EQ(InstallKeyboard("C:\\in\\Test.ztx", "", 0), c.status);
    // Stops here unless there was exactly one call, since the next lines read the first entry.
    ASSERT_EQ(m.forms_.Calls().size(), 1u);
    EXPECT_EQ(m.forms_.Calls()[0].keyboardName, "Shown name");
    EXPECT_EQ(m.forms_.Calls()[0].fileName, "C:\\in\\Test.ztx");
    EXPECT_EQ(m.KeyExists(HKEY_LOCAL_MACHINE, kKeyboards + "Test"), c.status == isInstalled);
  }
}

TEST_F(InstallTest, ACopyThatFailsStopsBeforeAnythingIsRecorded) {
  WriteKeyboard("C:\\in\\Test.ztx");
  auto faults = std::make_unique<InjectedFileFaults>();
  // Just the copy to this one target fails; other file operations work as usual. The failure
  // therefore falls after the file was read and before the registry is written.
  faults->Fail(FileOperation::Copy, kAllUsersRoot + "Test\\Test.ztx", ERROR_ACCESS_DENIED);
  Platform::Current().Replace<FileFaults>(std::move(faults));
  try {
    InstallKeyboard("C:\\in\\Test.ztx", "", ifSilent);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    // The message names the target folder, not the full target path that the fault was set on.
    EXPECT_EQ(e.Message(),
              "Unable to copy file 'C:\\in\\Test.ztx' to '" + kAllUsersRoot + "Test'.");
  }
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kKeyboards + "Test"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kLayouts + "000105FE"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kKeyboardUninstall + "Test"));
  // The keyboard's own folder must not remain either, or a failed install would leave an empty one
  // behind.
  EXPECT_FALSE(DirectoryExists(kAllUsersRoot + "Test"));
}

TEST_F(InstallTest, ARecordTheRegistryCannotHoldLeavesNoLayoutKey) {
  // A name over the registry's 1 MiB for a value stops the install at the layout's text,
  // after the key and its first values.
  WriteKeyboard("C:\\in\\Long.ztx", std::string(1100000, 'N'));
  try {
    InstallKeyboard("C:\\in\\Long.ztx", "", ifSilent);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Failed to set data for 'layout text'");
  }
  // The key was created before the failure, so its absence shows that the installer took it back.
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kLayouts + "000105FE"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kKeyboards + "Long"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kKeyboardUninstall + "Long"));
}

TEST(InstallKeyboard, RefusesNamesItCannotUseBeforeWritingAnything) {
  // A second extension would be taken off again where the name is used once more.
  const char* files[] = {".ztx",          "..ztx",       "...ztx",      "line\nbreak.ztx",
                         "tab\there.ztx", "quo\"te.ztx", "kbd.ztp.ztx", "kbd.ZTX.Ztx"};
  for (const char* file : files) {
    SCOPED_TRACE(file);
    InstallMachine m;
    const std::string path = std::string("C:\\in\\") + file;
    m.WriteKeyboard(path);
    // A bad name is an answer, not an exception: the call returns isFailed, and the prompt is
    // shown even though ifSilent is given.
    EXPECT_EQ(InstallKeyboard(path, "", ifSilent), isFailed);
    EXPECT_EQ(m.prompts_.Texts(),
              std::vector<std::string>{std::string("The keyboard file ") + file +
                                       " has a name that Zentyp cannot use.  Rename the file and "
                                       "install it again."});
    EXPECT_EQ(m.ValueNames(HKEY_LOCAL_MACHINE, kLayouts), "");
    // Checks the parent of all keyboard records instead of one name, as several of these names
    // would be doubtful as a key to look for.
    EXPECT_FALSE(m.KeyExists(HKEY_LOCAL_MACHINE,
                             std::string(regnames::SRegKey_Zentyp60) + "\\Installed Keyboards"));
  }
}

TEST_F(InstallTest, APackageMemberStaysInThePackageFolderAndRecordsItsPackage) {
  RuntimeWindow runtime;
  const std::string folder = kAllUsersRoot + "_Package\\Pkg\\";
  // The member is written straight into the package's folder, where it already lies when the
  // installer is called with ifInPackage. The record must point there, with no second copy made.
  WriteKeyboard(folder + "Test.ztx");
  EXPECT_EQ(InstallKeyboard(folder + "Test.ztx", "Pkg", ifSilent | ifInPackage), isInstalled);
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kKeyboards + "Test", "zentyp file"), folder + "Test.ztx");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kKeyboards + "Test", "package name"), "Pkg");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kKeyboards + "Test", "zentyp keyboard id"), "000105FE");
  // A member has no uninstall entry of its own, while the layout key is still assigned as for a
  // single keyboard.
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kKeyboardUninstall + "Test"));
  EXPECT_FALSE(DirectoryExists(kAllUsersRoot + "Test"));
  // The window is open and would receive a refresh, as in the first test, so an empty list shows
  // that installing a member sends none.
  EXPECT_TRUE(runtime.Received().empty());
}

}  // namespace
}  // namespace zt
