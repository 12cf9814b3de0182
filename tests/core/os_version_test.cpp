/*
 * Checks how a platform, major and minor number turn into a TOSVersion, first on bare triples and
 * then through GetOsVersion on an emulated machine whose configuration supplies the version.
 */
#include "core/os_version.h"

#include <gtest/gtest.h>

#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

TEST(OsVersion, ClassifiesEveryFamilyAndVersion) {
  // Platform 1 with major 4 is split by minor: 0 gives osWin95, 10 gives osWin98, while 3 and 90
  // both give osWinME.
  struct Case {
    uint32_t platform, major, minor;
    TOSVersion expected;
  } cases[] = {
      {0, 3, 10, osWin32s}, {1, 4, 0, osWin95},   {1, 3, 0, osWin95}, {1, 4, 10, osWin98},
      {1, 4, 90, osWinME},  {1, 4, 3, osWinME},   {1, 5, 0, osWinME}, {2, 3, 51, osWinNT3},
      {2, 4, 0, osWinNT4},  {2, 5, 0, osWin2000}, {2, 5, 1, osWinXP}, {2, 5, 2, osOther},
      {2, 6, 0, osWinXP},   {2, 10, 0, osWinXP},  {2, 2, 0, osWinXP}, {3, 5, 1, osOther},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClassifyOsVersion(c.platform, c.major, c.minor), c.expected)
        << c.platform << " " << c.major << "." << c.minor;
}

TEST(OsVersion, FollowsTheEmulatedSystemOnEveryCall) {
  test::ScopedPlatform machine;
  EXPECT_EQ(GetOsVersion(), osWinXP);
  machine->MutableConfig().version = OsVersionFromName("98");
  // GetOsVersion has already answered once here, so a cached result would fail.
  EXPECT_EQ(GetOsVersion(), osWin98);
  machine->MutableConfig().version = OsVersionFromName("2003");
  EXPECT_EQ(GetOsVersion(), osOther);
  EXPECT_THROW(OsVersionFromName("os/2"), std::exception);
}

}  // namespace
}  // namespace zt
