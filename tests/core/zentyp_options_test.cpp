/*
 * Checks the options of the configuration program: their tables, their defaults, and how Load and
 * Save move them between a TZentypOptions object and the registry. Most options are flags under
 * the user's product key, but three are kept differently: the Windows Run entry, the text value
 * for file associations, and the machine-wide Surrogate number. The fixture fixes the program's
 * path and has helpers to seed and read those places. A test seeds the registry and the Windows
 * version before it builds the options, because whether an option is enabled can already be asked
 * before Load.
 */
#include "core/zentyp_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "core/registry_layout.h"
#include "platform/platform.h"
#include "platform/registry/registry.h"
#include "platform/registry/store.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

const char* const kProgram = "C:\\Program Files\\Quenderwick\\Zentyp\\ztshell.exe";
const char* const kRuntime = "C:\\Program Files\\Quenderwick\\Zentyp\\zentyp.exe";

// A machine whose configuration program runs from a folder with blanks in its name, with
// helpers to seed and read the keys the options live in.
class ZentypOptionsTest : public ::testing::Test {
 protected:
  // The folder of this path decides which zentyp.exe a Run entry has to name, so kRuntime lies in
  // the same folder.
  ZentypOptionsTest() { machine_->MutableConfig().programPath = kProgram; }

  // To be called before a TZentypOptions is built, so that the object sees the chosen Windows from
  // the start.
  void SetWindows(const char* name) { machine_->MutableConfig().version = OsVersionFromName(name); }

  // Creates the key if it is missing. The root has to be set first, since the open is made under
  // it.
  static bool Open(TRegistry& reg, HKEY root, const char* key) {
    reg.SetRootKey(root);
    return reg.OpenKey(key, true);
  }
  static void PutUserFlag(const char* name, int32_t value) {
    TRegistry reg;
    ASSERT_TRUE(Open(reg, HKEY_CURRENT_USER, regnames::SRegKey_Zentyp60));
    reg.WriteInteger(name, value);
  }
  static void PutRunEntry(const std::string& text) {
    TRegistry reg;
    ASSERT_TRUE(Open(reg, HKEY_CURRENT_USER, regnames::SRegKey_WindowsRun));
    reg.WriteString(regnames::SRegValue_WindowsRun_Zentyp, text);
  }
  // Writes to the machine's part of the registry, so it has to run while the test user is still an
  // administrator.
  static void PutSurrogate(int32_t value) {
    TRegistry reg;
    ASSERT_TRUE(Open(reg, HKEY_LOCAL_MACHINE, regnames::SRegKey_LanguagePack));
    reg.WriteInteger(regnames::SRegValue_Surrogate, value);
  }
  // The value as (type, DWORD) or nullopt when absent.
  static std::optional<std::pair<uint32_t, int32_t>> Read(HKEY root, const char* key,
                                                          const char* name) {
    TRegistry reg;
    reg.SetRootKey(root);
    uint32_t type = 0;
    std::vector<uint8_t> data;
    if (!reg.OpenKeyReadOnly(key) || !reg.ReadRaw(name, type, data)) return std::nullopt;
    // ReadInteger is called for a DWORD alone, because it fails on other types. For those the type
    // is the answer and the number is just 0.
    return std::make_pair(type, type == REG_DWORD ? reg.ReadInteger(name) : 0);
  }
  static std::optional<std::string> RunEntry() {
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(regnames::SRegKey_WindowsRun) ||
        !reg.ValueExists(regnames::SRegValue_WindowsRun_Zentyp))
      return std::nullopt;
    return reg.ReadString(regnames::SRegValue_WindowsRun_Zentyp);
  }
  // Asks without opening the key for writing, so the check cannot create what it looks for.
  static bool LanguagePackExists() {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    return reg.KeyExists(regnames::SRegKey_LanguagePack);
  }

  test::ScopedPlatform machine_;
};

