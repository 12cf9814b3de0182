/*
 * Checks how the file associations are written, tested and removed in the registry of an emulated
 * machine. Registration expands a table of rows, filling in the program path and the zip program
 * found under ".zip"; the check expands them again and compares. Tests therefore set the program
 * path and zip program first, register, change something, and then look at the check or at the
 * values. The uninstall entries and the question put to the user when the check fails are covered
 * too.
 */
#include "install/file_assoc.h"

#include <gtest/gtest.h>

#include "core/registry_layout.h"
#include "install/install_preferences.h"
#include "platform/platform.h"
#include "platform/prompter.h"
#include "platform/shell_notify.h"
#include "tests/install/install_machine.h"

namespace zt {
namespace {

using test::InstallMachine;
using test::InstallTest;

const std::string kKeyboardOpen = "Zentyp.File.Keyboard\\Shell\\open\\Command";
const std::string kKeyboardIcon = "Zentyp.File.Keyboard\\DefaultIcon";
const std::string kOpen2 = "Zentyp.File.Package\\Shell\\open2";

// Call this before the first registration of a test; a later change of folder does not reach the
// association commands, as a test below shows.
void UseProgram(InstallMachine& m, const std::string& path) {
  m.machine_->MutableConfig().programPath = path;
}

// Builds the chain by which a zip program is found: the default value of ".zip" names a class, and
// that class holds the open command.
void RegisterZipProgram(InstallMachine& m, const std::string& className,
                        const std::string& command) {
  m.SetValue(HKEY_CLASSES_ROOT, ".zip", "", className);
  m.SetValue(HKEY_CLASSES_ROOT, className + "\\shell\\open\\Command", "", command);
}

int ShellNotices() {
  return PlatformService<ShellNotifications>().AssociationChanges();
}

TEST_F(InstallTest, RegisteredAssociationsPassTheCheckAndTheShellIsTold) {
  UseProgram(*this, "C:\\Zentyp\\ztshell.exe");
  // Nothing is registered yet, so the check has to fail; otherwise its success two lines on would
  // prove nothing.
  EXPECT_FALSE(CheckFileAssociations(false));
  RegisterFileAssociations(false);
  EXPECT_TRUE(CheckFileAssociations(false));
  EXPECT_EQ(ShellNotices(), 1);
  EXPECT_EQ(Value(HKEY_CLASSES_ROOT, ".ztx", ""), "Zentyp.File.Keyboard");
  EXPECT_EQ(Value(HKEY_CLASSES_ROOT, kKeyboardOpen, ""), "C:\\Zentyp\\ztshell.exe -i \"%1\"");
  EXPECT_EQ(Value(HKEY_CLASSES_ROOT, kKeyboardIcon, ""), "C:\\Zentyp\\ztshell.exe,1");
  EXPECT_EQ(Value(HKEY_CLASSES_ROOT, "Zentyp.File.Package", "EditFlags"), "1114112");
  EXPECT_EQ(Value(HKEY_CLASSES_ROOT, "Applications\\ztshell.exe\\shell", "FriendlyCache"),
            "Quenderwick Zentyp");
  // The developer product's rows are never written.
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ".ztn"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "Zentyp.File.Keyboard.Source"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kOpen2));
}

