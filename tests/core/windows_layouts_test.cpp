/*
 * Checks how installing and removing a keyboard edits the user's preload and substitutes lists, in
 * the form of the NT family and in that of Windows 95. WriteList and ReadList pick the form from
 * the machine's version at the moment of the call, so a test sets the version before it seeds a
 * list. InstallLanguage records the entry it added, and RemoveActiveKeyboard goes by that record
 * to take the entry out again; the worked examples run the two in turn. The last tests cover the
 * numbering of new entries and the lookup of a language's entries.
 */
#include "core/windows_layouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "core/reg_keyboards.h"
#include "platform/registry/registry.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

const char kPreload[] = "\\keyboard layout\\preload";
const char kSubstitutes[] = "\\keyboard layout\\substitutes";
const char kActiveKeyboard[] = "\\Software\\Quenderwick\\Zentyp\\6.0\\Active Keyboards\\Kbd";
const char kActiveLanguages[] = "\\Software\\Quenderwick\\Zentyp\\6.0\\Active Languages";

// Platform id 1 is the Windows 95 family. The machine is asked again on each call, so a version
// changed inside a test takes effect at once.
bool Win9x() {
  return Machine().version.platformId == 1;
}

// A list of entries in this machine's form of the key: subkeys with a default value on the
// Windows 95 family, values on the NT family.
void WriteList(const char* key, const Pairs& entries) {
  TRegistry reg;
  // Clears what an earlier call left, so the list holds exactly the given entries. With no entries
  // the key still exists, but empty.
  reg.DeleteKey(key);
  ASSERT_TRUE(reg.OpenKey(key, true));
  for (const auto& [name, data] : entries) {
    if (Win9x()) {
      // The path starts with a backslash, so it is taken from the root key and not from the subkey
      // opened in the round before.
      ASSERT_TRUE(reg.OpenKey(std::string(key) + "\\" + name, true));
      reg.WriteString("", data);
    } else {
      reg.WriteString(name, data);
    }
  }
}

Pairs ReadList(const char* key) {
  Pairs entries;
  TRegistry reg;
  // A missing key reads the same as an empty list.
  if (!reg.OpenKeyReadOnly(key)) return entries;
  TStringList names;
  if (Win9x()) {
    reg.GetKeyNames(names);
    for (const std::string& name : names) {
      // A second registry object, so that reg stays on the parent key.
      TRegistry sub;
      EXPECT_TRUE(sub.OpenKeyReadOnly(std::string(key) + "\\" + name));
      entries.emplace_back(name, sub.ReadString(""));
    }
  } else {
    reg.GetValueNames(names);
    for (const std::string& name : names)
      entries.emplace_back(name, reg.ReadString(name));
  }
  return entries;
}

// Names the ids by position from 1: {"00000409", "00000407"} becomes 1=00000409 and 2=00000407.
Pairs Numbered(const std::vector<std::string>& ids) {
  Pairs entries;
  for (size_t i = 0; i < ids.size(); ++i)
    entries.emplace_back(std::to_string(i + 1), ids[i]);
  return entries;
}

std::string ReadValue(const char* key, const std::string& name) {
  TRegistry reg;
  if (!reg.OpenKeyReadOnly(key) || !reg.ValueExists(name)) return "<none>";
  return reg.ReadString(name);
}

// What one Windows family should show after InstallLanguage. In loaded the low word is the
// language and the high word comes from the layout: 0x04090C1A is language 0C1A on the 0409
// layout.
struct Outcome {
  Pairs preload;          // after InstallLanguage
  Pairs substitutes;      // after InstallLanguage
  std::string installed;  // "zentyp installed language"; "<none>" when absent
  HKL loaded;             // the input locale that joined the loaded list; 0 none
};

// One starting state, run once per family. The preload ids are given without numbers, because
// Numbered adds them when they are stored and when they are compared after the removal.
struct Case {
  const char* what;
  std::vector<std::string> preload;
  Pairs substitutes;
  uint32_t language;
  Outcome nt;
  Outcome win9x;
};

