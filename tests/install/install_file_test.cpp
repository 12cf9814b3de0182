/*
 * Checks how InstallFile picks an installer from the file's extension, which messages it adds
 * itself, and how it refuses keyboards that already lie in a keyboard folder. The table test
 * builds a new machine for each case, while the refusal test tries several names for one file on a
 * single machine.
 */
#include "install/install_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/registry_layout.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "tests/install/install_machine.h"

namespace zt {
namespace {

using test::InstallMachine;
using test::InstallTest;
using test::kUserRoot;

// Installing Test.ztx creates this key; its last part is the file name without the extension.
const std::string kInstalledKey =
    std::string(regnames::SRegKey_Zentyp60) + "\\Installed Keyboards\\Test";

TEST(InstallFile, PicksTheInstallerByExtensionAndShowsTheGenericMessages) {
  // Silence drops the generic messages but not those of the installer itself: bad.ztx gives two
  // messages normally and one when silent. The name .ztp has nothing before its dot and is treated
  // as unrecognised, not as a package. Test.ZTX is found although the file is written as Test.ztx,
  // so case matters in neither the name nor the extension.
  struct Case {
    const char* file;
    bool silent;
    int dialog;  // the install confirmation's answer; -1: not shown
    bool result;
    std::vector<std::string> messages;
  } cases[] = {
      {"C:\\in\\Test.ZTX", false, mrOk, true, {}},
      {"C:\\in\\Test.ztx", true, -1, true, {}},
      {"C:\\in\\Test.ztx", false, mrCancel, false, {}},
      {"C:\\in\\bad.ztx",
       false,
       -1,
       false,
       {"The keyboard file C:\\in\\bad.ztx is corrupt.",
        "The file bad.ztx was not installed successfully."}},
      {"C:\\in\\bad.ztx", true, -1, false, {"The keyboard file C:\\in\\bad.ztx is corrupt."}},
      {"C:\\in\\k.ztn", true, -1, false, {}},
      {"C:\\in\\k.ztn",
       false,
       -1,
       false,
       {"The file k.ztn is a keyboard source file.  You need to use Zentyp Developer to compile "
        "this file before you can install it."}},
      {"C:\\in\\k.zps",
       false,
       -1,
       false,
       {"The file k.zps is a keyboard package source file.  You need to use Zentyp Developer to "
        "compile this file before you can install it."}},
      {".ztp", false, -1, false, {"The file .ztp was not recognised as a Zentyp file."}},
      {"C:\\in\\readme.txt",
       false,
       -1,
       false,
       {"The file readme.txt was not recognised as a Zentyp file."}},
      {"C:\\in\\a.zta", true, -1, false, {}},
      {"C:\\in\\a.zta", false, -1, false, {"The file a.zta was not installed successfully."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << (c.silent ? " silent" : ""));
    InstallMachine m;
    m.WriteKeyboard("C:\\in\\Test.ztx");
    m.WriteFile("C:\\in\\bad.ztx", "not a keyboard");
    if (c.dialog >= 0) m.forms_.Answer(c.dialog);
    EXPECT_EQ(InstallFile(c.file, c.silent), c.result);
    EXPECT_EQ(m.prompts_.Texts(), c.messages);
    // Comparing with the result works for the whole table because Test.ztx is the only file in it
    // that can succeed.
    EXPECT_EQ(m.KeyExists(HKEY_LOCAL_MACHINE, kInstalledKey), c.result);
  }
}

TEST_F(InstallTest, RefusesAKeyboardInAKeyboardFolderHoweverItIsNamed) {
  // The file lies in the user's keyboard root; each name reaches it another way.
  WriteKeyboard(kUserRoot + "Test\\Test.ztx");
  const std::string hostRoot = HostPath(kUserRoot);
  ASSERT_EQ(symlink(hostRoot.c_str(), HostPath("C:\\link").c_str()), 0);
  const std::string refused =
      "Zentyp cannot install keyboards from the Keyboards folder as it will conflict with the "
      "installation process.  You must install the keyboard from another location.";
  // In order: other letter case, a detour through "..", a link to the root, and the host path seen
  // through drive Z. A plain comparison of the text with the root would miss them, so the folder
  // has to be resolved first.
  const std::string names[] = {
      UpperCase(kUserRoot) + "TEST\\Test.ztx",
      kUserRoot + "Test\\..\\Test\\Test.ztx",
      "C:\\link\\Test\\Test.ztx",
      test::ThroughDriveZ(kUserRoot + "Test\\Test.ztx"),
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // The four names share one machine, so messages of the previous name must go first.
    prompts_.Clear();
    // The refusal is shown although the call is silent, and it is the only message.
    EXPECT_FALSE(InstallFile(name, true));
    EXPECT_EQ(prompts_.Texts(), std::vector<std::string>{refused});
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kInstalledKey));
  }
  // A folder whose name only starts like the root is not in it.
  EXPECT_FALSE(IsInKeyboardsFolder(ExcludeTrailingBackslash(kUserRoot) + "2\\"));
}

}  // namespace
}  // namespace zt
