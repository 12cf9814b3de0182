/*
 * Checks how the list of installed keyboards and the user's state for them are read from the
 * registry and written back. Tests register keyboards with Install, give them a saved state with
 * Seen, call Load and then Save or RemoveStaleAndSave, and compare the resulting keys. The key of
 * active keyboards holds two things that must agree: numbered values naming the loaded keyboards
 * in order, and a subkey of state for each keyboard. Load itself also writes, since it sets up the
 * Windows language of a new keyboard and undoes that of one that is gone.
 */
#include "core/reg_keyboards.h"

#include <poll.h>

#include <gtest/gtest.h>

#include <utility>

#include "core/hotkeys.h"
#include "core/keyboard_info.h"
#include "core/refresh_keyboards.h"
#include "platform/paths.h"
#include "platform/registry/registry.h"
#include "platform/windows.h"
#include "tests/support/installed_keyboard.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/ztx_writer.h"

namespace zt {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

const std::string kProduct = "\\Software\\Quenderwick\\Zentyp\\6.0\\";
const std::string kActive = kProduct + "Active Keyboards";

using Installed = test::InstalledKeyboard;

class RegKeyboardsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One language is already in the preload list, so a language added by a keyboard has to take
    // number 2 and leave number 1 alone.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\keyboard layout\\preload", true));
    reg.WriteString("1", "00000409");
  }

  void Install(const Installed& k) { test::WriteInstalledKeyboard(k); }
  void Seen(const std::string& name, const std::string& zentypID, const std::string& hotkey) {
    test::WriteSeenKeyboard(name, zentypID, hotkey);
  }

  // A missing key gives the same empty result as a key without values, so tests that need to know
  // whether a key is gone ask KeyExists instead.
  static Pairs Values(const std::string& key) {
    Pairs values;
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(key)) return values;
    TStringList names;
    reg.GetValueNames(names);
    for (const std::string& name : names)
      values.emplace_back(name, reg.ReadString(name));
    return values;
  }

  static std::vector<std::string> Names(const TRegKeyboardList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i)
      names.push_back(list.Items(i).Name);
    return names;
  }

  test::ScopedPlatform machine;
};

TEST_F(RegKeyboardsTest, SaveNumbersTheLoadedKeyboardsInListOrder) {
  Install({.name = "Delta", .allUsers = true});
  Install({.name = "alpha", .allUsers = true});
  Install({.name = "Charlie"});
  Install({.name = "bravo"});
  Seen("Delta", "00000000", "0");
  Seen("alpha", "00000003", "0");
  Seen("Charlie", "00000001", "0");
  Seen("bravo", "", "131137");  // not loaded, with a hotkey of its own
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kActive, true));
    // A numbered value from an earlier, longer list. Save has to remove it, or a keyboard that is
    // not loaded would still be named there.
    reg.WriteString("7", "left over");
  }

  TRegKeyboardList list;
  list.Load();
  EXPECT_EQ(Names(list), (std::vector<std::string>{"alpha", "bravo", "Charlie", "Delta"}));
  EXPECT_FALSE(list.Items(1).Loaded);
  EXPECT_EQ(list.Items(1).ZentypID, -1);
  EXPECT_EQ(list.Items(1).ActiveHotkey, 131137u);
  list.Save();

  // The old numbers 3, 1 and 0 are dropped, and alpha, Charlie and Delta get 0, 1 and 2 from their
  // sorted order. Although bravo is second in the list, it is not loaded and uses up no number.
  EXPECT_EQ(Values(kActive), (Pairs{{"0", "alpha"}, {"1", "Charlie"}, {"2", "Delta"}}));
  EXPECT_EQ(Values(kActive + "\\alpha"),
            (Pairs{{"zentyp id", "00000000"}, {"zentyp active hotkey", "0"}}));
  EXPECT_EQ(Values(kActive + "\\Charlie")[0],
            (std::pair<std::string, std::string>{"zentyp id", "00000001"}));
  EXPECT_EQ(Values(kActive + "\\Delta")[0],
            (std::pair<std::string, std::string>{"zentyp id", "00000002"}));
  // A keyboard that is not loaded is saved without an id, which is what marks it as not loaded at
  // the next Load. Its hotkey is kept.
  EXPECT_EQ(Values(kActive + "\\bravo"), (Pairs{{"zentyp active hotkey", "131137"}}));
}