// The keyboard's language set-up in both forms of the user's keys, then its undoing. Croatian
// (0000041A) is removed from the machine so that 0C1A has no layout of its primary language;
// the user's language is United States English. Every case starts with a stale "zentyp
// installed language" of the keyboard and another keyboard's "Active Languages" value.
TEST(InstallLanguageTest, WorkedExamplesInBothForms) {
  // Where the language already has an entry on another layout, the families part. NT adds an entry
  // with a D or A prefix and a substitute that points to the base layout. Its number is one above
  // that of the entry already there: 00000407 leads to D0010407, 00010407 to D0020407, and
  // D0010407 to A0020407. Windows 98 shares the existing entry, so it records no installed
  // language and loads nothing.
  const Case cases[] = {
      {"a new language with its own layout",
       {"00000409"},
       {},
       0x0407,
       {Numbered({"00000409", "00000407"}), {}, "00000407", 0x04070407},
       {Numbered({"00000409", "00000407"}), {}, "00000407", 0x04070407}},
      {"a second keyboard of that language shares its entry",
       {"00000409", "00000407"},
       {},
       0x0407,
       {Numbered({"00000409", "00000407"}), {}, "<none>", 0},
       {Numbered({"00000409", "00000407"}), {}, "<none>", 0}},
      {"no layout of the language: the user's stands in",
       {"00000409"},
       {},
       0x0C1A,
       {Numbered({"00000409", "00000C1A"}), {{"00000C1A", "00000409"}}, "00000C1A", 0x04090C1A},
       {Numbered({"00000409", "00000C1A"}), {{"00000C1A", "00000409"}}, "00000C1A", 0x04090C1A}},
      {"a later keyboard shares the substitute",
       {"00000409", "00000C1A"},
       {{"00000C1A", "00000409"}},
       0x0C1A,
       {Numbered({"00000409", "00000C1A"}), {{"00000C1A", "00000409"}}, "<none>", 0},
       {Numbered({"00000409", "00000C1A"}), {{"00000C1A", "00000409"}}, "<none>", 0}},
      {"an entry of the language on another layout",
       {"00000409", "00000407"},
       {{"00000407", "00010407"}},
       0x0407,
       {Numbered({"00000409", "00000407", "D0010407"}),
        {{"00000407", "00010407"}, {"D0010407", "00000407"}},
        "D0010407",
        0x04070407},
       {Numbered({"00000409", "00000407"}), {{"00000407", "00010407"}}, "<none>", 0}},
      {"a variant entry of the language",
       {"00000409", "00010407"},
       {},
       0x0407,
       {Numbered({"00000409", "00010407", "D0020407"}),
        {{"D0020407", "00000407"}},
        "D0020407",
        0x04070407},
       {Numbered({"00000409", "00010407"}), {}, "<none>", 0}},
      {"after D001 comes A002",
       {"00000409", "D0010407"},
       {{"D0010407", "00010407"}},
       0x0407,
       {Numbered({"00000409", "D0010407", "A0020407"}),
        {{"D0010407", "00010407"}, {"A0020407", "00000407"}},
        "A0020407",
        0x04070407},
       {Numbered({"00000409", "D0010407"}), {{"D0010407", "00010407"}}, "<none>", 0}},
  };

  for (const Case& c : cases) {
    for (const char* winver : {"xp", "98"}) {
      SCOPED_TRACE(std::string(c.what) + " on " + winver);
      // A new machine for each round, so that no list or loaded layout carries over from the round
      // before.
      test::ScopedPlatform machine;
      // Has to come before the first Win9x call, which chooses both the expected outcome and the
      // form of the lists.
      machine->MutableConfig().version = OsVersionFromName(winver);
      const Outcome& expected = Win9x() ? c.win9x : c.nt;
      {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(
            reg.DeleteKey("System\\CurrentControlSet\\Control\\keyboard layouts\\0000041A"));
        // Back to the user's root, where the remaining keys of this block are written.
        reg.SetRootKey(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey("\\Control Panel\\International", true));
        reg.WriteString("Locale", "00000409");
        ASSERT_TRUE(reg.OpenKey(kActiveKeyboard, true));
        reg.WriteString("zentyp installed language", "STALE");
        ASSERT_TRUE(reg.OpenKey(kActiveLanguages, true));
        // Both names that the rows can end on are taken by another keyboard, so the check for
        // "Kbd" below passes only if InstallLanguage overwrites the value.
        reg.WriteString("04070407", "Other");
        reg.WriteString("04090C1A", "Other");
      }
      WriteList(kPreload, Numbered(c.preload));
      WriteList(kSubstitutes, c.substitutes);
      // Taken after seeding and before the install, as the base for both later comparisons of the
      // loaded list.
      std::vector<HKL> before = GetKeyboardLayoutList();

      TRegKeyboard keyboard("Kbd", false);
      keyboard.DefaultLanguageID = c.language;
      keyboard.InstallLanguage();

      EXPECT_EQ(ReadList(kPreload), expected.preload);
      EXPECT_EQ(ReadList(kSubstitutes), expected.substitutes);
      EXPECT_EQ(ReadValue(kActiveKeyboard, "zentyp installed language"), expected.installed);
      // Named by the language and the base layout, whichever entry the keyboard uses.
      std::string language = c.language == 0x0407 ? "04070407" : "04090C1A";
      EXPECT_EQ(ReadValue(kActiveLanguages, language), "Kbd");
      std::vector<HKL> after = before;
      // A newly loaded input locale is expected at the end of the list, with the earlier ones in
      // their old order.
      if (expected.loaded) after.push_back(expected.loaded);
      EXPECT_EQ(GetKeyboardLayoutList(), after);

      // The removal has to restore the seeded lists in both situations: an added entry goes, while
      // a shared one stays for the keyboard that was there first.
      RemoveActiveKeyboard("Kbd");
      EXPECT_EQ(ReadList(kPreload), Numbered(c.preload));
      EXPECT_EQ(ReadList(kSubstitutes), c.substitutes);
      EXPECT_EQ(GetKeyboardLayoutList(), before);
      TRegistry reg;
      EXPECT_FALSE(reg.KeyExists(kActiveKeyboard));
    }
  }
}