TEST_F(ZentypOptionsTest, TheTablesDefineTwelveOptionsListedUnderFourHeadings) {
  TZentypOptions options;
  ASSERT_EQ(options.Entries().Count(), 12);
  // Option types count from 1 and list positions from 0, so type 7 sits at index 6. Option has to
  // return the very entry in the list, not a copy, or a change made through it would miss the
  // save.
  for (int i = 0; i < 12; ++i) {
    const TZentypOptionEntry& e = *options.Entries().Items(i);
    EXPECT_EQ(e.OptionType, i + 1);
    EXPECT_EQ(options.Option(e.OptionType), &e);
  }
  EXPECT_EQ(options.Option(0), nullptr);
  EXPECT_EQ(options.Option(13), nullptr);

  // Every option appears once in the list, after its heading.
  std::vector<int> seen(13, 0);
  int headings = 0;
  // Type 0 marks a heading. The vector has 13 slots so that the types 1 to 12 index it directly,
  // and at() throws on a type beyond them.
  for (const TZentypOptionText& row : ZentypOptionText) {
    if (row.OptionType == 0)
      ++headings;
    else
      ++seen.at(row.OptionType);
  }
  EXPECT_EQ(headings, 4);
  // Counts the slots that hold exactly 1, so an option listed twice fails as surely as one left
  // out. Slot 0 is skipped, as headings are counted apart.
  EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), 1), 12);
  EXPECT_EQ(ZentypOptionText[0].OptionType, 0);
}

// The value names are shared with the keyboard runtime, which reads them under the same key,
// and the texts are what the options page lists: both are pinned word for word.
TEST(ZentypOptionTables, HoldTheSharedValueNamesDefaultsAndListTexts) {
  // Row i describes option i + 1. An empty name means that the option is not a flag under the
  // product key: 3 is the Run entry, 6 the file association text and 10 the Surrogate number.
  const struct {
    const char* name;
    bool on;
  } info[] = {
      {"hotkeys are toggles", false},
      {"simulate altgr", false},
      {"", false},
      {"show zentyp startup", true},
      {"should start internat", false},
      {"", true},
      {"show visual keyboard", false},
      {"create start menu as subfolders", false},
      {"create uninstall entries", true},
      {"", false},
      {"unknown language", false},
      {"debug", false},
  };
  // The loop runs to the end of the real table, so an option added there needs a row here too, or
  // the read goes past this array.
  for (size_t i = 0; i < ZentypOptionInfo.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(ZentypOptionInfo[i].OptionType, i + 1);
    EXPECT_STREQ(ZentypOptionInfo[i].RegistryName, info[i].name);
    EXPECT_EQ(ZentypOptionInfo[i].Default, info[i].on);
  }

  // The order here is the order on the page, headings included.
  const struct {
    uint8_t type;
    const char* text;
  } rows[] = {
      {0, "General"},
      {1, "Keyboard hotkeys toggle keyboard activation"},
      {2, "Simulate AltGr with Ctrl+Alt"},
      {0, "Startup"},
      {3, "Start Zentyp with Windows"},
      {4, "Show Zentyp splash screen"},
      {5, "Show language indicator"},
      {6, "Check file associations"},
      {7, "Show visual keyboard"},
      {0, "Keyboard installation"},
      {8, "Create Start Menu folders under 'Quenderwick Zentyp' folder"},
      {9, "List keyboards in 'Add or Remove Programs' Control Panel applet"},
      {0, "Advanced"},
      {10, "Turn on Unicode supplementary character display (requires restart)"},
      {11, "Turn on 'Unknown' language"},
      {12, "Debugging"},
  };
  for (size_t i = 0; i < ZentypOptionText.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ZentypOptionText[i].OptionType, rows[i].type);
    EXPECT_STREQ(ZentypOptionText[i].Text, rows[i].text);
  }
}

TEST_F(ZentypOptionsTest, AFreshUserGetsEveryDefault) {
  TZentypOptions options;
  options.Load();
  for (const auto& e : options.Entries()) {
    SCOPED_TRACE(int{e->OptionType});
    bool on = e->OptionType == zoShowStartup || e->OptionType == zoCheckAssociations ||
              e->OptionType == zoCreateUninstallEntries;
    EXPECT_EQ(e->Value, on);
    EXPECT_EQ(e->Default, on);
    EXPECT_TRUE(e->Enabled);
  }
}

TEST_F(ZentypOptionsTest, StoredFlagsLoadAndNonZeroIsOn) {
  // Stores the opposite of each default: 0 where the default is on, and 7 where it is off, which
  // shows that a number other than 1 also counts as on.
  for (const TZentypOptionInfo& info : ZentypOptionInfo)
    if (*info.RegistryName) PutUserFlag(info.RegistryName, info.Default ? 0 : 7);
  TZentypOptions options;
  options.Load();
  for (const TZentypOptionInfo& info : ZentypOptionInfo) {
    SCOPED_TRACE(int{info.OptionType});
    // Options kept elsewhere, or nowhere, are not read from the product key.
    bool kept = *info.RegistryName != '\0';
    EXPECT_EQ(options.Option(info.OptionType)->Value, kept ? !info.Default : info.Default);
  }
}

