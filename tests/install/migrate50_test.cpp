/*
 * Runs MigrateCurrentUser and MigrateLocalMachine on a simulated machine and compares the registry
 * they leave, written out as text, with what is expected. A test fills the 5.0 key through Write
 * or a TRegistry, migrates, and reads both the 5.0 and the 6.0 trees back with Dump. The scripted
 * prompter collects the messages, which stay empty unless a keyboard fails to migrate. Steps
 * within a test build on one another, since a later run of the migration works on the registry the
 * earlier one left.
 */
#include "install/migrate50.h"

#include <gtest/gtest.h>

#include "core/directories.h"
#include "core/registry_layout.h"
#include "install/app_install_log.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry/registry.h"
#include "platform/temp_files.h"
#include "tests/support/install_log_reader.h"
#include "tests/support/package_writer.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/scripted_prompter.h"

namespace zt {
namespace {

using namespace regnames;

const std::string k50 = SRegKey_Zentyp50;
const std::string k60 = SRegKey_Zentyp60;

// A key's values as "name=data;" (REG_DWORD as #n, binary as its size), subkeys as "[name]";
// "-" when the key is missing.
std::string Dump(HKEY root, const std::string& key) {
  // Values come in the order GetValueNames returns them, then the names of the subkeys without
  // their contents, so a test dumps each level it wants to check.
  TRegistry reg;
  reg.SetRootKey(root);
  // An existing key without values and subkeys gives an empty text instead, so the two states can
  // be told apart.
  if (!reg.OpenKeyReadOnly(key)) return "-";
  TStringList names;
  reg.GetValueNames(names);
  std::string text;
  for (int i = 0; i < names.Count(); ++i) {
    text += names[i] + "=";
    // The type is part of the text, so a value that arrives with the right data but the wrong type
    // fails the comparison: 1 reads "#1" as an integer and "1" as a string.
    switch (reg.GetDataType(names[i])) {
      case TRegDataType::rdInteger:
        text += "#" + std::to_string(reg.ReadInteger(names[i]));
        break;
      case TRegDataType::rdBinary:
        text += "bin" + std::to_string(reg.ReadBinaryData(names[i]).size());
        break;
      // The mark goes before the unexpanded text, so "%APPDATA%\\x" is dumped as "%%APPDATA%\\x".
      case TRegDataType::rdExpandString:
        text += "%" + reg.ReadString(names[i]);
        break;
      case TRegDataType::rdString:
        text += reg.ReadString(names[i]);
        break;
      // A value of any other type still appears by name, so one carried over against expectation
      // is noticed.
      default:
        text += "?";
    }
    text += ";";
  }
  TStringList keys;
  reg.GetKeyNames(keys);
  for (int i = 0; i < keys.Count(); ++i)
    text += "[" + keys[i] + "]";
  return text;
}

// A failed ASSERT_TRUE returns from this helper only; the calling test runs on with the failure
// recorded.
void Write(HKEY root, const std::string& key, const std::string& name, const std::string& value) {
  TRegistry reg;
  reg.SetRootKey(root);
  ASSERT_TRUE(reg.OpenKey(key, true));
  reg.WriteString(name, value);
}

// The path has no root in it, so the same helper serves the user's keys and the machine's:
// Kbd50("Greek") is k50 plus "\\Installed Keyboards\\Greek".
std::string Kbd50(const std::string& name) {
  return k50 + "\\Installed Keyboards\\" + name;
}
std::string Sub60(const std::string& sub) {
  return k60 + "\\" + sub;
}

// Members are initialised in the order they are declared, so machine_ exists by the time the
// prompter is installed. gtest builds a new fixture for each test.
class Migrate50Test : public ::testing::Test {
 protected:
  test::ScopedPlatform machine_;
  test::ScriptedPrompter& prompter_ = test::InstallScriptedPrompter();
};

// Having nothing to migrate counts as success: an existing 6.0 key keeps its contents and one that
// is absent is not created.
TEST_F(Migrate50Test, NoKeysChangeNothing) {
  Write(HKEY_CURRENT_USER, k60, "debug", "x");
  EXPECT_TRUE(MigrateCurrentUser());
  EXPECT_TRUE(MigrateLocalMachine());
  EXPECT_EQ(Dump(HKEY_CURRENT_USER, k60), "debug=x;");
  EXPECT_EQ(Dump(HKEY_LOCAL_MACHINE, k60), "-");
  EXPECT_TRUE(prompter_.Prompts().empty());
}

TEST_F(Migrate50Test, CurrentUserValuesAreCopiedByTypeOverThe60Ones) {
  {
    // No root is set here, so TRegistry works on its default, HKEY_CURRENT_USER.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(k50, true));
    reg.WriteString("zentyp hotkey", "262177");
    reg.WriteExpandString("path", "%APPDATA%\\x");
    reg.WriteInteger("debug", 1);
    reg.WriteBinaryData("blob", {1, 2, 3});
    // This type is not carried over: "list" does not occur in the expected 6.0 text, and it goes
    // when the 5.0 key is deleted.
    reg.WriteMultiString("list", {"a", "b"});
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKey(k60, true));
    // "debug" is on both sides with different types. The 5.0 value replaces data and type, so "old
    // text" becomes #1, while "newer", which 5.0 lacks, is kept.
    reg.WriteString("debug", "old text");
    reg.WriteString("newer", "kept");
  }
  EXPECT_TRUE(MigrateCurrentUser());
  EXPECT_EQ(Dump(HKEY_CURRENT_USER, k60),
            "debug=#1;newer=kept;zentyp hotkey=262177;path=%%APPDATA%\\x;blob=bin3;");
  EXPECT_EQ(Dump(HKEY_CURRENT_USER, k50), "-");  // no keyboards: the key goes all the same
  EXPECT_TRUE(prompter_.Prompts().empty());
}

TEST_F(Migrate50Test, CurrentUserKeyboardsGetTheirActiveEntriesAndRecords) {
  // Three kinds of keyboard: Greek has a file beside a ztp.inf, Plain has a file without one, and
  // NoFile has just an id.
  const std::string dir = "C:\\Zentyp50\\Greek\\";
  ASSERT_TRUE(ForceDirectories(dir));
  ASSERT_TRUE(WriteFileAtomic(dir + "Greek.ztx", "x"));
  ASSERT_TRUE(WriteFileAtomic(dir + "ztp.inf", test::LegacyPackageInfWriter()
                                                   .InstallFile("Greek.ztx", "Greek keyboard")
                                                   .PackageInfo("name", "Greek Package")
                                                   .Build()));
  Write(HKEY_CURRENT_USER, Kbd50("Greek"), "zentyp file", dir + "Greek.ztx");
  Write(HKEY_CURRENT_USER, Kbd50("Greek"), "zentyp id", "2");
  Write(HKEY_CURRENT_USER, Kbd50("Greek"), "zentyp keyboard id", "00000408");
  Write(HKEY_CURRENT_USER, Kbd50("Plain"), "zentyp file", "C:\\Zentyp50\\Plain.ztx");
  Write(HKEY_CURRENT_USER, Kbd50("Plain"), "zentyp hotkey", "131137");
  Write(HKEY_CURRENT_USER, Kbd50("NoFile"), "zentyp id", "5");

  EXPECT_TRUE(MigrateCurrentUser());
  // An id becomes a value named after it that holds the keyboard's name, so id 2 of Greek gives
  // "2=Greek". Plain has no id and gets a subkey alone.
  EXPECT_EQ(Dump(HKEY_CURRENT_USER, Sub60("Active Keyboards")),
            "2=Greek;5=NoFile;[Greek][NoFile][Plain]");
  // Greek had no hotkey in 5.0 and gets 0; Plain's 131137 is taken over below.
  EXPECT_EQ(Dump(HKEY_CURRENT_USER, Sub60("Active Keyboards\\Greek")),
            "zentyp active hotkey=0;zentyp id=2;");
  EXPECT_EQ(Dump(HKEY_CURRENT_USER, Sub60("Active Keyboards\\Plain")),
            "zentyp active hotkey=131137;");
  // Without a keyboard file there is nothing to record as installed, so NoFile has an active entry
  // but is not listed here.
  EXPECT_EQ(Dump(HKEY_CURRENT_USER, Sub60("Installed Keyboards")), "[Greek][Plain]");
  EXPECT_EQ(Dump(HKEY_CURRENT_USER, Sub60("Installed Keyboards\\Greek")),
            "zentyp file=" + dir + "Greek.ztx;zentyp keyboard id=00000408;package name=Greek;");
  EXPECT_EQ(Dump(HKEY_CURRENT_USER, Sub60("Installed Keyboards\\Plain")),
            "zentyp file=C:\\Zentyp50\\Plain.ztx;");
  // The name given in the inf becomes the description; the record itself is keyed by "Greek".
  EXPECT_EQ(Dump(HKEY_CURRENT_USER, Sub60("Installed Packages\\Greek")),
            "package description=Greek Package;package inf file=" + dir + "ztp.inf;");
  // The inf is converted where it lies, in the 5.0 folder, so it is read back from there.
  std::string inf;
  ASSERT_TRUE(ReadFileBytes(dir + "ztp.inf", 1 << 20, inf));
  EXPECT_NE(inf.find("[Package]\r\nVersion=6.0\r\n"), std::string::npos);
  EXPECT_EQ(Dump(HKEY_CURRENT_USER, k50), "-");
  EXPECT_TRUE(prompter_.Prompts().empty());
}

TEST_F(Migrate50Test, ABadKeyboardStaysFor5_0AndTheRestIsMigratedOnce) {
  const std::string dir = "C:\\Zentyp50\\Future\\";
  ASSERT_TRUE(ForceDirectories(dir));
  ASSERT_TRUE(WriteFileAtomic(dir + "Future.ztx", "x"));
  // Future fails because of this inf: once the file is deleted further down, the same keyboard
  // migrates.
  ASSERT_TRUE(WriteFileAtomic(dir + "ztp.inf", test::PackageInfWriter().Version("7.0").Build()));
  Write(HKEY_CURRENT_USER, k50, "simulate altgr", "old");
  Write(HKEY_CURRENT_USER, Kbd50("Future"), "zentyp file", dir + "Future.ztx");
  Write(HKEY_CURRENT_USER, Kbd50("Good"), "zentyp file", "C:\\Zentyp50\\Good.ztx");
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Kbd50("Typed"), true));
    reg.WriteInteger("zentyp file", 3);
  }
  EXPECT_TRUE(MigrateCurrentUser());
  std::vector<std::string> texts = prompter_.Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].rfind("The Zentyp 5.0 keyboard 'Future' could not be migrated: ", 0), 0u)
      << texts[0];
  EXPECT_EQ(texts[1],
            "The Zentyp 5.0 keyboard 'Typed' could not be migrated: Invalid data type for "
            "'zentyp file'");
  EXPECT_EQ(Dump(HKEY_CURRENT_USER, Sub60("Installed Keyboards")), "[Good]");
  EXPECT_EQ(Dump(HKEY_CURRENT_USER, Sub60("Active Keyboards")), "[Good]");  // none half-done
  EXPECT_EQ(Dump(HKEY_CURRENT_USER, k50 + "\\Installed Keyboards"), "[Future][Typed]");
  // "simulate altgr" has left the 5.0 key although two keyboards remain, which is why a later run
  // cannot put the old value over a newer one.
  EXPECT_EQ(Dump(HKEY_CURRENT_USER, k50), "[Installed Keyboards]");

  // Each is marked as shown: a later run skips it without a message (and says so in the
  // setup's log), and does not copy the values carried over again.
  EXPECT_EQ(Dump(HKEY_CURRENT_USER, Kbd50("Future")),
            "zentyp file=" + dir + "Future.ztx;zentyp not migrated=1;");
  Write(HKEY_CURRENT_USER, k60, "simulate altgr", "newer");
  prompter_.Clear();
  {
    // Of the two runs only the first is given the log, so each skipped keyboard is expected once.
    // The comparison below drops the first and last lines and keeps what lies between.
    TAppInstallLog log(true);
    EXPECT_TRUE(MigrateCurrentUser(&log));
    EXPECT_TRUE(MigrateCurrentUser());
  }
  EXPECT_TRUE(prompter_.Prompts().empty());
  const std::vector<std::string> lines = test::InstallLogFileTexts(GetTempPath() + "zt60inst.log");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end() - 1),
            (std::vector<std::string>{
                "Skipping the Zentyp 5.0 keyboard 'Future', which could not be migrated before",
                "Skipping the Zentyp 5.0 keyboard 'Typed', which could not be migrated before"}));
  EXPECT_EQ(Dump(HKEY_CURRENT_USER, k60).find("simulate altgr=newer;"), 0u);

  // Asked for again ("-m"), the migration tries them and shows what still fails.
  prompter_.Clear();
  EXPECT_TRUE(MigrateCurrentUser(nullptr, true));
  EXPECT_EQ(prompter_.Texts(), texts);
  EXPECT_EQ(Dump(HKEY_CURRENT_USER, k50 + "\\Installed Keyboards"), "[Future][Typed]");

  // Both causes are now removed: Future has no inf to be refused for, and Typed gets a string in
  // place of the integer.
  ASSERT_TRUE(DeleteFile(dir + "ztp.inf"));
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Kbd50("Typed"), false));
    reg.WriteString("zentyp file", "C:\\Zentyp50\\Typed.ztx");
  }
  prompter_.Clear();
  EXPECT_TRUE(MigrateCurrentUser(nullptr, true));
  EXPECT_TRUE(prompter_.Prompts().empty());
  EXPECT_EQ(Dump(HKEY_CURRENT_USER, Sub60("Installed Keyboards")), "[Future][Good][Typed]");
  // With its last keyboards moved the 5.0 key goes as a whole, and one more run must leave the 6.0
  // values as they are.
  EXPECT_EQ(Dump(HKEY_CURRENT_USER, k50), "-");
  const std::string after = Dump(HKEY_CURRENT_USER, k60);
  EXPECT_TRUE(MigrateCurrentUser());
  EXPECT_EQ(Dump(HKEY_CURRENT_USER, k60), after);
}