TEST_F(RegKeyboardsTest, ElevenLoadedKeyboardsComeBackNumberedZeroToTen) {
  for (int i = 0; i <= 10; ++i)
    Install({.name = "k" + IntToStr(100 + i)});
  {
    TRegKeyboardList list;
    list.Load();
    list.Save();
  }
  // Ids are written as eight hexadecimal digits, so the eleventh keyboard, with id 10, is stored
  // as 0000000A and must be read the same way.
  EXPECT_EQ(Values(kActive + "\\k110")[0],
            (std::pair<std::string, std::string>{"zentyp id", "0000000A"}));
  TRegKeyboardList list;
  list.Load();
  ASSERT_EQ(list.Count(), 11);
  for (int i = 0; i <= 10; ++i) {
    EXPECT_TRUE(list.Items(i).Loaded);
    EXPECT_EQ(list.Items(i).ZentypID, i);
  }
}

TEST_F(RegKeyboardsTest, ActiveStateReadsAsSaveWritesItAndAsOthersMayHave) {
  struct Case {
    const char* zentypID;
    const char* hotkey;
    bool loaded;
    int32_t id;
    uint32_t activeHotkey;
  };
  // Loaded follows from the id: text that is no number, a missing value and FFFFFFFF, which is -1
  // in 32 bits, all mean not loaded. The hotkey is unsigned, so "-1" becomes 0xFFFFFFFF, and
  // unreadable text becomes 0.
  const Case cases[] = {
      {"0000000a", "65601", true, 10, 65601},  // lower case hexadecimal
      {"garbage", "none", false, -1, 0},
      {"FFFFFFFF", "-1", false, -1, 0xFFFFFFFF},
      {"", "0", false, -1, 0},  // no "zentyp id" at all
  };
  // The default hotkey differs from every expected one, which shows that a saved state, even an
  // unreadable one, is not replaced by the default.
  Install({.name = "Kbd", .hotkey = 0x20041});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zentypID);
    TRegistry reg;
    // Removes the state of the previous round; otherwise the last case, which writes no id, would
    // find an old one.
    reg.DeleteKey(kActive + "\\Kbd");
    Seen("Kbd", c.zentypID, c.hotkey);
    TRegKeyboard keyboard("Kbd", false);
    keyboard.Load();
    EXPECT_EQ(keyboard.Loaded, c.loaded);
    EXPECT_EQ(keyboard.ZentypID, c.id);
    EXPECT_EQ(keyboard.ActiveHotkey, c.activeHotkey);
  }
}

TEST_F(RegKeyboardsTest, AKeyboardNewToTheUserComesUpLoadedWithItsDefaultsAndItsLanguage) {
  uint32_t hotkey = kHotkeyCtrl | kHotkeyShift | 'G';
  Install({.name = "Greek", .language = 0x0408, .hotkey = hotkey});
  TRegKeyboardList list;
  list.Load();
  ASSERT_EQ(list.Count(), 1);
  const TRegKeyboard& greek = list.Items(0);
  // There is no saved state for this user yet, which differs from a saved state without an id: the
  // keyboard counts as loaded and takes its default hotkey.
  EXPECT_TRUE(greek.Loaded);
  EXPECT_EQ(greek.ActiveHotkey, hotkey);
  EXPECT_EQ(greek.DefaultLanguageID, 0x0408u);
  EXPECT_EQ(greek.KeyboardName, "Greek keyboard");
  EXPECT_EQ(greek.Encodings, keUnicode);
  // Load records only the language it set up. The id and the hotkey are not written until the save
  // below.
  EXPECT_EQ(Values(kActive + "\\Greek"), (Pairs{{"zentyp installed language", "00000408"}}));
  EXPECT_EQ(Values(kProduct + "Active Languages"), (Pairs{{"04080408", "Greek"}}));
  EXPECT_EQ(Values("\\keyboard layout\\preload"), (Pairs{{"1", "00000409"}, {"2", "00000408"}}));

  list.RemoveStaleAndSave();
  EXPECT_EQ(Values(kActive), (Pairs{{"0", "Greek"}}));
  // The language value is still there after saving, so a later Load can tell which language to
  // undo once the keyboard is gone.
  EXPECT_EQ(Values(kActive + "\\Greek"), (Pairs{{"zentyp installed language", "00000408"},
                                                {"zentyp id", "00000000"},
                                                {"zentyp active hotkey", IntToStr(hotkey)}}));
}

