/*
 * Checks how the product folders are found through the "root path" value of three keys under
 * HKEY_LOCAL_MACHINE. The tests store the value directly or through SetZentypRootPath and then
 * query it. Without a usable path the 6.0 lookup throws, while the 5.0 one returns an empty
 * string.
 */
#include "core/product_roots.h"

#include <gtest/gtest.h>

#include "core/registry_layout.h"
#include "platform/exception.h"
#include "platform/registry/registry.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

// Returns void because ASSERT_TRUE needs that; a failure ends only this helper, and the calling
// test goes on.
void WriteRootPath(const char* key, const char* value) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey(key, true));
  reg.WriteString("root path", value);
}

TEST(ProductRoots, AFreshMachineHasNoProduct) {
  test::ScopedPlatform machine;
  EXPECT_FALSE(IsZentyp60Installed());
  EXPECT_FALSE(IsZentyp50Installed());
  EXPECT_FALSE(IsZentypDeveloperInstalled());
  EXPECT_EQ(GetZentyp50RootPath(), "");
  try {
    GetZentypRootPath();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Unable to find the Zentyp directory.  You should reinstall Zentyp.");
  }
  EXPECT_THROW(GetZentypDeveloperRootPath(), Exception);
}

TEST(ProductRoots, RootPathsGetExactlyOneBackslash) {
  test::ScopedPlatform machine;
  // A missing backslash is added and an existing one is not doubled.
  for (const char* stored : {"C:\\Zentyp", "C:\\Zentyp\\"}) {
    WriteRootPath(regnames::SRegKey_Zentyp60, stored);
    WriteRootPath(regnames::SRegKey_Zentyp50, stored);
    WriteRootPath(regnames::SRegKey_ZentypDeveloper60, stored);
    EXPECT_EQ(GetZentypRootPath(), "C:\\Zentyp\\");
    EXPECT_EQ(GetZentyp50RootPath(), "C:\\Zentyp\\");
    EXPECT_EQ(GetZentypDeveloperRootPath(), "C:\\Zentyp\\");
  }
}

TEST(ProductRoots, AnEmptyRootPathCountsAsInstalledButHasNoFolder) {
  test::ScopedPlatform machine;
  WriteRootPath(regnames::SRegKey_Zentyp60, "");
  WriteRootPath(regnames::SRegKey_Zentyp50, "");
  // The value's presence is enough here, whatever it holds.
  EXPECT_TRUE(IsZentyp60Installed());
  EXPECT_THROW(GetZentypRootPath(), Exception);
  EXPECT_TRUE(IsZentyp50Installed());
  EXPECT_EQ(GetZentyp50RootPath(), "");
}

TEST(ProductRoots, SetRootPathWritesItUnchangedAndAUserCannot) {
  test::ScopedPlatform machine;
  SetZentypRootPath("Z:\\opt\\zentyp");
  EXPECT_EQ(GetZentypRootPath(), "Z:\\opt\\zentyp\\");
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKeyReadOnly(regnames::SRegKey_Zentyp60));
  // The closing backslash is added when reading, so the stored text has none.
  EXPECT_EQ(reg.ReadString("root path"), "Z:\\opt\\zentyp");

  // Writing under HKEY_LOCAL_MACHINE needs administrator rights; the refused write must leave the
  // old path in place.
  machine->MutableConfig().administrator = false;
  EXPECT_THROW(SetZentypRootPath("C:\\Other"), Exception);
  EXPECT_EQ(GetZentypRootPath(), "Z:\\opt\\zentyp\\");
}

}  // namespace
}  // namespace zt