// What someone else did to the registered associations, and whether the check still passes.
TEST(CheckFileAssociations, TestsEveryRowButTheUncheckedOnesAndNeverRaises) {
  struct Case {
    const char* name;
    // A plain function pointer, so the changes below cannot capture anything and get the machine
    // as their argument.
    void (*change)(InstallMachine&);
    bool passes;
  } cases[] = {
      {"untouched", [](InstallMachine&) {}, true},
      {"other letter case",
       [](InstallMachine& m) { m.SetValue(HKEY_CLASSES_ROOT, ".ztx", "", "ZENTYP.file.keyboard"); },
       true},
      {"icon by another path",
       [](InstallMachine& m) {
         m.SetValue(HKEY_CLASSES_ROOT, kKeyboardIcon, "", "C:\\Long Name\\ztshell.exe,1");
       },
       false},
      {"rows 4 and 5 gone",
       [](InstallMachine&) {
         // TRegistry works on the machine currently installed, so the argument is not needed here.
         // These rows are among the unchecked ones, and losing them goes unnoticed.
         TRegistry reg;
         reg.SetRootKey(HKEY_CLASSES_ROOT);
         reg.DeleteKey("Applications\\ztshell.exe");
       },
       true},
      {"EditFlags as text",
       [](InstallMachine& m) {
         // The same digits as registered, but stored as text: the type of the value has to match
         // too.
         m.SetValue(HKEY_CLASSES_ROOT, "Zentyp.File.Keyboard", "EditFlags", "1114112");
       },
       false},
      {"a default value that is a number",
       [](InstallMachine&) {
         TRegistry reg;
         reg.SetRootKey(HKEY_CLASSES_ROOT);
         reg.OpenKey(".ztx", false);
         reg.WriteInteger("", 1);
       },
       false},
      {"a zip program came since",
       [](InstallMachine& m) { RegisterZipProgram(m, "ZipProg", "zip.exe \"%1\""); }, false},
      {"a zip program's command that is a number",
       [](InstallMachine& m) {
         // The class exists but its command is not text. The check neither raises nor asks for a
         // zip verb, unlike in the case before, where a usable command makes the missing verb a
         // failure.
         m.SetValue(HKEY_CLASSES_ROOT, ".zip", "", "ZipProg");
         TRegistry reg;
         reg.SetRootKey(HKEY_CLASSES_ROOT);
         reg.OpenKey("ZipProg\\shell\\open\\Command", true);
         reg.WriteInteger("", 3);
       },
       true},
      {"a developer key with an empty root path",
       [](InstallMachine& m) {
         // The key alone does not make the check demand the developer rows.
         m.SetValue(HKEY_LOCAL_MACHINE, regnames::SRegKey_ZentypDeveloper60, "root path", "");
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new machine for each case, registered before the change, so that no case sees what another
    // one did.
    InstallMachine m;
    RegisterFileAssociations(false);
    c.change(m);
    EXPECT_EQ(CheckFileAssociations(false), c.passes);
  }
}

TEST(CheckFileAssociations, OnlyExactlyOneStopsTheCheck) {
  const std::pair<const char*, bool> cases[] = {
      {"1", true}, {"0", false}, {"yes", false}, {" 1", false}};
  for (const auto& [value, skipped] : cases) {
    SCOPED_TRACE(value);
    InstallMachine m;
    m.SetValue(HKEY_CURRENT_USER, regnames::SRegKey_Zentyp60, "no check associations", value);
    // No associations are registered here, so true can only mean that the check was skipped. "yes"
    // and " 1" show that the text is compared as it is, not read as a number or a flag.
    EXPECT_EQ(CheckFileAssociations(false), skipped);
  }
}

TEST_F(InstallTest, TheZipVerbFollowsTheZipProgramAndItsTextIsNotExpandedAgain) {
  // A class name holding "%k" is inserted as it is.
  RegisterZipProgram(*this, "Zip%kTool", "C:\\zip\\zip.exe \"%1\" %w");
  RegisterFileAssociations(false);
  // Expanding the result a second time would replace the "%k" that came from the class name, and
  // likewise the "%w" in the command below.
  EXPECT_EQ(Value(HKEY_CLASSES_ROOT, kOpen2, ""), "&Open with Zip%kTool");
  EXPECT_EQ(Value(HKEY_CLASSES_ROOT, kOpen2 + "\\Command", ""), "C:\\zip\\zip.exe \"%1\" %w");
  EXPECT_TRUE(CheckFileAssociations(false));
  TRegistry reg;
  reg.SetRootKey(HKEY_CLASSES_ROOT);
  reg.DeleteKey(".zip");
  // A leftover zip verb does not fail the check once the zip program is gone; only the next
  // registration removes it.
  EXPECT_TRUE(CheckFileAssociations(false));
  RegisterFileAssociations(false);
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kOpen2));
}

TEST_F(InstallTest, AProgramPathWithABlankIsQuotedInCommandsOnly) {
  UseProgram(*this, "C:\\Program Files\\Zen %k %w\\ztshell.exe");
  RegisterZipProgram(*this, "ZipProg", "zip.exe");
  RegisterFileAssociations(false);
  EXPECT_EQ(Value(HKEY_CLASSES_ROOT, kKeyboardOpen, ""),
            "\"C:\\Program Files\\Zen %k %w\\ztshell.exe\" -i \"%1\"");
  // The icon value stays unquoted despite the blank, because the quotes belong to command lines
  // alone. The "%k" and "%w" in the folder name survive in both.
  EXPECT_EQ(Value(HKEY_CLASSES_ROOT, kKeyboardIcon, ""),
            "C:\\Program Files\\Zen %k %w\\ztshell.exe,1");
  EXPECT_TRUE(CheckFileAssociations(false));
  CreateProductUninstallEntry();
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, regnames::SRegKey_UninstallProduct, "UninstallString"),
            "\"C:\\Program Files\\Zen %k %w\\ztshell.exe\" -pru");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, regnames::SRegKey_UninstallProduct, "DisplayName"),
            "Quenderwick Zentyp 6.0");
}