// Of the values written here, the machine's side takes over "root keyboard admin path" and not
// "root path". Ids are dropped, as no active entries are made for the machine: Shared keeps its
// file alone, and Empty, which has nothing but an id, leaves no trace.
TEST_F(Migrate50Test, LocalMachineTakesTheKeyboardRootAndKeyboardsWithFilesOnly) {
  Write(HKEY_LOCAL_MACHINE, k50, "root path", "C:\\Zentyp50\\");
  Write(HKEY_LOCAL_MACHINE, k50, "root keyboard admin path", "C:\\Zentyp50\\Keyboards\\");
  Write(HKEY_LOCAL_MACHINE, Kbd50("Shared"), "zentyp file", "C:\\Zentyp50\\Shared.ztx");
  Write(HKEY_LOCAL_MACHINE, Kbd50("Shared"), "zentyp id", "7");
  Write(HKEY_LOCAL_MACHINE, Kbd50("Empty"), "zentyp id", "8");
  EXPECT_TRUE(MigrateLocalMachine());
  EXPECT_EQ(Dump(HKEY_LOCAL_MACHINE, k60),
            "root keyboard admin path=C:\\Zentyp50\\Keyboards\\;[Installed Keyboards]");
  EXPECT_EQ(Dump(HKEY_LOCAL_MACHINE, Sub60("Installed Keyboards")), "[Shared]");
  EXPECT_EQ(Dump(HKEY_LOCAL_MACHINE, Sub60("Installed Keyboards\\Shared")),
            "zentyp file=C:\\Zentyp50\\Shared.ztx;");
  EXPECT_EQ(Dump(HKEY_LOCAL_MACHINE, k50), "-");
  // The machine's migration must not write to the user's keys.
  EXPECT_EQ(Dump(HKEY_CURRENT_USER, k60), "-");
  EXPECT_TRUE(prompter_.Prompts().empty());
}

}  // namespace
}  // namespace zt