TEST(InstallLanguageTest, AKeyboardWithoutLanguageTouchesNothing) {
  test::ScopedPlatform machine;
  WriteList(kPreload, Numbered({"00000409"}));
  TRegKeyboard keyboard("Kbd", false);
  // DefaultLanguageID is left as the constructor set it, which is what makes this a keyboard
  // without a language.
  keyboard.InstallLanguage();
  EXPECT_EQ(ReadList(kPreload), Numbered({"00000409"}));
  TRegistry reg;
  EXPECT_FALSE(reg.KeyExists(kActiveKeyboard));
  EXPECT_FALSE(reg.KeyExists(kActiveLanguages));
}

// The entry goes by exact text, only the first match, and the others keep their numbers.
TEST(RemoveActiveKeyboardTest, DeletesOnlyTheFirstExactEntry) {
  for (const char* winver : {"xp", "98"}) {
    SCOPED_TRACE(winver);
    test::ScopedPlatform machine;
    machine->MutableConfig().version = OsVersionFromName(winver);
    // Entry 2 differs from the recorded id in case alone, entry 3 is the first exact match and
    // entry 5 a second one. Only 3 may go, which leaves a gap in the numbers.
    WriteList(kPreload, Numbered({"00000409", "00000c1a", "00000C1A", "00000419", "00000C1A"}));
    WriteList(kSubstitutes, {{"00000C1A", "00000409"}, {"00000419", "00000409"}});
    {
      TRegistry reg;
      ASSERT_TRUE(reg.OpenKey(kActiveKeyboard, true));
      reg.WriteString("zentyp installed language", "00000C1A");
    }
    // The key was created as "Kbd", so the keyboard's name matches without regard to case, unlike
    // the preload entry.
    RemoveActiveKeyboard("kbd");
    EXPECT_EQ(ReadList(kPreload),
              (Pairs{{"1", "00000409"}, {"2", "00000c1a"}, {"4", "00000419"}, {"5", "00000C1A"}}));
    // The substitute goes with the removed entry even though entry 5 still carries the same id.
    EXPECT_EQ(ReadList(kSubstitutes), (Pairs{{"00000419", "00000409"}}));
    TRegistry reg;
    EXPECT_FALSE(reg.KeyExists(kActiveKeyboard));
  }
}

