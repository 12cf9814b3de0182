/*
 * Checks the keyboard layout list of the simulated machine, from the registry entries seeded for
 * it to the handles that programs get. The seed takes the user's language and preload list from
 * the host locale; the loaded list then starts from the preload entries, with substitutes applied,
 * and changes as layouts are loaded and unloaded. Helpers write these registry entries in the form
 * that the simulated Windows version uses, so the version has to be set before they are called.
 * Input method detection and language ids are covered as well.
 */
#include "platform/keyboard_layouts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/errors.h"
#include "platform/registry/registry.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

// Ends in a backslash so that a layout id can be appended directly.
const char kLayouts[] = "\\System\\CurrentControlSet\\Control\\keyboard layouts\\";

// Sets LC_ALL for one scope; the seed reads it when the test's registry is first used.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* value) {
    // Copied at once, because setenv may invalidate the pointer that getenv returned. An unset
    // variable leaves old_ empty, so the destructor can tell it from one set to an empty string.
    if (const char* old = std::getenv("LC_ALL")) old_ = old;
    setenv("LC_ALL", value, 1);
  }
  ~ScopedLocale() {
    if (old_)
      setenv("LC_ALL", old_->c_str(), 1);
    else
      unsetenv("LC_ALL");
  }

 private:
  std::optional<std::string> old_;
};

std::string ReadValue(HKEY root, const std::string& key, const std::string& name) {
  TRegistry reg;
  reg.SetRootKey(root);
  // The marker separates a missing key from an empty string, which some tests expect as the value.
  return reg.OpenKeyReadOnly(key) ? reg.ReadString(name) : "<no key>";
}

// A preload list of this machine's form, replacing the seeded one.
void SetPreload(const std::vector<std::string>& ids) {
  TRegistry reg;
  // The old list goes first; otherwise entries beyond the length of the new one would stay.
  reg.DeleteKey("keyboard layout\\preload");
  // On platform 1 each entry is a key of its own, named "1", "2" and so on, with the id as its
  // default value. Elsewhere the entries are values of those names in a single key.
  bool win9x = Machine().version.platformId == 1;
  for (size_t i = 0; i < ids.size(); ++i) {
    std::string n = std::to_string(i + 1);
    if (win9x) {
      // The leading backslash makes the path start at the root. Without it, the second round would
      // look below the key opened in the first.
      ASSERT_TRUE(reg.OpenKey("\\keyboard layout\\preload\\" + n, true));
      reg.WriteString("", ids[i]);
    } else {
      ASSERT_TRUE(reg.OpenKey("\\keyboard layout\\preload", true));
      reg.WriteString(n, ids[i]);
    }
  }
}

void SetSubstitute(const std::string& id, const std::string& layout) {
  TRegistry reg;
  if (Machine().version.platformId == 1) {
    ASSERT_TRUE(reg.OpenKey("keyboard layout\\substitutes\\" + id, true));
    reg.WriteString("", layout);
  } else {
    ASSERT_TRUE(reg.OpenKey("keyboard layout\\substitutes", true));
    reg.WriteString(id, layout);
  }
}

TEST(KeyboardLayoutSeedTest, HoldsCommonLayoutsVariantsAndInputMethods) {
  test::ScopedPlatform machine;
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, kLayouts + std::string("00000409"), "Layout Text"), "US");
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, kLayouts + std::string("00000809"), "Layout File"),
            "KBDUK.DLL");
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, kLayouts + std::string("00010409"), "Layout Id"), "0002");
  // The value name is written in lower case here to show that its case does not matter.
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, kLayouts + std::string("00020409"), "layout id"), "0001");
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, kLayouts + std::string("00000409"), "Layout Id"), "");
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, kLayouts + std::string("E0010411"), "IME File"),
            "IMJP81.IME");
}

TEST(KeyboardLayoutSeedTest, UserLanguageAndPreloadFollowTheHostLocale) {
  struct Case {
    const char* locale;
    const char* language;
    const char* preload;
  };
  const Case cases[] = {
      {"en_US.UTF-8", "00000409", "00000409"},
      {"de_DE.UTF-8@euro", "00000407", "00000407"},
      {"de_AT.UTF-8", "00000C07", "00000407"},  // no own layout: that of the primary language
      {"ja_JP.UTF-8", "00000411", "00000411"},
      {"af_ZA.UTF-8", "00000436", "00000409"},  // no layout of the language at all
      {"C", "00000409", "00000409"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    // Must come before the platform, whose seed reads the locale. Being declared first, it is also
    // destroyed last, so the old locale returns after the platform is gone.
    ScopedLocale locale(c.locale);
    test::ScopedPlatform machine;
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, "Control Panel\\International", "Locale"), c.language);
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, "keyboard layout\\preload", "1"), c.preload);
    // The language id follows the Locale value and not the preload list: de_AT gives 0x0C07
    // although its layout is 00000407.
    EXPECT_EQ(GetUserDefaultLangID(), std::stoul(c.language, nullptr, 16));
  }
}

