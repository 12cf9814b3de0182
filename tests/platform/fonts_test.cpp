/*
 * Checks that a font file is held only after this process has added it, that a path matches
 * however it is spelled, and that one add allows one removal.
 */
#include "platform/fonts.h"

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

TEST(FontResources, RemovesOnlyWhatThisProcessAdded) {
  test::ScopedPlatform machine;
  test::WriteHostFile(HostPath("C:\\WINDOWS\\Fonts\\test.ttf"), "font");
  FontResources& fonts = PlatformService<FontResources>();
  // The file is on disk but not yet added, so there is nothing to remove.
  EXPECT_FALSE(RemoveFontResource("C:\\WINDOWS\\Fonts\\test.ttf"));
  EXPECT_EQ(fonts.Add("C:\\WINDOWS\\Fonts\\missing.ttf"), 0);
  EXPECT_EQ(fonts.Add("C:\\WINDOWS\\Fonts\\test.ttf"), 1);
  // The same file however it is named.
  EXPECT_TRUE(fonts.Holds("c:\\windows\\FONTS\\..\\Fonts\\TEST.TTF"));
  EXPECT_TRUE(RemoveFontResource("C:\\WINDOWS\\FONTS\\TEST.TTF"));
  EXPECT_FALSE(RemoveFontResource("C:\\WINDOWS\\Fonts\\test.ttf"));
}

}  // namespace
}  // namespace zt