TEST_F(InstallTest, TheInstallFolderCountsForTheProgramOnlyBeforeItsFirstUse) {
  UseProgram(*this, "C:\\Setup\\ztshell.exe");
  // This first use settles the program path for the associations. The override that follows leaves
  // them at C:\Setup, while the uninstall entry, made afterwards, takes C:\Target.
  RegisterFileAssociations(false);
  SetInstallDirOverride("C:\\Target\\");
  RegisterFileAssociations(false);
  EXPECT_EQ(Value(HKEY_CLASSES_ROOT, kKeyboardOpen, ""), "C:\\Setup\\ztshell.exe -i \"%1\"");
  CreateProductUninstallEntry();
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, regnames::SRegKey_UninstallProduct, "UninstallString"),
            "C:\\Target\\ztshell.exe -pru");
}

TEST_F(InstallTest, UnregistrationTakesWholeKeysAndTheProductEntry) {
  RegisterFileAssociations(false);
  CreateProductUninstallEntry();
  // A subkey of another program goes as well, since the whole ".ztx" key is deleted.
  SetValue(HKEY_CLASSES_ROOT, ".ztx\\OpenWithProgids", "Another.Program", "");
  // Belongs to the developer rows, which a call with false must leave alone.
  SetValue(HKEY_CLASSES_ROOT, ".ztn", "", "Developer.Class");
  UnregisterFileAssociations(false);
  for (const char* key :
       {".ztx", ".ztp", "Applications\\ztshell.exe", "Zentyp.File.Keyboard", "Zentyp.File.Package"})
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, key)) << key;
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, ".ztn"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, regnames::SRegKey_UninstallProduct));
  // One notice for the registration and one for the removal.
  EXPECT_EQ(ShellNotices(), 2);
}

TEST(CheckAndRegisterAssociations, TheAnswersToTheQuestion) {
  struct Case {
    int answer;
    bool dontAskAgain;
    // False only for Cancel; refusing the associations still counts as going on.
    bool result;
    bool registered;
    // The choice is stored only together with No: Yes and Cancel ignore the ticked box.
    bool stopsAsking;
  } cases[] = {
      {mrYes, true, true, true, false},
      {mrNo, true, true, false, true},
      {mrNo, false, true, false, false},
      {mrCancel, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.answer << " " << c.dontAskAgain);
    InstallMachine m;
    m.forms_.Answer(c.answer, c.dontAskAgain);
    EXPECT_EQ(CheckAndRegisterAssociations(false), c.result);
    EXPECT_EQ(m.KeyExists(HKEY_CLASSES_ROOT, ".ztx"), c.registered);
    EXPECT_EQ(
        m.Value(HKEY_CURRENT_USER, regnames::SRegKey_Zentyp60, "no check associations") == "1",
        c.stopsAsking);
  }
}

TEST_F(InstallTest, TheDeveloperEntryIsRenamedOnlyWhenItExists) {
  FixDeveloperUninstallEntry();
  // The fix must not create the entry, or a product that is not installed would be listed.
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, regnames::SRegKey_UninstallDeveloper));
  SetValue(HKEY_LOCAL_MACHINE, regnames::SRegKey_UninstallDeveloper, "DisplayName", "old");
  FixDeveloperUninstallEntry();
  // The two blanks before the version are part of the expected text.
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, regnames::SRegKey_UninstallDeveloper, "DisplayName"),
            "Quenderwick Zentyp Developer  6.0");
}

TEST_F(InstallTest, ADeveloperRowExpandsWithoutTheDeveloperProduct) {
  UseProgram(*this, "C:\\Zentyp\\ztshell.exe");
  SetValue(HKEY_LOCAL_MACHINE, regnames::SRegKey_ZentypDeveloper60, "root path", "");
  RegisterFileAssociations(false);  // finds %k
  // Both rows begin with the program path followed by " -v"; row 27 adds ",2" to it and row 30 the
  // quoted file argument.
  EXPECT_EQ(ExpandAssociationRow(27), "C:\\Zentyp\\ztshell.exe -v,2");
  EXPECT_EQ(ExpandAssociationRow(30), "C:\\Zentyp\\ztshell.exe -v \"%1\"");
}

}  // namespace
}  // namespace zt