TEST_F(ZentypOptionsTest, OnlyValuesThatDifferFromTheirDefaultsAreStored) {
  TZentypOptions options;
  // Turns every option away from its default, so that each one has something to store.
  for (const auto& e : options.Entries())
    e->Value = !e->Default;
  options.Save();
  for (const TZentypOptionInfo& info : ZentypOptionInfo) {
    if (!*info.RegistryName) continue;
    SCOPED_TRACE(info.RegistryName);
    auto stored = Read(HKEY_CURRENT_USER, regnames::SRegKey_Zentyp60, info.RegistryName);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->first, REG_DWORD);
    EXPECT_EQ(stored->second, info.Default ? 0 : 1);
  }
  // The nine named options and option 6's own "no check associations".
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(regnames::SRegKey_Zentyp60));
  TStringList names;
  reg.GetValueNames(names);
  // Options 3 and 10 are also saved but live under other keys, so they add nothing to this count.
  EXPECT_EQ(names.Count(), 10);

  // Back to the defaults on the same object: the save now has to delete the nine named flags, not
  // write them with their default values.
  for (const auto& e : options.Entries())
    e->Value = e->Default;
  options.Save();
  names.Clear();
  reg.GetValueNames(names);
  // Only option 6's value stays: turned back on, it says "0".
  ASSERT_EQ(names.Count(), 1);
  EXPECT_EQ(reg.ReadString(regnames::SRegValue_NoCheckAssociations), "0");
}

TEST_F(ZentypOptionsTest, AFlagOfAnotherTypeFailsTheLoad) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(regnames::SRegKey_Zentyp60, true));
  // The flag is a DWORD elsewhere, so the text "1" is of the wrong type. Load lets the error out
  // and does not fall back to the default.
  reg.WriteString(regnames::SRegValue_Debug, "1");
  TZentypOptions options;
  EXPECT_THROW(options.Load(), ERegistryException);
}

TEST_F(ZentypOptionsTest, TheRunEntryCountsOnlyWhenItNamesThisFoldersRuntime) {
  // The entry counts with or without quotes, and "bin\.." is resolved before the comparison.
  // Letter case has to match, and another folder, an added argument or an empty text all read as
  // off.
  struct Case {
    const char* text;
    bool on;
  } cases[] = {
      {"\"C:\\Program Files\\Quenderwick\\Zentyp\\zentyp.exe\"", true},
      {"C:\\Program Files\\Quenderwick\\Zentyp\\zentyp.exe", true},  // an older writer's
      {"C:\\Program Files\\Quenderwick\\Zentyp\\bin\\..\\zentyp.exe", true},
      {"C:\\Program Files\\Quenderwick\\Zentyp\\ZENTYP.EXE", false},
      {"\"C:\\Other\\zentyp.exe\"", false},
      {"C:\\Program Files\\Quenderwick\\Zentyp\\zentyp.exe -s", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PutRunEntry(c.text);
    TZentypOptions options;
    options.Load();
    EXPECT_EQ(options.Option(zoStartWithWindows)->Value, c.on);
  }
}

TEST_F(ZentypOptionsTest, SavingTheRunEntryQuotesThePathAndLoadsBackOn) {
  TZentypOptions options;
  // Set without a Load first, so what is saved comes from this assignment and not from the
  // registry.
  options.Option(zoStartWithWindows)->Value = true;
  options.Save();
  EXPECT_EQ(RunEntry(), "\"" + std::string(kRuntime) + "\"");
  // The trailing backslash makes no difference to the text, so the shared helper and the save have
  // to agree on the quoted path.
  EXPECT_EQ(RunEntry(), ZentypRunValue("C:\\Program Files\\Quenderwick\\Zentyp\\"));

  TZentypOptions loaded;
  loaded.Load();
  EXPECT_TRUE(loaded.Option(zoStartWithWindows)->Value);
}

TEST_F(ZentypOptionsTest, SavingWithTheRunOptionOffDeletesAForeignEntry) {
  PutRunEntry("C:\\Other\\zentyp.exe");
  TZentypOptions options;
  options.Load();
  ASSERT_FALSE(options.Option(zoStartWithWindows)->Value);
  // The option was loaded as off because the entry names another folder. Saving off deletes the
  // value by its name without looking at what it holds, even though the user changed nothing.
  options.Save();
  EXPECT_EQ(RunEntry(), std::nullopt);
}

TEST(ZentypRunValue, QuotesTheRuntimeInTheFolderWithOrWithoutItsBackslash) {
  EXPECT_EQ(ZentypRunValue("C:\\Program Files\\Z\\"), "\"C:\\Program Files\\Z\\zentyp.exe\"");
  EXPECT_EQ(ZentypRunValue("C:\\Program Files\\Z"), "\"C:\\Program Files\\Z\\zentyp.exe\"");
}

TEST_F(ZentypOptionsTest, SupplementaryCharactersFollowSurrogateOnlyOn2000AndXP) {
  // On XP and 2000 the number 2 means on, while 1 and 0 mean off. NT 4 and 2003 show the option
  // off and disabled even though 2 is stored.
  struct Case {
    const char* windows;
    int32_t surrogate;
    bool on;
    bool enabled;
  } cases[] = {
      {"xp", 2, true, true},   {"xp", 1, false, true},   {"xp", 0, false, true},
      {"2000", 2, true, true}, {"nt4", 2, false, false}, {"2003", 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.windows) + " " + std::to_string(c.surrogate));
    SetWindows(c.windows);
    // Also creates the language pack key, so a disabled option in the later rows is due to the
    // Windows version and not to a missing key.
    PutSurrogate(c.surrogate);
    TZentypOptions options;
    // Set to on first, so that the rows expecting off show that Load really assigns the value.
    options.Option(zoSupplementaryCharacters)->Value = true;
    options.Load();
    EXPECT_EQ(options.Option(zoSupplementaryCharacters)->Value, c.on);
    EXPECT_EQ(options.Option(zoSupplementaryCharacters)->Enabled, c.enabled);
  }
}

