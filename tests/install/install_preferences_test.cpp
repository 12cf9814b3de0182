/*
 * Checks settings and names the installers read from the registry, and the layout entry they keep
 * there, on an emulated machine. The first group runs UpdateUnknownLanguageLayout under different
 * Windows versions, rights and flags and reads the result back as one line of text with Entry().
 * The others give the two option readers missing, numeric and text values, and look up keyboard
 * names through good, damaged and missing files. Each test has its own ScopedPlatform, which must
 * exist before a TRegistry is used, so no state passes between tests.
 */
#include "install/install_preferences.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "core/registry_layout.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/registry/registry.h"
#include "platform/registry/store.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/ztx_writer.h"

namespace zt {
namespace {

const std::string kUnknownLayout =
    std::string(regnames::SRegKey_KeyboardLayouts) + "\\" + regnames::SRegKey_UnknownLayout;

// Turning the flag on asks for the layout entry to be removed; off has the same effect as no flag.
// The product key is created if needed.
void SetMachineFlag(bool on) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey(regnames::SRegKey_Zentyp60, true));
  reg.WriteBool(regnames::SRegValue_UnknownLanguage, on);
}

// The entry's values as "name=data;" in creation order; "-" when the key is missing.
std::string Entry() {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // Opened for reading only, so that looking does not create the key and also works after the test
  // gives up administrator rights.
  if (!reg.OpenKeyReadOnly(kUnknownLayout)) return "-";
  TStringList names;
  reg.GetValueNames(names);
  std::string text;
  // A full entry reads "layout file=kbdus.dll;layout text=Unknown layout;", so a comparison also
  // fixes the order in which the values were written.
  for (int i = 0; i < names.Count(); ++i)
    text += names[i] + "=" + reg.ReadString(names[i]) + ";";
  return text;
}

class UnknownLanguageLayoutTest : public ::testing::Test {
 protected:
  test::ScopedPlatform machine_;
};

TEST(UnknownLanguageLayout, IsCreatedWithTheLayoutFileOfTheSystemAndThenLeftAlone) {
  struct Case {
    const char* windows;
    const char* file;
  } cases[] = {
      {"win32s", "kbdus.kbd"}, {"95", "kbdus.kbd"},  {"98", "kbdus.kbd"},
      {"me", "kbdus.kbd"},     {"nt3", "kbdus.kbd"}, {"nt4", "kbdus.dll"},
      {"2000", "kbdus.dll"},   {"xp", "kbdus.dll"},  {"2003", "kbdus.kbd"},  // osOther
  };
  // The .dll goes to NT 4, 2000 and XP alone. NT 3 and a version that is not recognised get the
  // .kbd file, like the Windows 95 family.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windows);
    test::ScopedPlatform machine;
    machine->MutableConfig().version = OsVersionFromName(c.windows);
    UpdateUnknownLanguageLayout();
    std::string expected = std::string("layout file=") + c.file + ";layout text=Unknown layout;";
    EXPECT_EQ(Entry(), expected);
    // A second run must neither change the values nor add any.
    UpdateUnknownLanguageLayout();
    EXPECT_EQ(Entry(), expected);
  }
}

TEST_F(UnknownLanguageLayoutTest, ExistingValuesAreKeptAndMissingOnesAdded) {
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(kUnknownLayout, true));
    // Differs from each default file name, so overwriting it would show. The text value is left
    // out to see it added.
    reg.WriteString(regnames::SRegValue_LayoutFile, "kbdfr.dll");
  }
  UpdateUnknownLanguageLayout();
  EXPECT_EQ(Entry(), "layout file=kbdfr.dll;layout text=Unknown layout;");
}

TEST_F(UnknownLanguageLayoutTest, TheMachineFlagRemovesTheEntryWithItsSubkeys) {
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // Creates the entry and a subkey in one step. The removal therefore has to delete a key that
    // is not empty.
    ASSERT_TRUE(reg.OpenKey(kUnknownLayout + "\\Sub", true));
    reg.WriteString("x", "y");
  }
  SetMachineFlag(true);
  UpdateUnknownLanguageLayout();
  EXPECT_EQ(Entry(), "-");
  UpdateUnknownLanguageLayout();  // nothing to remove, and nothing made
  EXPECT_EQ(Entry(), "-");

  // With the flag off the next update makes the entry anew with its defaults.
  SetMachineFlag(false);
  UpdateUnknownLanguageLayout();
  EXPECT_EQ(Entry(), "layout file=kbdus.dll;layout text=Unknown layout;");
}

TEST_F(UnknownLanguageLayoutTest, TheUsersOwnOptionOfThatNameHasNoEffect) {
  // No root is set, so this writes under HKEY_CURRENT_USER, where the update does not look for the
  // flag.
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(regnames::SRegKey_Zentyp60, true));
  reg.WriteBool(regnames::SRegValue_UnknownLanguage, true);
  UpdateUnknownLanguageLayout();
  EXPECT_EQ(Entry(), "layout file=kbdus.dll;layout text=Unknown layout;");
}

TEST_F(UnknownLanguageLayoutTest, WithoutRightsOnNTItRaisesAndWritesNothing) {
  machine_->MutableConfig().administrator = false;
  EXPECT_THROW(UpdateUnknownLanguageLayout(), ERegistryException);
  EXPECT_EQ(Entry(), "-");
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // Looking for the flag must not leave a product key behind when the update then fails.
  EXPECT_FALSE(reg.KeyExists(regnames::SRegKey_Zentyp60));

  // The Windows 95 family has no rights to check.
  machine_->MutableConfig().version = OsVersionFromName("98");
  // The administrator setting is still false here; the change of version alone lets the write
  // through.
  UpdateUnknownLanguageLayout();
  EXPECT_EQ(Entry(), "layout file=kbdus.kbd;layout text=Unknown layout;");
}