TEST_F(RegKeyboardsTest, KeyboardsWithoutAUsableFileAreStillListed) {
  Install({.name = "Good"});
  Install({.name = "Missing", .file = "C:\\Keyboards\\Missing.ztx"});
  Install({.name = "Damaged", .file = "C:\\Keyboards\\Damaged.ztx"});
  // Puts contents that are not a keyboard at the registered path, so the file exists but cannot be
  // used.
  test::WriteHostFile(HostPath("C:\\Keyboards\\Damaged.ztx"), "ZXQW and nothing else");
  Install({.name = "NoFile", .file = "-"});
  TRegKeyboardList list;
  list.Load();
  ASSERT_EQ(Names(list), (std::vector<std::string>{"Damaged", "Good", "Missing", "NoFile"}));
  // In sorted order these are Damaged, Missing and NoFile. Their file details stay empty but they
  // count as loaded, and Good between them shows that one bad file does not end the loading.
  for (int i : {0, 2, 3}) {
    EXPECT_EQ(list.Items(i).KeyboardName, "");
    EXPECT_EQ(list.Items(i).Encodings, 0);
    EXPECT_TRUE(list.Items(i).Loaded);
  }
  EXPECT_EQ(list.Items(1).KeyboardName, "Good keyboard");
}

TEST_F(RegKeyboardsTest, PackageDescriptionAndVisualKeyboard) {
  Install({.name = "A", .allUsers = true, .package = "PkgA"});
  Install({.name = "B", .package = "PkgB"});
  Install({.name = "C", .package = "PkgC"});
  Install({.name = "D"});
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey(kProduct + "Installed Packages\\PkgA", true));
  reg.WriteString("package description", "Package A");
  // The user's own package key: under the keyboard's root, which is the user's.
  reg.SetRootKey(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKey(kProduct + "Installed Packages\\PkgC", true));
  // With false the key is not created, so the assertion fails if Install did not register D under
  // the user's root.
  ASSERT_TRUE(reg.OpenKey(kProduct + "Installed Keyboards\\D", false));
  reg.WriteString("visual keyboard", "C:\\Keyboards\\D.zvk");
  reg.CloseKey();
  // A package key of the other root does not count.
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey(kProduct + "Installed Packages\\PkgB", true));
  reg.WriteString("package description", "Not this one");

  TRegKeyboardList list;
  list.Load();
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Items(0).PackageDescription, "Package A");
  // Without a description under the keyboard's own root the package name is used, both when the
  // key is only under the other root, as for PkgB, and when it exists without the value, as for
  // PkgC.
  EXPECT_EQ(list.Items(1).PackageDescription, "PkgB");
  EXPECT_EQ(list.Items(2).PackageDescription, "PkgC");
  EXPECT_EQ(list.Items(3).PackageDescription, "");
  EXPECT_TRUE(list.Items(3).HasVisualKeyboard);
  EXPECT_FALSE(list.Items(0).HasVisualKeyboard);
}

TEST_F(RegKeyboardsTest, ANameUnderBothRootsGivesTwoEntriesThatShareOneSubkey) {
  Install({.name = "Same", .allUsers = true});
  Install({.name = "SAME"});
  TRegKeyboardList list;
  list.Load();
  ASSERT_EQ(list.Count(), 2);
  // In lower case both names are equal, so the sort does not settle which comes first. The test
  // checks only that the roots differ and takes the expected names from the list.
  EXPECT_NE(list.Items(0).AllUsers, list.Items(1).AllUsers);
  list.Save();
  EXPECT_EQ(Values(kActive), (Pairs{{"0", list.Items(0).Name}, {"1", list.Items(1).Name}}));
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(kActive));
  TStringList subkeys;
  reg.GetKeyNames(subkeys);
  // Registry key names ignore case, so Same and SAME lead to one subkey, while the numbered values
  // still name both.
  EXPECT_EQ(subkeys.Count(), 1);
}

TEST_F(RegKeyboardsTest, EntriesOfKeyboardsThatWentAreRemoved) {
  Install({.name = "Stays"});
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\keyboard layout\\preload", true));
    reg.WriteString("2", "00000C1A");
    ASSERT_TRUE(reg.OpenKey("\\keyboard layout\\substitutes", true));
    // The language of Gone has both a preload entry and a substitute, so undoing it has to clear
    // both keys.
    reg.WriteString("00000C1A", "00000409");
  }
  Seen("Gone", "00000001", "0");
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kActive + "\\Gone", true));
    reg.WriteString("zentyp installed language", "00000C1A");
  }
  // Load undoes the Windows language set-up of a keyboard that is no longer installed.
  TRegKeyboardList list;
  list.Load();
  TRegistry reg;
  EXPECT_FALSE(reg.KeyExists(kActive + "\\Gone"));
  EXPECT_EQ(Values("\\keyboard layout\\preload"), (Pairs{{"1", "00000409"}}));
  EXPECT_EQ(Values("\\keyboard layout\\substitutes"), Pairs{});

  // One that goes after the Load loses only its entry.
  Seen("Later", "", "0");
  ASSERT_TRUE(reg.OpenKey(kActive + "\\Later", true));
  // This is the language of the one remaining preload entry. Were the language set-up undone here
  // too, that entry would vanish and the last check would fail.
  reg.WriteString("zentyp installed language", "00000409");
  reg.CloseKey();
  list.RemoveStaleAndSave();
  EXPECT_FALSE(reg.KeyExists(kActive + "\\Later"));
  EXPECT_TRUE(reg.KeyExists(kActive + "\\Stays"));
  EXPECT_EQ(Values("\\keyboard layout\\preload"), (Pairs{{"1", "00000409"}}));
}

