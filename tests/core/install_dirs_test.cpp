/*
 * Checks which folders keyboards and packages are installed to, when a computed root is written
 * back to the registry, and where the program library is found. The fixture registers the product;
 * tests then alter the stored values with Store or the rights with BecomeUser, call the function
 * and read the registry back through Stored. The administrator answer is cached outside the
 * fixture, so it has to be reset whenever the rights change and between tests.
 */
#include "core/install_dirs.h"

#include <gtest/gtest.h>

#include "core/directories.h"
#include "core/exceptions.h"
#include "core/registry_layout.h"
#include "core/system_services.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry/registry.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

// Both roots end in a backslash, so the tests can append a keyboard or package folder directly.
const std::string kUserRoot =
    "C:\\Documents and Settings\\tester\\Application Data\\Quenderwick\\Zentyp\\Keyboard\\";
const std::string kCommonRoot =
    "C:\\Documents and Settings\\All Users\\Application Data\\Quenderwick\\Zentyp\\Keyboard\\";

// A machine with the product registered: its key, its root and the layouts key.
class InstallDirs : public ::testing::Test {
 protected:
  // The cache is reset first so that an answer from an earlier test cannot carry over. EXPECT is
  // used because a fatal assertion needs a function returning void, which a constructor is not.
  InstallDirs() {
    ResetAdministratorCacheForTests();
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(reg.OpenKey(regnames::SRegKey_KeyboardLayouts, true));
    // The leading backslash makes the path start at the root key; without it the name would be
    // taken as relative to the layouts key that is open at this point.
    EXPECT_TRUE(reg.OpenKey(std::string("\\") + regnames::SRegKey_Zentyp60, true));
    reg.WriteString(regnames::SRegValue_RootPath, "C:\\Program Files\\Zentyp");
  }
  ~InstallDirs() override { ResetAdministratorCacheForTests(); }

  // Opens the product key without creating it, so this works only while the key made by the
  // fixture exists.
  void Store(const char* name, const std::string& value) {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(regnames::SRegKey_Zentyp60, false));
    reg.WriteString(name, value);
  }
  // The stored value, or "<none>".
  std::string Stored(const char* name) {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // The marker keeps a missing value apart from one stored as an empty string, which the tests
    // treat as different states.
    if (!reg.OpenKeyReadOnly(regnames::SRegKey_Zentyp60) || !reg.ValueExists(name)) return "<none>";
    return reg.ReadString(name);
  }
  void BecomeUser() {
    // Changing the configuration alone is not enough, since an answer cached earlier would still
    // say administrator.
    machine_->MutableConfig().administrator = false;
    ResetAdministratorCacheForTests();
  }

  // Being a member, it is built before the constructor's body runs and destroyed after the
  // destructor's body, so the registry calls in between have a machine to work on.
  test::ScopedPlatform machine_;
};

TEST_F(InstallDirs, UserRootIsTheApplicationDataFolderAndIsNeverStored) {
  // An empty file name gives the root itself, a keyboard adds its short name, and a package goes
  // below "_Package".
  EXPECT_EQ(GetKeyboardInstallDir(false, "", false), kUserRoot);
  EXPECT_EQ(GetKeyboardInstallDir(false, "C:\\Kbd\\Greek.ztx", false), kUserRoot + "Greek");
  EXPECT_EQ(GetPackageInstallDir(false, "Pkg.ztp"), kUserRoot + "_Package\\Pkg");
  EXPECT_EQ(Stored(regnames::SRegValue_RootKeyboardUserPath), "<none>");
}

TEST_F(InstallDirs, StoredRootsGetTheirBackslash) {
  // One value lacks the closing backslash and the other has it: the first gains one in the result,
  // the second is not doubled.
  Store(regnames::SRegValue_RootKeyboardUserPath, "D:\\Users\\Kbd");
  Store(regnames::SRegValue_RootKeyboardAdminPath, "D:\\All\\Kbd\\");
  EXPECT_EQ(GetKeyboardInstallDir(false, "", false), "D:\\Users\\Kbd\\");
  EXPECT_EQ(GetKeyboardInstallDir(true, "C:\\X\\Greek.ztp", true), "D:\\All\\Kbd\\_Package\\Greek");
  EXPECT_EQ(Stored(regnames::SRegValue_RootKeyboardAdminPath), "D:\\All\\Kbd\\");
}

TEST_F(InstallDirs, AllUsersRootIsComputedAndStoredByAnAdministrator) {
  EXPECT_EQ(GetKeyboardInstallDir(true, "C:\\X\\Greek.ztp", true), kCommonRoot + "_Package\\Greek");
  // Storing is a side effect of asking for the folder. Only the root is kept, without the package
  // part.
  EXPECT_EQ(Stored(regnames::SRegValue_RootKeyboardAdminPath), kCommonRoot);
}

TEST_F(InstallDirs, AUserComputesTheAllUsersRootWithoutStoringIt) {
  BecomeUser();
  // With administrator rights the call below would store the root, so the check on the registry
  // depends on this.
  ASSERT_FALSE(IsAdministrator());
  EXPECT_EQ(GetKeyboardInstallDir(true, "Greek", false), kCommonRoot + "Greek");
  EXPECT_EQ(Stored(regnames::SRegValue_RootKeyboardAdminPath), "<none>");
}

TEST_F(InstallDirs, EmptyStoredRootsCountAsMissing) {
  Store(regnames::SRegValue_RootKeyboardAdminPath, "");
  Store(regnames::SRegValue_RootKeyboardUserPath, "");
  EXPECT_EQ(GetKeyboardInstallDir(true, "Greek", false), kCommonRoot + "Greek");
  EXPECT_EQ(GetKeyboardInstallDir(false, "Greek", false), kUserRoot + "Greek");
  EXPECT_EQ(GetAllUsersKeyboardRoot(), kCommonRoot);
  // The empty value was replaced by the computed root, as happens when the value is missing.
  EXPECT_EQ(Stored(regnames::SRegValue_RootKeyboardAdminPath), kCommonRoot);
}

TEST_F(InstallDirs, MissingProductKeyRaises) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // The layouts key stays in place, so it is the missing product key that raises.
  ASSERT_TRUE(reg.DeleteKey(regnames::SRegKey_Zentyp60));
  EXPECT_THROW(GetKeyboardInstallDir(true, "Greek", false), EZentypNotInstalled);
}

TEST_F(InstallDirs, DllDirIsTheRootPathHoldingTheLibrary) {
  try {
    // The root path is recorded, but its folder and library do not exist yet, and this must raise.
    // FAIL is reached only when nothing was thrown.
    GetZentypDllDir();
    FAIL() << "no exception";
  } catch (const EZentypNotInstalled& e) {
    EXPECT_EQ(e.Message(),
              "The executable zentyp32.dll could not be found.  You should reinstall Quenderwick "
              "Zentyp.");
  }
  ASSERT_TRUE(ForceDirectories("C:\\Program Files\\Zentyp"));
  ASSERT_TRUE(WriteFileAtomic("C:\\Program Files\\Zentyp\\zentyp32.dll", "MZ"));
  // The recorded path has no closing backslash; the returned one does.
  EXPECT_EQ(GetZentypDllDir(), "C:\\Program Files\\Zentyp\\");
  // Without a recorded root the program's own folder is taken (the build's holds the library).
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey(regnames::SRegKey_Zentyp60, false));
  ASSERT_TRUE(reg.DeleteValue(regnames::SRegValue_RootPath));
  EXPECT_EQ(GetZentypDllDir(), ExtractFilePath(ParamStr(0)));
}

}  // namespace
}  // namespace zt