TEST_F(UnknownLanguageLayoutTest, AMachineFlagOfAnotherTypeRaises) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey(regnames::SRegKey_Zentyp60, true));
  // The flag is stored as text. It raises instead of counting as on, and it is read before
  // anything is written, so no entry appears.
  reg.WriteString(regnames::SRegValue_UnknownLanguage, "1");
  EXPECT_THROW(UpdateUnknownLanguageLayout(), ERegistryException);
  EXPECT_EQ(Entry(), "-");
}

TEST(InstallPreferences, MissingKeyAndMissingValuesHaveTheirOwnDefaults) {
  test::ScopedPlatform machine;
  EXPECT_TRUE(CreateUninstallEntriesEnabled());
  EXPECT_TRUE(StartMenuAsSubfoldersEnabled());

  TRegistry reg;
  // Creates an empty product key, and that changes one answer: uninstall entries stay on, but
  // subfolders go from on to off.
  ASSERT_TRUE(reg.OpenKey(regnames::SRegKey_Zentyp60, true));
  EXPECT_TRUE(CreateUninstallEntriesEnabled());
  EXPECT_FALSE(StartMenuAsSubfoldersEnabled());

  struct Case {
    int32_t stored;
    bool on;
  } cases[] = {{0, false}, {1, true}, {5, true}};
  // Any number other than zero counts as on, so 5 behaves like 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    reg.WriteInteger(regnames::SRegValue_CreateUninstallEntries, c.stored);
    reg.WriteInteger(regnames::SRegValue_CreateStartMenuAsSubfolders, c.stored);
    EXPECT_EQ(CreateUninstallEntriesEnabled(), c.on);
    EXPECT_EQ(StartMenuAsSubfoldersEnabled(), c.on);
  }

  // Replaces the numbers with text, which both readers reject instead of falling back to their
  // defaults.
  reg.WriteString(regnames::SRegValue_CreateUninstallEntries, "1");
  reg.WriteString(regnames::SRegValue_CreateStartMenuAsSubfolders, "1");
  EXPECT_THROW(CreateUninstallEntriesEnabled(), ERegistryException);
  EXPECT_THROW(StartMenuAsSubfoldersEnabled(), ERegistryException);
}

class KeyboardDisplayNameTest : public ::testing::Test {
 protected:
  // Registers keyboard `name` under `root`, its "zentyp file" naming `file` when not null.
  static void Register(HKEY root, const std::string& name, const std::string* file) {
    TRegistry reg;
    reg.SetRootKey(root);
    ASSERT_TRUE(reg.OpenKey(std::string(regnames::SRegKey_Zentyp60) + "\\" +
                                regnames::SRegSubKey_InstalledKeyboards + "\\" + name,
                            true));
    // A null file leaves the keyboard registered without the value, which is the "nofile" case
    // below.
    if (file) reg.WriteString(regnames::SRegValue_ZentypFile, *file);
  }
  // Returns the Windows form of the path, since that is what the registry holds, while the file is
  // written through its host path.
  std::string PutKeyboard(const std::string& keyboardName, const std::string& fileName) {
    std::string host = machine_.Scratch(fileName);
    test::WriteHostFile(host, test::ZtxWriter().Texts(keyboardName, "", "").Build());
    return WindowsPath(host);
  }

  test::ScopedPlatform machine_;
};

TEST_F(KeyboardDisplayNameTest, IsTheNameInTheFileOfTheSelectedRoot) {
  // The names contain a letter outside ASCII, which has to survive being written to the file and
  // read back.
  std::string all = PutKeyboard("Gàidhlig (all users)", "all.ztx");
  std::string mine = PutKeyboard("Gàidhlig (mine)", "mine.ztx");
  // The same registry name is used under both roots, so only the first argument decides which file
  // is read: true for all users, false for the current user.
  Register(HKEY_LOCAL_MACHINE, "gaelic", &all);
  Register(HKEY_CURRENT_USER, "gaelic", &mine);
  EXPECT_EQ(GetKeyboardDisplayName(true, "gaelic"), "Gàidhlig (all users)");
  EXPECT_EQ(GetKeyboardDisplayName(false, "gaelic"), "Gàidhlig (mine)");
}

TEST_F(KeyboardDisplayNameTest, FallsBackToTheRegistryName) {
  // Written first and then deleted, so the registry holds a well-formed path to a file that is
  // gone.
  std::string gone = PutKeyboard("Gone", "gone.ztx");
  ASSERT_EQ(std::remove(HostPath(gone).c_str()), 0);
  std::string junk = machine_.Scratch("junk.ztx");
  test::WriteHostFile(junk, "not a keyboard");
  std::string junkFile = WindowsPath(junk);
  Register(HKEY_LOCAL_MACHINE, "deleted", &gone);
  Register(HKEY_LOCAL_MACHINE, "damaged", &junkFile);
  Register(HKEY_LOCAL_MACHINE, "nofile", nullptr);

  // "missing" is never registered, so even the keyboard's key is absent. None of the four cases
  // raises.
  for (const char* name : {"deleted", "damaged", "nofile", "missing"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(GetKeyboardDisplayName(true, name), name);
  }
  // Installed for all users only: the user's root does not find it.
  std::string there = PutKeyboard("There", "there.ztx");
  Register(HKEY_LOCAL_MACHINE, "there", &there);
  // The file says "There" and the registry "there", so the small letter shows that the file was
  // not used.
  EXPECT_EQ(GetKeyboardDisplayName(false, "there"), "there");
}

}  // namespace
}  // namespace zt
