/*
 * Exercises the removal of everything at once: packages, then the keyboards left over, and
 * separately the add-ins. The fixture plants registry records and files directly instead of
 * installing them, so that each item can be made whole or damaged. Damaged items serve as markers:
 * each gives a message when its turn comes, and the sequence of recorded messages reveals the
 * order of the walk. The tests also cover refused items, a file in use and an exception midway.
 */
#include "install/uninstall_all.h"

#include <gtest/gtest.h>

#include "core/directories.h"
#include "core/registry_layout.h"
#include "install/install_keyboard.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "tests/install/install_machine.h"
#include "tests/support/package_writer.h"

namespace zt {
namespace {

using test::InstallTest;
using test::kAllUsersRoot;
using test::kKeyboards;
using test::kPackages;
using test::kUserRoot;

const std::string kProduct = std::string(regnames::SRegKey_Zentyp60) + "\\";
const std::string kAddins = kProduct + "Add-ins\\";
const char* const kNotFound = "The package installation could not be found.";

class UninstallAllTest : public InstallTest {
 protected:
  // A package for all users with one member keyboard, as its installer leaves it.
  void PlantPackage(const std::string& name, const std::string& member) {
    // The member's file lives in the package's folder, so removing the package takes the keyboard
    // file with it.
    const std::string folder = kAllUsersRoot + "_Package\\" + name + "\\";
    WriteFile(folder + "ztp.inf", test::PackageInfWriter()
                                      .Info("name", name + " package", "")
                                      .File("Keyboard", member + ".ztx")
                                      .File("Description", "ztp.inf")
                                      .Build());
    WriteKeyboard(folder + member + ".ztx");
    SetValue(HKEY_LOCAL_MACHINE, kPackages + name, "package inf file", folder + "ztp.inf");
    SetValue(HKEY_LOCAL_MACHINE, kPackages + name, "package description", name + " package");
    SetValue(HKEY_LOCAL_MACHINE, kKeyboards + member, "zentyp file", folder + member + ".ztx");
    // This value ties the keyboard to its package. Without it the keyboard would look like one
    // installed on its own.
    SetValue(HKEY_LOCAL_MACHINE, kKeyboards + member, "package name", name);
  }
  // A keyboard whose file has gone: its uninstall says so, naming the file.
  void PlantLostKeyboard(HKEY root, const std::string& name) {
    const std::string dir = root == HKEY_LOCAL_MACHINE ? kAllUsersRoot : kUserRoot;
    SetValue(root, kKeyboards + name, "zentyp file", dir + name + "\\" + name + ".ztx");
    // The folder exists but the file is never written, which is what makes the uninstall report it
    // missing.
    ASSERT_TRUE(ForceDirectories(dir + name));
  }
  // Must build the same path as PlantLostKeyboard, including the choice of folder by root, since
  // the texts are compared whole.
  std::string Missing(HKEY root, const std::string& name) {
    const std::string dir = root == HKEY_LOCAL_MACHINE ? kAllUsersRoot : kUserRoot;
    return "The file '" + dir + name + "\\" + name + ".ztx' was missing.";
  }
};

TEST_F(UninstallAllTest, PackagesGoFirstThenKeyboardsOfTheUserThenOfAllUsers) {
  // Has no "package inf file", so its uninstall can only report that the installation was not
  // found. That message marks when packages are handled.
  SetValue(HKEY_CURRENT_USER, kPackages + "Broken", "package description", "no description");
  PlantPackage("Pkg", "Member");
  PlantLostKeyboard(HKEY_LOCAL_MACHINE, "Common");
  PlantLostKeyboard(HKEY_CURRENT_USER, "Mine");
  // A keyboard of a package that is no longer installed goes on its own.
  PlantLostKeyboard(HKEY_LOCAL_MACHINE, "Orphan");
  SetValue(HKEY_LOCAL_MACHINE, kKeyboards + "Orphan", "package name", "Gone");

  EXPECT_EQ(UninstallAllPackagesAndKeyboards(ufSilent), urDone);
  // The broken package speaks first, then the user's "Mine", then the all-users "Common" and
  // "Orphan". "Member" gives no message, because it went with its package and was no longer there
  // when the keyboards' turn came.
  EXPECT_EQ(prompts_.Texts(),
            (std::vector<std::string>{kNotFound, Missing(HKEY_CURRENT_USER, "Mine"),
                                      Missing(HKEY_LOCAL_MACHINE, "Common"),
                                      Missing(HKEY_LOCAL_MACHINE, "Orphan")}));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kPackages + "Pkg"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kKeyboards + "Member"));
  EXPECT_FALSE(Exists(kAllUsersRoot + "_Package\\Pkg"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kKeyboards + "Common"));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kKeyboards + "Mine"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kKeyboards + "Orphan"));
  // With ufSilent no confirmation form may open, even though several items are removed.
  EXPECT_TRUE(forms_.Calls().empty());
}

