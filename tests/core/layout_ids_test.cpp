#include "core/layout_ids.h"

#include <gtest/gtest.h>

#include "core/hotkey_state.h"
#include "core/hotkeys.h"
#include "core/registry_layout.h"
#include "platform/registry/registry.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

TEST(HotkeyStateTest, ClassOfTheKeyAndItsModifiers) {
  struct Case {
    uint32_t hotkey;
    uint8_t state;
  };
  const Case cases[] = {
      {0, 0},
      {'A', 1},
      {'A' | kHotkeyShift, 1},
      {'A' | kHotkeyCtrl, 0},
      {'0' | kHotkeyAlt, 0},
      {0x70, 0},  // F1
      {0x70 | kHotkeyShift, 0},
      {0x87, 0},  // F24
      {0x88, 2},
      {0x0D, 2},  // Enter
      {0x0D | kHotkeyCtrl | kHotkeyAlt | kHotkeyShift, 2},
      {0x3A | kHotkeyCtrl, 2},
      {0xBA, 1},
      {0xC1 | kHotkeyCtrl, 2},
      {0xE5 | kHotkeyCtrl, 2},
      {0xE6, 1},
      {0xE7 | kHotkeyCtrl, 2},
      {0xF5, 1},
      {0xF6 | kHotkeyCtrl, 2},
      {0x1FF41 | kHotkeyCtrl, 0},  // only the low 8 bits name the key
  };
  for (const Case& c : cases)
    EXPECT_EQ(HotkeyState(c.hotkey), c.state) << std::hex << c.hotkey;
}

TEST(LayoutIdsTest, LanguageAndVariantIds) {
  EXPECT_EQ(PrimaryLangID(0x0C1A), 0x1A);
  EXPECT_EQ(MakeLangID(0x07, 1), 0x0407);
  EXPECT_EQ(MakeLangID(0x1A, 3), 0x0C1A);
  EXPECT_TRUE(IsUnknownLanguage(0x000105FE));
  EXPECT_TRUE(IsUnknownLanguage(0x000005FE));
  EXPECT_FALSE(IsUnknownLanguage(0x05FE0409));
  EXPECT_EQ(GetVariantLayoutID(0xF0020409), 2u);
  EXPECT_EQ(GetVariantLayoutID(0xF0C105FE), 0xC1u);
  EXPECT_EQ(GetVariantLayoutID(0xEFFF0409), 0u);
  EXPECT_EQ(GetVariantLayoutID(0x04070407), 0u);
}

TEST(LayoutIdsTest, GetBaseLayoutID) {
  test::ScopedPlatform machine;
  EXPECT_EQ(GetBaseLayoutID(0xF0020409), 0x00010409u);  // the layout whose "Layout Id" is 0002
  EXPECT_EQ(GetBaseLayoutID(0xF0010409), 0x00020409u);
  EXPECT_EQ(GetBaseLayoutID(0xF0770409), 0x0409u);  // no such variant: the language
  EXPECT_EQ(GetBaseLayoutID(0x04090C1A), 0x0409u);  // below F000: the high word itself
  EXPECT_EQ(GetBaseLayoutID(0xD0010407), 0xD001u);
  EXPECT_EQ(GetBaseLayoutID(0xE0010411), 0xE0010411u);  // an input method stays as it is
}

// Another program may write a "layout id" as a number or as bytes: it names no variant,
// before the variant's layout (00010407 sorts before 00010409) and in it.
TEST(LayoutIdsTest, ALayoutIdThatIsNoTextNamesNoVariant) {
  struct Case {
    const char* key;
    bool binary;
    HKL hkl;
    uint32_t base;
  };
  const Case cases[] = {
      {"00010407", false, 0xF0020409, 0x00010409},
      {"00010407", true, 0xF0010409, 0x00020409},
      {"00010409", false, 0xF0020409, 0x0409},  // as if it had none: the language
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.binary ? " binary" : " number"));
    test::ScopedPlatform machine;
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(
        reg.OpenKey(std::string("\\") + regnames::SRegKey_KeyboardLayouts + "\\" + c.key, false));
    if (c.binary)
      reg.WriteBinaryData("layout id", {0x02, 0x00});
    else
      reg.WriteInteger("layout id", 2);
    EXPECT_EQ(GetBaseLayoutID(c.hkl), c.base);
  }
}

TEST(LayoutIdsTest, FindBaseLayout) {
  test::ScopedPlatform machine;
  TRegistry user;
  ASSERT_TRUE(user.OpenKey("Control Panel\\International", true));
  struct Case {
    uint32_t language;
    const char* userLocale;
    uint32_t base;
  };
  const Case cases[] = {
      {0x0407, "00000409", 0x0407},  // its own layout
      {0x0C07, "00000409", 0x0407},  // that of the primary language with sublanguage 1
      {0x0436, "0000080C", 0x080C},  // the user's language
      {0x0436, "00000C0C", 0x040C},  // the user's primary language
      {0x0436, "00000439", 0x0409},  // nothing: United States English
  };
  for (const Case& c : cases) {
    user.WriteString("Locale", c.userLocale);
    EXPECT_EQ(FindBaseLayout(c.language), c.base) << std::hex << c.language << " " << c.userLocale;
  }

  TRegistry machineKeys;
  machineKeys.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(machineKeys.DeleteKey("System\\CurrentControlSet\\Control\\keyboard layouts"));
  EXPECT_EQ(FindBaseLayout(0x0407), 0u);
}

}  // namespace
}  // namespace zt