TEST_F(ZentypOptionsTest, SaveWritesSurrogateEveryTimeOnXP) {
  TZentypOptions options;
  EXPECT_TRUE(options.Option(zoSupplementaryCharacters)->Enabled);
  // Nothing was stored, so the option loads as off, and the save that follows writes 0.
  options.Load();
  options.Save();  // unchanged, and still written
  EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, regnames::SRegKey_LanguagePack, regnames::SRegValue_Surrogate),
            std::make_pair(uint32_t{REG_DWORD}, 0));
  // On is stored as 2 and not 1, the same number that Load takes for on.
  options.Option(zoSupplementaryCharacters)->Value = true;
  options.Save();
  EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, regnames::SRegKey_LanguagePack, regnames::SRegValue_Surrogate),
            std::make_pair(uint32_t{REG_DWORD}, 2));
}

TEST_F(ZentypOptionsTest, OnWindows98TheLanguagePackIsNeverTouched) {
  SetWindows("98");
  TZentypOptions options;
  options.Option(zoSupplementaryCharacters)->Value = true;
  options.Load();
  EXPECT_FALSE(options.Option(zoSupplementaryCharacters)->Value);
  EXPECT_FALSE(options.Option(zoSupplementaryCharacters)->Enabled);
  // Load has just forced the value to off, so it is set again; otherwise the save would have
  // nothing to hold back.
  options.Option(zoSupplementaryCharacters)->Value = true;
  options.Save();
  // Neither building the options, nor loading, nor saving may create the key on this Windows.
  EXPECT_FALSE(LanguagePackExists());
}

TEST_F(ZentypOptionsTest, AUserWithoutRightsKeepsTheMachinesSurrogateSetting) {
  // Seeded before the rights are taken away, since the helper asserts that the key opens for
  // writing.
  PutSurrogate(2);
  machine_->MutableConfig().administrator = false;
  TZentypOptions options;
  EXPECT_FALSE(options.Option(zoSupplementaryCharacters)->Enabled);
  options.Load();  // reading needs no rights
  EXPECT_TRUE(options.Option(zoSupplementaryCharacters)->Value);

  // The key does not open for writing: the save goes on without a word and leaves it.
  options.Option(zoSupplementaryCharacters)->Value = false;
  // A second change in the same save, kept under the user's own key, to show that the refused
  // machine key does not stop the rest.
  options.Option(zoDebug)->Value = true;
  EXPECT_NO_THROW(options.Save());
  EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, regnames::SRegKey_LanguagePack, regnames::SRegValue_Surrogate),
            std::make_pair(uint32_t{REG_DWORD}, 2));
  EXPECT_EQ(Read(HKEY_CURRENT_USER, regnames::SRegKey_Zentyp60, regnames::SRegValue_Debug),
            std::make_pair(uint32_t{REG_DWORD}, 1));
}