TEST_F(UninstallAllTest, NothingInstalledShowsNothing) {
  EXPECT_EQ(UninstallAllPackagesAndKeyboards(ufSilent | ufRemoveFonts), urDone);
  EXPECT_EQ(UninstallAllAddins(ufSilent), urDone);
  EXPECT_TRUE(prompts_.Texts().empty());
}

TEST_F(UninstallAllTest, ANormalUserIsRefusedTheAllUsersItemsAndTheWalkGoesOn) {
  PlantPackage("Pkg", "Member");
  PlantLostKeyboard(HKEY_LOCAL_MACHINE, "Common");
  PlantLostKeyboard(HKEY_CURRENT_USER, "Mine");
  // The all-users items had to be planted first, while the machine still allowed it.
  BecomeUser();
  // Refusals do not change the overall result: it stays urDone although "Pkg" and "Common" remain.
  EXPECT_EQ(UninstallAllPackagesAndKeyboards(ufSilent), urDone);
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kPackages + "Pkg"));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kKeyboards + "Common"));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kKeyboards + "Mine"));
  std::vector<std::string> texts = prompts_.Texts();
  // Stops the test before the indexing below if messages are lacking. The first is the refusal for
  // the package, the second comes from "Mine", and the refusal for "Common" follows, so the walk
  // did not stop at the first one.
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0], "You must be an administrator to uninstall this keyboard.");
  EXPECT_EQ(texts[1], Missing(HKEY_CURRENT_USER, "Mine"));
}

TEST_F(UninstallAllTest, AFileInUseAsksForTheRestartAndAnExceptionEndsTheWalk) {
  WriteKeyboard("C:\\in\\Busy.ztx");
  ASSERT_EQ(InstallKeyboard("C:\\in\\Busy.ztx", "", ifSilent), isInstalled);
  auto faults = std::make_unique<InjectedFileFaults>();
  faults->Fail(FileOperation::Delete, kAllUsersRoot + "Busy\\Busy.ztx", ERROR_SHARING_VIOLATION);
  machine_->Replace<FileFaults>(std::move(faults));
  // One file that cannot be deleted is enough to turn the result of the whole walk into
  // urRebootNeeded.
  EXPECT_EQ(UninstallAllPackagesAndKeyboards(ufSilent), urRebootNeeded);

  PlantLostKeyboard(HKEY_LOCAL_MACHINE, "Later");
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(kKeyboards + "Broken", true));
    // Stores a number where a keyboard record normally holds a path string. Reading this record
    // raises the exception expected below, and "Broken" comes before "Later" in the walk.
    reg.WriteInteger("zentyp file", 1);
  }
  prompts_.Clear();
  // The exception reaches the caller instead of being turned into a result, so items after the
  // failing one are left untouched.
  EXPECT_THROW(UninstallAllPackagesAndKeyboards(ufSilent), Exception);
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kKeyboards + "Later"));  // after the failure
}

TEST_F(UninstallAllTest, AddinsOfAllUsersAreUninstalledAndTheUsersAreLeft) {
  SetValue(HKEY_LOCAL_MACHINE, kAddins + "shared", "addin file name", "C:\\Addins\\shared.zta");
  SetValue(HKEY_CURRENT_USER, kAddins + "mine", "addin file name", "C:\\Addins\\mine.zta");
  // Without an "addin file name" there is no file to uninstall, so this record is passed over and
  // must survive without an error or a message.
  SetValue(HKEY_LOCAL_MACHINE, kAddins + "nameless", "addin name", "no file");
  EXPECT_EQ(UninstallAllAddins(ufSilent), urDone);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kAddins + "shared"));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kAddins + "nameless"));
  // The add-in under the user's root is not part of this walk, even though the packages and
  // keyboards of the user are part of theirs.
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kAddins + "mine"));
  EXPECT_TRUE(forms_.Calls().empty());
  EXPECT_TRUE(prompts_.Texts().empty());
}

}  // namespace
}  // namespace zt
