/*
 * Exercises the uninstall of a font, an add-in and a visual keyboard on a simulated machine whose
 * files, registry and prompts can be read back afterwards. The font and visual keyboard tables
 * build a new machine for each row, so a registration or an injected fault cannot reach the next
 * row. The add-in cases share the fixture's one machine and write their records anew each time. A
 * row first lays out files and values, then makes deletion fail or fills the restart list, then
 * calls the function and compares result, records, files and messages.
 */
#include "install/uninstall_items.h"

#include <gtest/gtest.h>

#include "core/registry_layout.h"
#include "install/install_keyboard.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/prompter.h"
#include "platform/rtl.h"
#include "tests/install/install_machine.h"
#include "tests/support/font_writer.h"
#include "tests/support/pending_operations.h"

namespace zt {
namespace {

using test::InstallMachine;
using test::InstallTest;
using test::kKeyboards;

const std::string kFonts = "C:\\WINDOWS\\Fonts\\";
const std::string kFontsKey = regnames::SRegKey_FontsNT;
// Has no trailing backslash because the key itself holds values, while each add-in also has a
// subkey below it.
const std::string kAddins = std::string(regnames::SRegKey_Zentyp60) + "\\Add-ins";

// The installed file is found by name in the Fonts folder, and its registration goes only if the
// value's data names that file. The comparison ignores case: "TEST.TTF" matches test.ttf and
// everything is removed, while "other.ttf" leaves value and file alone. That second outcome still
// counts as urDone, with no message.
TEST(UninstallFont, RemovesOnlyAFontRegisteredUnderItsOwnFile) {
  enum class Font { Good, Unreadable, Missing };
  // Both endings follow "The font '...'". The name in quotes is the font's full name when the file
  // can be read and the bare file name otherwise.
  const std::string inUse = " is still in use.  It will be removed next time you restart Windows.";
  const std::string left =
      " is still in use and could not be scheduled for removal the next time you restart "
      "Windows.";
  struct Case {
    const char* name;
    Font font;
    bool inUse;                  // the file cannot be deleted now
    const char* registeredFile;  // the data of "Test Sans (TrueType)"
    TUninstallResult result;
    // The two differ when the file is in use: its registration goes at once, while the file stays
    // on the disk, whether or not a restart will remove it.
    bool valueKept, fileKept;
    std::vector<std::string> messages;
    bool full = false;  // nothing more can be scheduled for the restart
  } cases[] = {
      {"removed", Font::Good, false, "TEST.TTF", urDone, false, false, {}},
      {"another file's", Font::Good, false, "other.ttf", urDone, true, true, {}},
      {"in use",
       Font::Good,
       true,
       "test.ttf",
       urRebootNeeded,
       false,
       true,
       {"The font 'Test Sans'" + inUse}},
      // No restart would remove it: it stays, and that is said.
      {"in use, nothing can be scheduled",
       Font::Good,
       true,
       "test.ttf",
       urFailed,
       false,
       true,
       {"The font 'Test Sans'" + left},
       true},
      // A file that can no longer be read goes when a registration named it, under its file
      // name.
      {"unreadable", Font::Unreadable, false, "test.ttf", urDone, false, false, {}},
      {"unreadable, in use",
       Font::Unreadable,
       true,
       "test.ttf",
       urRebootNeeded,
       false,
       true,
       {"The font 'test.ttf'" + inUse}},
      {"unreadable, in use, nothing can be scheduled",
       Font::Unreadable,
       true,
       "test.ttf",
       urFailed,
       false,
       true,
       {"The font 'test.ttf'" + left},
       true},
      {"unreadable, named by no value",
       Font::Unreadable,
       false,
       "other.ttf",
       urDone,
       true,
       true,
       {}},
      {"missing", Font::Missing, false, "test.ttf", urDone, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallMachine m;
    const std::string installed = kFonts + "test.ttf";
    if (c.font != Font::Missing)
      m.WriteFile(installed,
                  c.font == Font::Unreadable
                      ? std::string("not a font")
                      : test::FontWriter().Names("Test", "Regular", "Test Sans").Build());
    // Loaded as a running system would have it, so that the end of the case can tell whether the
    // uninstall released the font.
    PlatformService<FontResources>().Add(installed);
    m.SetValue(HKEY_LOCAL_MACHINE, kFontsKey, "Test Sans (TrueType)", c.registeredFile);
    m.SetValue(HKEY_LOCAL_MACHINE, kFontsKey, "Another (TrueType)", "another.ttf");
    if (c.inUse) {
      auto faults = std::make_unique<InjectedFileFaults>();
      // Only deleting this one path fails; other file operations go on as usual.
      faults->Fail(FileOperation::Delete, installed, ERROR_SHARING_VIOLATION);
      Platform::Current().Replace<FileFaults>(std::move(faults));
    }
    // Comes after the setup and just before the call, so the uninstall is what meets the full
    // list.
    if (c.full) test::FillPendingOperations();
    // The path points into a package folder that does not exist on the machine; only its file name
    // links it to the installed copy.
    EXPECT_EQ(UninstallFont("C:\\package\\test.ttf"), c.result);
    EXPECT_EQ(m.Value(HKEY_LOCAL_MACHINE, kFontsKey, "Test Sans (TrueType)") != "<none>",
              c.valueKept);
    EXPECT_EQ(m.Value(HKEY_LOCAL_MACHINE, kFontsKey, "Another (TrueType)"), "another.ttf");
    EXPECT_EQ(m.Exists(installed), c.fileKept);
    // Holds for a file in use while the list has room. With a full list the same file stays but is
    // not scheduled, and the result is urFailed instead of urRebootNeeded.
    EXPECT_EQ(test::ScheduledForDeletion(installed), c.inUse && !c.full);
    EXPECT_EQ(m.prompts_.Texts(), c.messages);
    // A readable font must stay loaded exactly when its registration stays. In the rows where it
    // is in use, it is therefore released even though the file is still there.
    if (c.font == Font::Good) {
      EXPECT_EQ(PlatformService<FontResources>().Holds(installed), c.valueKept);
    }
  }
}

// The add-ins the tests' build makes, copied into the machine.
class AddinTest : public InstallTest {
 protected:
  std::string Place(const std::string& variant) {
    const std::string name = "C:\\Addins\\addin_" + variant + ".zta";
    WriteFile(name,
              test::ReadHostFile(std::string(ZT_TEST_ADDIN_DIR) + "/addin_" + variant + ".zta"));
    Register(name);
    return name;
  }
  // Writes the records an uninstall has to tell apart: a subkey named after the file without its
  // extension, a value holding the same path in upper case, and two values that are not this
  // add-in's. The upper case means that "mine" is found only by a comparison that ignores case. It
  // returns void because ASSERT_TRUE can be used only in such a function.
  void Register(const std::string& name) {
    const std::string stem = ChangeFileExt(ExtractFileName(name), "");
    SetValue(HKEY_CURRENT_USER, kAddins + "\\" + stem, "addin file name", name);
    SetValue(HKEY_CURRENT_USER, kAddins, "mine", UpperCase(name));
    SetValue(HKEY_CURRENT_USER, kAddins, "someone else's", "C:\\other.zta");
    // The integer stands among string values, so a search through the key's data has to pass over
    // a value of another type. The key is opened without creating it, as the lines above have
    // already made it.
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(kAddins, false));
    reg.WriteInteger("a number", 7);
  }
  // Looks at the subkey alone; the tests check the "mine" value separately.
  bool Registered(const std::string& name) {
    return KeyExists(HKEY_CURRENT_USER, kAddins + "\\" + ChangeFileExt(ExtractFileName(name), ""));
  }
};

// An answer of one from the add-in's export means it dealt with itself, so the program leaves the
// records alone. With no export, an answer of zero or a file that cannot be loaded, the program
// removes them itself: at once when silent, otherwise after asking. Cancel then gives urCancelled
// and keeps both the subkey and the value.
TEST_F(AddinTest, TheAddinUnregistersItselfOrTheProgramRemovesItsRecords) {
  struct Case {
    const char* variant;  // none: no export; zero, one: the export's answer; text: no library
    TUninstallFlags flags;
    int answer;  // to the question; -1 none asked
    TUninstallResult result;
    bool recordsKept;
  } cases[] = {
      {"one", ufSilent, -1, urDone, true},   {"one", 0, -1, urDone, true},
      {"none", ufSilent, -1, urDone, false}, {"zero", ufSilent, -1, urDone, false},
      {"zero", 0, mrOk, urDone, false},      {"zero", 0, mrCancel, urCancelled, true},
      {"text", 0, mrOk, urDone, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.variant << " " << c.flags);
    std::string name;
    if (std::string(c.variant) == "text") {
      name = "C:\\Addins\\text.zta";
      WriteFile(name, "MZ not a library for this machine");
      Register(name);
    } else {
      name = Place(c.variant);
    }
    if (c.answer >= 0) prompts_.Answer(c.answer);
    // The prompter lives through all the cases, so earlier prompts are dropped to let the count
    // below be exactly one.
    prompts_.Clear();
    EXPECT_EQ(UninstallAddin(name, c.flags, false), c.result);
    EXPECT_EQ(Registered(name), c.recordsKept);
    EXPECT_EQ(Value(HKEY_CURRENT_USER, kAddins, "mine") != "<none>", c.recordsKept);
    EXPECT_EQ(Value(HKEY_CURRENT_USER, kAddins, "someone else's"), "C:\\other.zta");
    EXPECT_EQ(Value(HKEY_CURRENT_USER, kAddins, "a number"), "7");
    // Whatever becomes of the records, the add-in's file stays in its place.
    EXPECT_TRUE(Exists(name));
    if (c.answer >= 0) {
      ASSERT_EQ(prompts_.Prompts().size(), 1u);
      EXPECT_EQ(prompts_.Prompts()[0].text,
                "The add-in '" + ExtractFileName(name) +
                    "' did not uninstall itself.  Do you want to try and uninstall this add-in "
                    "anyway?");
    }
  }
}

TEST_F(AddinTest, AMissingAddinIsRemovedOnlyWhenTheUserAgrees) {
  const std::string name = "C:\\Addins\\gone.zta";
  // Only the records are written, never the file, which is what makes the add-in a missing one.
  Register(name);
  prompts_.Answer(mrCancel);
  EXPECT_EQ(UninstallAddin(name, 0, false), urCancelled);
  EXPECT_TRUE(Registered(name));
  EXPECT_EQ(prompts_.Texts(),
            std::vector<std::string>{"The file 'gone.zta' was missing from the add-in "
                                     "installation.  Do you want to try and uninstall this "
                                     "add-in anyway?"});
  // The cancelled call left the records in place, so they serve again here. Silent, the same
  // missing file brings no question and the records go.
  EXPECT_EQ(UninstallAddin(name, ufSilent, false), urDone);
  EXPECT_FALSE(Registered(name));
}

TEST(UninstallVisualKeyboard, RemovesTheValueAndTheFile) {
  struct Case {
    const char* name;
    bool hasValue;
    bool fileThere;
    bool inUse;
    TUninstallResult result;
    std::vector<std::string> messages;
    // Last and defaulted, so that only the row that needs a full list has to mention it.
    bool full = false;  // nothing more can be scheduled for the restart
  } cases[] = {
      {"removed", true, true, false, urDone, {}},
      {"no visual keyboard",
       false,
       false,
       false,
       urFailed,
       {"The keyboard named 'Test keyboard' was not found and could not be uninstalled."}},
      {"file gone", true, false, false, urDone, {"The file 'C:\\in\\Test.zvk' was missing."}},
      {"in use",
       true,
       true,
       true,
       urRebootNeeded,
       {"The file 'C:\\in\\Test.zvk' is currently in use."}},
      // The keyboard has no visual keyboard any more; its file stays, and that is said.
      {"in use, nothing can be scheduled",
       true,
       true,
       true,
       urDone,
       {"The file 'C:\\in\\Test.zvk' is currently in use and could not be scheduled for deletion "
        "on the next reboot."},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallMachine m;
    m.WriteKeyboard("C:\\in\\Test.ztx");
    // The keyboard's key has to exist before a visual keyboard can be attached to it. The install
    // leaves no such value by itself, which the row without one relies on.
    ASSERT_EQ(InstallKeyboard("C:\\in\\Test.ztx", "", ifSilent), isInstalled);
    if (c.hasValue)
      m.SetValue(HKEY_LOCAL_MACHINE, kKeyboards + "Test", "visual keyboard", "C:\\in\\Test.zvk");
    if (c.fileThere) m.WriteFile("C:\\in\\Test.zvk", "zvk");
    if (c.inUse) {
      auto faults = std::make_unique<InjectedFileFaults>();
      faults->Fail(FileOperation::Delete, "C:\\in\\Test.zvk", ERROR_SHARING_VIOLATION);
      Platform::Current().Replace<FileFaults>(std::move(faults));
    }
    if (c.full) test::FillPendingOperations();
    // Called with the short name, yet the message for a keyboard without a visual keyboard shows
    // its full name, 'Test keyboard'.
    EXPECT_EQ(UninstallVisualKeyboard("Test"), c.result);
    EXPECT_EQ(m.prompts_.Texts(), c.messages);
    // The value is gone in every row, even where the file could not be deleted, so the keyboard
    // never keeps pointing at a file that is due to go.
    EXPECT_EQ(m.Value(HKEY_LOCAL_MACHINE, kKeyboards + "Test", "visual keyboard"), "<none>");
    // The file outlives the call only where its deletion was refused; in the other rows it was
    // deleted or was never there.
    EXPECT_EQ(m.Exists("C:\\in\\Test.zvk"), c.inUse);
  }
}

}  // namespace
}  // namespace zt