TEST(RemoveActiveKeyboardTest, WithoutARecordedLanguageOnlyTheEntryGoes) {
  test::ScopedPlatform machine;
  WriteList(kPreload, Numbered({"00000409", "00000407"}));
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kActiveKeyboard, true));
    // Some other value, so that the keyboard's key exists but records no installed language.
    reg.WriteString("zentyp active hotkey", "0");
  }
  RemoveActiveKeyboard("Kbd");
  // A keyboard without a key of its own has to pass without an error or a change.
  RemoveActiveKeyboard("Never Seen");
  EXPECT_EQ(ReadList(kPreload), Numbered({"00000409", "00000407"}));
  TRegistry reg;
  EXPECT_FALSE(reg.KeyExists(kActiveKeyboard));
}

TEST(AddPreloadTest, NumbersAfterTheLargestEntryInBothForms) {
  for (const char* winver : {"xp", "98"}) {
    SCOPED_TRACE(winver);
    test::ScopedPlatform machine;
    machine->MutableConfig().version = OsVersionFromName(winver);
    // The next number is one above the largest, here 7 + 1 = 8. It is neither the first gap, 2,
    // nor the count plus one, 4, and the name "x" is not counted as a number.
    WriteList(kPreload, {{"1", "00000409"}, {"7", "00000407"}, {"x", "00000419"}});
    AddPreload(0xD0010407);
    Pairs after = ReadList(kPreload);
    EXPECT_EQ(after.size(), 4u);
    EXPECT_NE(std::find(after.begin(), after.end(), Pairs::value_type{"8", "D0010407"}),
              after.end());

    // With no numeric name in the list the numbering starts at 1.
    WriteList(kPreload, {{"junk", "00000409"}});
    AddPreload(0x0407);
    after = ReadList(kPreload);
    // Sorted because the order in which the names are listed is not what is tested here.
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, (Pairs{{"1", "00000407"}, {"junk", "00000409"}}));
  }
}

TEST(GetPreloadsForLanguageTest, LinesOfTheLanguageWithTheirSubstitutes) {
  test::ScopedPlatform machine;
  // Entries 2, 4 and 5 end in 0C1A and belong to the language, whatever their high word; 00000409
  // and the unreadable text are passed over.
  WriteList(kPreload, Numbered({"00000409", "00000c1a", "garbage", "D0010C1A", "00010C1A"}));
  WriteList(kSubstitutes, {{"00000C1A", "00000409"}, {"d0010c1a", "0000041a"}});
  TStringList lines;
  lines.Add("kept=as it was");
  // New lines follow those already in the list. The entry id comes out in capitals, its substitute
  // is found without regard to case and copied as stored, and an entry without a substitute stands
  // for itself, as in 00010C1A=00010C1A.
  GetPreloadsForLanguage(lines, 0x0C1A);
  EXPECT_EQ(lines.Items(), (std::vector<std::string>{"kept=as it was", "00000C1A=00000409",
                                                     "D0010C1A=0000041a", "00010C1A=00010C1A"}));
}

}  // namespace
}  // namespace zt
