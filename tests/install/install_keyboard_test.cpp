#include "install/install_keyboard.h"

#include <gtest/gtest.h>

#include "core/registry_layout.h"
#include "core/runtime.h"
#include "platform/errors.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/prompter.h"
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
  RuntimeWindow()
      : window_(SRuntimeWindowClass, SRuntimeWindowTitle,
                [this](UINT msg, WPARAM, LPARAM) { received_.push_back(msg); }) {}
  std::vector<std::string> Received() {
    window_.Dispatch();
    std::vector<std::string> names;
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

  EXPECT_EQ(ValueNames(HKEY_LOCAL_MACHINE, kLayouts + "000105FE"),
            "zentyp install,layout file,layout text,layout id");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kLayouts + "000105FE", "layout file"), "kbdus.dll");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kLayouts + "000105FE", "layout text"), "My keyboard");
  // One more than the largest of the machine's layouts.
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kLayouts + "000105FE", "layout id").size(), 4u);
  EXPECT_EQ(ValueNames(HKEY_LOCAL_MACHINE, kKeyboards + "Test"),
            "zentyp file,zentyp keyboard id,default language id,zentyp default hotkey");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kKeyboards + "Test", "zentyp file"),
            kAllUsersRoot + "Test\\Test.ztx");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kKeyboards + "Test", "zentyp keyboard id"), "000105FE");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kKeyboards + "Test", "default language id"), "00000409");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kKeyboards + "Test", "zentyp default hotkey"),
            std::to_string(0x1234));
  EXPECT_TRUE(FileExists(kAllUsersRoot + "Test\\Test.ztx"));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kKeyboardUninstall + "Test"));
  EXPECT_EQ(runtime.Received(), std::vector<std::string>{SWM_ZentypRefresh});
}

TEST_F(InstallTest, ANormalUserGetsOnlyTheirOwnKeyboardKey) {
  BecomeUser();
  WriteKeyboard("C:\\in\\Test.ztx");
  EXPECT_EQ(InstallKeyboard("C:\\in\\Test.ztx", "", ifSilent), isInstalled);
  EXPECT_EQ(Value(HKEY_CURRENT_USER, kKeyboards + "Test", "zentyp keyboard id"), "00000000");
  EXPECT_EQ(Value(HKEY_CURRENT_USER, kKeyboards + "Test", "zentyp file"),
            test::kUserRoot + "Test\\Test.ztx");
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kKeyboards + "Test"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kLayouts + "000105FE"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kKeyboardUninstall + "Test"));
}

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
    m.machine_->MutableConfig().version = OsVersionFromName(c.windows);
    for (const std::string& key : c.existing)
      m.SetValue(HKEY_LOCAL_MACHINE, kLayouts + key, "layout id", "0007");
    m.WriteKeyboard("C:\\in\\Test.ztx");
    EXPECT_EQ(InstallKeyboard("C:\\in\\Test.ztx", "", ifSilent), isInstalled);
    EXPECT_EQ(m.Value(HKEY_LOCAL_MACHINE, kKeyboards + "Test", "zentyp keyboard id"), c.id);
    EXPECT_EQ(m.Value(HKEY_LOCAL_MACHINE, kLayouts + c.id, "layout file"), c.layoutFile);
  }
}

TEST(InstallKeyboard, InstallsOnlyWhenTheConfirmationAnswersInstall) {
  struct Case {
    int answer;
    TInstallStatus status;
  } cases[] = {{mrOk, isInstalled}, {mrCancel, isCancelled}, {mrNone, isCancelled}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    InstallMachine m;
    m.WriteKeyboard("C:\\in\\Test.ztx", "Shown name");
    m.forms_.Answer(c.answer);
    EXPECT_EQ(InstallKeyboard("C:\\in\\Test.ztx", "", 0), c.status);
    ASSERT_EQ(m.forms_.Calls().size(), 1u);
    EXPECT_EQ(m.forms_.Calls()[0].keyboardName, "Shown name");
    EXPECT_EQ(m.forms_.Calls()[0].fileName, "C:\\in\\Test.ztx");
    EXPECT_EQ(m.KeyExists(HKEY_LOCAL_MACHINE, kKeyboards + "Test"), c.status == isInstalled);
  }
}

TEST_F(InstallTest, ACopyThatFailsStopsBeforeAnythingIsRecorded) {
  WriteKeyboard("C:\\in\\Test.ztx");
  auto faults = std::make_unique<InjectedFileFaults>();
  faults->Fail(FileOperation::Copy, kAllUsersRoot + "Test\\Test.ztx", ERROR_ACCESS_DENIED);
  Platform::Current().Replace<FileFaults>(std::move(faults));
  try {
    InstallKeyboard("C:\\in\\Test.ztx", "", ifSilent);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              "Unable to copy file 'C:\\in\\Test.ztx' to '" + kAllUsersRoot + "Test'.");
  }
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kKeyboards + "Test"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kLayouts + "000105FE"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kKeyboardUninstall + "Test"));
  EXPECT_FALSE(DirectoryExists(kAllUsersRoot + "Test"));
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
    EXPECT_EQ(InstallKeyboard(path, "", ifSilent), isFailed);
    EXPECT_EQ(m.prompts_.Texts(),
              std::vector<std::string>{std::string("The keyboard file ") + file +
                                       " has a name that Zentyp cannot use.  Rename the file and "
                                       "install it again."});
    EXPECT_EQ(m.ValueNames(HKEY_LOCAL_MACHINE, kLayouts), "");
    EXPECT_FALSE(m.KeyExists(HKEY_LOCAL_MACHINE,
                             std::string(regnames::SRegKey_Zentyp60) + "\\Installed Keyboards"));
  }
}

TEST_F(InstallTest, APackageMemberStaysInThePackageFolderAndRecordsItsPackage) {
  RuntimeWindow runtime;
  const std::string folder = kAllUsersRoot + "_Package\\Pkg\\";
  WriteKeyboard(folder + "Test.ztx");
  EXPECT_EQ(InstallKeyboard(folder + "Test.ztx", "Pkg", ifSilent | ifInPackage), isInstalled);
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kKeyboards + "Test", "zentyp file"), folder + "Test.ztx");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kKeyboards + "Test", "package name"), "Pkg");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kKeyboards + "Test", "zentyp keyboard id"), "000105FE");
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kKeyboardUninstall + "Test"));
  EXPECT_FALSE(DirectoryExists(kAllUsersRoot + "Test"));
  EXPECT_TRUE(runtime.Received().empty());
}

}  // namespace
}  // namespace zt