TEST_F(ZentypOptionsTest, TheAdministratorsCheckCreatesAMissingLanguagePackKey) {
  ASSERT_FALSE(LanguagePackExists());
  // Neither Load nor Save is called here. Building the object and asking whether the option is
  // enabled is enough to leave the key behind, because the test for write access creates it.
  TZentypOptions options;
  EXPECT_TRUE(options.Option(zoSupplementaryCharacters)->Enabled);
  EXPECT_TRUE(LanguagePackExists());
}

TEST_F(ZentypOptionsTest, WithTextServicesTheLanguageIndicatorIsDisabledButKeepsItsValue) {
  // The default of this option is off, so a value of on can only have come from the stored flag.
  PutUserFlag(regnames::SRegValue_ShouldStartInternat, 1);
  TRegistry reg;
  reg.SetRootKey(HKEY_CLASSES_ROOT);
  // The key's presence alone marks text services as installed; no value is written to it.
  ASSERT_TRUE(reg.OpenKey(regnames::SRegKey_TSFThreadManager, true));
  TZentypOptions options;
  options.Load();
  EXPECT_FALSE(options.Option(zoShowLanguageIndicator)->Enabled);
  EXPECT_TRUE(options.Option(zoShowLanguageIndicator)->Value);
}

}  // namespace
}  // namespace zt

namespace zt {
namespace {

// "no check associations": ticked unless it is exactly the text "1"; a save of an unticked
// row writes "1", of a ticked one "0" only over a "1".
TEST_F(ZentypOptionsTest, CheckAssociationsRowMeansWhatItSays) {
  // The loaded field is what Load should show, saveAs is what the user then chooses, and after is
  // the text left by Save. For example, a stored "1" loads as unticked; ticking it again saves
  // "0", while a missing value that was ticked already stays missing.
  struct Case {
    const char* name;
    std::optional<std::string> stored;  // nullopt: missing
    bool dword = false;
    bool loaded;
    bool saveAs;
    std::optional<std::string> after;  // the text stored after the save
  };
  const Case cases[] = {
      {"missing", std::nullopt, false, true, true, std::nullopt},
      {"one", "1", false, false, false, "1"},
      {"one, ticked again", "1", false, false, true, "0"},
      {"zero", "0", false, true, true, "0"},
      {"other text", "yes", false, true, true, "yes"},
      {"missing, unticked", std::nullopt, false, true, false, "1"},
      {"a number 1 is not the text", "", true, true, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      TRegistry reg;
      ASSERT_TRUE(Open(reg, HKEY_CURRENT_USER, regnames::SRegKey_Zentyp60));
      // The rows share one machine, so the value left by the row before has to go first, or
      // "missing" would not be missing.
      reg.DeleteValue(regnames::SRegValue_NoCheckAssociations);
      if (c.dword)
        reg.WriteInteger(regnames::SRegValue_NoCheckAssociations, 1);
      else if (c.stored)
        reg.WriteString(regnames::SRegValue_NoCheckAssociations, *c.stored);
    }
    TZentypOptions options;
    options.Load();
    EXPECT_EQ(options.Option(zoCheckAssociations)->Value, c.loaded);
    options.Option(zoCheckAssociations)->Value = c.saveAs;
    options.Save();
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(regnames::SRegKey_Zentyp60));
    // Comes before the test of c.after, because in this row the field is empty although the number
    // stays in place: a ticked save replaces the text "1" and nothing else.
    if (c.dword) {
      EXPECT_EQ(reg.ReadInteger(regnames::SRegValue_NoCheckAssociations), 1);
    } else if (c.after) {
      EXPECT_EQ(reg.ReadString(regnames::SRegValue_NoCheckAssociations), *c.after);
    } else {
      EXPECT_FALSE(reg.ValueExists(regnames::SRegValue_NoCheckAssociations));
    }
    // A new object has to read back the user's choice from the registry alone, including from
    // "yes" and from the number 1, which both load as ticked.
    TZentypOptions again;
    again.Load();
    EXPECT_EQ(again.Option(zoCheckAssociations)->Value, c.saveAs);
  }
}

}  // namespace
}  // namespace zt