TEST(KeyboardLayoutsTest, HandlesAreFormedAsWindowsFormsThem) {
  test::ScopedPlatform machine;
  SetSubstitute("00000C1A", "00000409");
  SetSubstitute("00000407", "00010409");
  struct Case {
    const char* klid;
    uint32_t flags;
    HKL expected;
    uint32_t error = ERROR_SUCCESS;
  };
  // The low word is the language and the high word the layout. 00000C1A with its substitute
  // 00000409 gives 0409 over 0C1A; 00000407 with the variant 00010409, whose "Layout Id" is 0002,
  // gives F002 over 0407. Without the flag, 00000C1A fails because it has no layout of its own.
  const Case cases[] = {
      {"00000409", 0, 0x04090409},
      {"00000407", 0, 0x04070407},
      {"00010409", 0, 0xF0020409},  // variant: F000 plus its "Layout Id"
      {"00020409", 0, 0xF0010409},
      {"e0010411", 0, 0xE0010411},  // input method: the id itself
      // The language stays that asked for; the layout is the substitute's.
      {"00000C1A", KLF_SUBSTITUTE_OK, 0x04090C1A},
      {"00000407", KLF_SUBSTITUTE_OK, 0xF0020407},
      {"00000C1A", 0, 0, ERROR_FILE_NOT_FOUND},
      {"0000041", 0, 0, ERROR_INVALID_PARAMETER},
      {"0000041G", 0, 0, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.klid);
    // Cleared for each row, so that an error left by an earlier row cannot pass for this one's.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(LoadKeyboardLayout(c.klid, c.flags), c.expected);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

// The loaded list starts as the preload list with its substitutes (in both forms of the list),
// takes each layout once, and lets go of a layout by its handle or by the id it was loaded by.
TEST(KeyboardLayoutsTest, SessionStartsFromPreloadAndLoadsAndUnloads) {
  for (const char* winver : {"xp", "98"}) {
    SCOPED_TRACE(winver);
    test::ScopedPlatform machine;
    // SetPreload and SetSubstitute look at the version to choose the registry form, so it has to
    // be set before them.
    machine->MutableConfig().version = OsVersionFromName(winver);
    // The entry that is no id is skipped without ending the list, and the lower-case one still
    // finds its substitute.
    SetPreload({"00000409", "00000c1a", "not a number", "00010409"});
    SetSubstitute("00000C1A", "00000409");
    EXPECT_EQ(GetKeyboardLayoutList(), (std::vector<HKL>{0x04090409, 0x04090C1A, 0xF0020409}));

    EXPECT_EQ(LoadKeyboardLayout("00000407", KLF_SUBSTITUTE_OK), 0x04070407u);
    // Loading again gives the same handle and adds no second entry to the list.
    EXPECT_EQ(LoadKeyboardLayout("00000407", KLF_SUBSTITUTE_OK), 0x04070407u);
    EXPECT_EQ(GetKeyboardLayoutList(),
              (std::vector<HKL>{0x04090409, 0x04090C1A, 0xF0020409, 0x04070407}));

    EXPECT_TRUE(UnloadKeyboardLayout(0x00000C1A));  // by the id it was loaded by
    EXPECT_TRUE(UnloadKeyboardLayout(0xF0020409));  // by its handle
    // The handle has left the list, so a second unload fails.
    EXPECT_FALSE(UnloadKeyboardLayout(0xF0020409));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetKeyboardLayoutList(), (std::vector<HKL>{0x04090409, 0x04070407}));
  }
}

TEST(KeyboardLayoutsTest, AnEmptyPreloadListStillGivesUnitedStatesEnglish) {
  test::ScopedPlatform machine;
  // No layout has this id, so the list would be empty without the fallback.
  SetPreload({"0000FFFF"});
  EXPECT_EQ(GetKeyboardLayoutList(), std::vector<HKL>{0x04090409});
}

TEST(KeyboardLayoutsTest, ImmIsIMEOnlyForInputMethodLayoutsOfTheMachine) {
  test::ScopedPlatform machine;
  // The id has to begin with E and also exist among the machine's layouts: 0xE0020411 has the form
  // but no entry, while 0x04110411 is Japanese but a plain layout.
  EXPECT_TRUE(ImmIsIME(0xE0010411));
  EXPECT_TRUE(ImmIsIME(0xE00E0804));
  EXPECT_FALSE(ImmIsIME(0xE0020411));
  EXPECT_FALSE(ImmIsIME(0x04110411));
  EXPECT_FALSE(ImmIsIME(0xF0020409));
}

TEST(KeyboardLayoutsTest, UserDefaultLangIDFallsBackToUnitedStatesEnglish) {
  test::ScopedPlatform machine;
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Control Panel\\International", true));
  reg.WriteString("Locale", "00000c0c");
  EXPECT_EQ(GetUserDefaultLangID(), 0x0C0C);
  // Neither a value that is not hexadecimal nor a missing one is an error; both give 0x0409.
  reg.WriteString("Locale", "French");
  EXPECT_EQ(GetUserDefaultLangID(), 0x0409);
  reg.DeleteValue("Locale");
  EXPECT_EQ(GetUserDefaultLangID(), 0x0409);
}

TEST(KeyboardLayoutsTest, LangIDFromLocale) {
  EXPECT_EQ(LangIDFromLocale("en_GB.UTF-8"), 0x0809);
  EXPECT_EQ(LangIDFromLocale("fr_FR@euro"), 0x040C);
  // A name without a known language gives 0 here, not United States English, so callers must
  // handle 0 themselves.
  EXPECT_EQ(LangIDFromLocale("POSIX"), 0);
  EXPECT_EQ(LangIDFromLocale(""), 0);
  EXPECT_EQ(LangIDFromLocale("xx_YY"), 0);
}

}  // namespace
}  // namespace zt