TEST_F(RegKeyboardsTest, SortIsOrdinalOnLowerCaseNames) {
  TRegKeyboardList list;
  for (const char* name : {"b", "A", "_x", "a2", "B1", "[z"})
    list.Add(std::make_unique<TRegKeyboard>(name, false));
  list.Sort();
  // The registry lists "[" and "_" after the letters, as it compares upper case; the list
  // compares lower case, which puts them first.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"[z", "_x", "A", "a2", "b", "B1"}));
  // The search ignores case as the sort does: b1 finds B1 at index 5, and an unknown name gives
  // -1.
  EXPECT_EQ(list.IndexOfName("b1"), 5);
  EXPECT_EQ(list.IndexOfName("c"), -1);
}

TEST_F(RegKeyboardsTest, CopyActiveStateTakesLoadedAndHotkeyByName) {
  TRegKeyboardList mine, other;
  for (const char* name : {"One", "Two"}) {
    mine.Add(std::make_unique<TRegKeyboard>(name, false));
    // Add has taken ownership, so the new keyboard is reached through the list, at the last index.
    mine.Items(mine.Count() - 1).Loaded = true;
    mine.Items(mine.Count() - 1).DefaultHotkey = 5;
  }
  // Differs from "Two" in case and in its all-users flag, yet must match it, since only the name
  // counts.
  auto two = std::make_unique<TRegKeyboard>("TWO", true);
  two->Loaded = false;
  two->ActiveHotkey = 0x20041;
  two->DefaultHotkey = 9;
  other.Add(std::move(two));
  other.Add(std::make_unique<TRegKeyboard>("Three", false));
  mine.CopyActiveState(other);
  // One has no partner in the other list and stays as it was, and Three is not added. For Two, the
  // loaded state and active hotkey are taken over, but the default hotkey stays 5.
  EXPECT_TRUE(mine.Items(0).Loaded);
  EXPECT_FALSE(mine.Items(1).Loaded);
  EXPECT_EQ(mine.Items(1).ActiveHotkey, 0x20041u);
  EXPECT_EQ(mine.Items(1).DefaultHotkey, 5u);
  EXPECT_EQ(mine.Count(), 2);
}

TEST_F(RegKeyboardsTest, SaveTellsTheRuntime) {
  // Declared before the window, whose callback refers to it, so it is destroyed after the window.
  std::vector<std::string> received;
  MessageWindow runtime("Zentyp50", "Zentyp50", [&received](UINT msg, WPARAM, LPARAM) {
    received.push_back(RegisteredMessageName(msg));
  });
  TRegKeyboardList list;
  list.Save();
  pollfd fd{runtime.Fd(), POLLIN, 0};
  // The message arrives through the window's descriptor and reaches the callback only in Dispatch.
  // If nothing comes within 2000 milliseconds the loop ends, and the comparison fails instead of
  // the test hanging.
  while (received.empty() && poll(&fd, 1, 2000) > 0)
    runtime.Dispatch();
  EXPECT_EQ(received, std::vector<std::string>{"WM_ZENTYPREFRESH"});
}

TEST_F(RegKeyboardsTest, RefreshKeyboardsSavesAndLetsRegistryErrorsPass) {
  Install({.name = "Kbd"});
  Seen("Gone", "00000000", "0");
  RefreshKeyboards();
  EXPECT_EQ(Values(kActive), (Pairs{{"0", "Kbd"}}));
  TRegistry reg;
  EXPECT_FALSE(reg.KeyExists(kActive + "\\Gone"));

  ASSERT_TRUE(reg.OpenKey(kProduct + "Installed Keyboards\\Kbd", false));
  // Stores a number where the file name is read as text, so reading it raises an error.
  // RefreshKeyboards must pass that on to its caller.
  reg.WriteInteger("zentyp file", 1);
  EXPECT_THROW(RefreshKeyboards(), Exception);
}

}  // namespace
}  // namespace zt
