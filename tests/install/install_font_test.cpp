/*
 * Checks that InstallFont copies a font to the Fonts folder, loads it and records it in the
 * registry, and that a failure at a later step takes the copy away again. A small font named Quill
 * is built as the source; a recorder stands in for the system's font loading and can refuse chosen
 * paths. Each outcome is judged by the result, the message, the copied file, the registry value
 * and the list of loaded fonts.
 */
#include "install/install_font.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "core/registry_layout.h"
#include "core/ttinfo.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry/registry.h"
#include "tests/support/font_recorder.h"
#include "tests/support/font_writer.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/scripted_prompter.h"

namespace zt {
namespace {

const char* const kFontsFolder = "C:\\WINDOWS\\Fonts\\";
// The value's name comes from the full name inside the font, not from the file: "Quill Regular"
// plus " (TrueType)". Its data is the bare file name quill.ttf.
const char* const kValue = "Quill Regular (TrueType)";

// Opens the key read-only, so looking for a value never creates the key whose absence a case
// depends on.
std::string FontsValue(const char* key, const char* value) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKeyReadOnly(key) || !reg.ValueExists(value)) return "(none)";
  return reg.ReadString(value);
}

// The machine is declared before the prompter and the recorder so that it exists when they are
// installed. The constructor's body runs after all three, which lets HostPath place the font on
// this machine.
class InstallFontTest : public ::testing::Test {
 protected:
  InstallFontTest() {
    test::WriteHostFile(HostPath(kSource),
                        test::FontWriter().Names("Quill", "Regular", "Quill Regular").Build());
  }
  static constexpr const char* kSource = "C:\\pkg\\quill.ttf";
  test::ScopedPlatform machine_;
  test::ScriptedPrompter& prompter_ = test::InstallScriptedPrompter();
  test::FontRecorder& fonts_ = test::InstallFontRecorder();
};

TEST_F(InstallFontTest, ReturnsAndMessagesAsTheTableSays) {
  enum Setup {
    kFresh,
    kRegistered,
    kInFontsFolder,
    kNoFontsKey,
    kNotAdministrator,
    kNotLoadable,
    kWindows98
  };
  const struct Case {
    Setup setup;
    bool result;
    const char* message;  // '' for none
    bool copyStays;       // the Fonts folder holds quill.ttf afterwards
  } cases[] = {
      {kFresh, true, "", true},
      {kWindows98, true, "", true},
      {kRegistered, false, "", false},
      {kInFontsFolder, false, "", true},
      {kNoFontsKey, false,
       "The font quill.ttf could not be installed.  Your Windows font information may be corrupt.",
       false},
      {kNotAdministrator, false,
       "The font quill.ttf could not be installed.  You may need administrator access to install "
       "this font.",
       false},
      {kNotLoadable, false, "The font quill.ttf was not installed due to Windows error 11.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setup);
    // These locals give each case its own machine, so files and registry values do not carry over.
    // The fixture's prompter_ and fonts_ are not looked at in this test.
    test::ScopedPlatform machine;
    test::ScriptedPrompter& prompter = test::InstallScriptedPrompter();
    test::FontRecorder& fonts = test::InstallFontRecorder();
    test::WriteHostFile(HostPath(kSource),
                        test::FontWriter().Names("Quill", "Regular", "Quill Regular").Build());
    // The key that the final checks read; the Windows 98 case switches it, since that system keeps
    // its font list elsewhere.
    const char* key = regnames::SRegKey_FontsNT;
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    switch (c.setup) {
      case kFresh:
        break;
      case kWindows98:
        machine->MutableConfig().version = OsVersionFromName("98");
        key = regnames::SRegKey_Fonts9x;
        break;
      case kRegistered:
        // The font counts as installed once its value exists, even with another file name in it.
        // InstallFont then returns false without a message or a copy.
        ASSERT_TRUE(reg.OpenKey(key, false));
        reg.WriteString(kValue, "other.ttf");
        break;
      case kInFontsFolder:
        // A file of the same name blocks the installation and must survive it, which is why its
        // content is compared afterwards.
        test::WriteHostFile(HostPath(std::string(kFontsFolder) + "quill.ttf"), "someone else's");
        break;
      case kNoFontsKey:
        ASSERT_TRUE(reg.DeleteKey(std::string("\\") + key));
        break;
      case kNotAdministrator: {
        // The registry refuses the write; the Fonts folder (here a folder of the user's own)
        // takes the copy.
        std::string fonts = HostPath(ExcludeTrailingBackslash(kFontsFolder));
        // rmdir succeeds only on an empty folder. A link to a scratch folder takes its place, and
        // writing .keep there creates the link's target. With the copy possible, the failure comes
        // from the registry write, and the copy has to be removed again.
        ASSERT_EQ(rmdir(fonts.c_str()), 0);
        test::WriteHostFile(machine.Scratch("fonts/.keep"), "");
        ASSERT_EQ(symlink(machine.Scratch("fonts").c_str(), fonts.c_str()), 0);
        machine->MutableConfig().administrator = false;
        break;
      }
      case kNotLoadable:
        // The refused path is that of the copy, so this case fails after copying; the copy and the
        // registry value must both be absent at the end.
        fonts.refuse.insert(HostPath(std::string(kFontsFolder) + "quill.ttf"));
        break;
    }
    EXPECT_EQ(InstallFont(kSource), c.result);
    std::vector<std::string> expected;
    if (*c.message) expected.push_back(c.message);
    EXPECT_EQ(prompter.Texts(), expected);
    const std::string dest = std::string(kFontsFolder) + "quill.ttf";
    EXPECT_EQ(FileExists(dest), c.copyStays);
    if (c.setup == kInFontsFolder) {
      EXPECT_EQ(test::ReadHostFile(HostPath(dest)), "someone else's");
    }
    if (c.result) {
      EXPECT_EQ(FontsValue(key, kValue), "quill.ttf");
      // Exactly one load is expected, and of the copy in the Fonts folder, not of the source.
      EXPECT_EQ(fonts.loaded, std::vector<std::string>{HostPath(dest)});
    } else if (c.setup != kRegistered) {
      EXPECT_EQ(FontsValue(key, kValue), "(none)");
    }
  }
}

TEST_F(InstallFontTest, AFileThatIsNoTrueTypeFontStopsWithItsError) {
  test::WriteHostFile(HostPath("C:\\pkg\\old.fon"), "MZ" + std::string(200, '\0'));
  // A file with the wrong format is reported by an exception instead of a false result, and before
  // a copy or a prompt is made.
  EXPECT_THROW(InstallFont("C:\\pkg\\old.fon"), EInvalidTrueTypeFont);
  EXPECT_FALSE(FileExists(std::string(kFontsFolder) + "old.fon"));
  EXPECT_TRUE(prompter_.Texts().empty());
}

TEST_F(InstallFontTest, TheOrphanCopyOfAFailedInstallNoLongerBlocksTheNextOne) {
  // The first attempt fails at loading, after the copy was made. If that copy stayed behind, the
  // second attempt would find quill.ttf in the Fonts folder and return false, as the
  // kInFontsFolder case does.
  fonts_.refuse.insert(HostPath(std::string(kFontsFolder) + "quill.ttf"));
  EXPECT_FALSE(InstallFont(kSource));
  fonts_.refuse.clear();
  prompter_.Clear();
  EXPECT_TRUE(InstallFont(kSource));
  EXPECT_TRUE(prompter_.Texts().empty());
  EXPECT_EQ(FontsValue(regnames::SRegKey_FontsNT, kValue), "quill.ttf");
}

}  // namespace
}  // namespace zt
