// The build's output folder is the installation set the product's setup installs from.
#include <gtest/gtest.h>

#include "core/ztp_inf_file.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

TEST(InstallationSet, HoldsEveryApplicationFileItsDescriptionNames) {
  test::ScopedPlatform machine;
  const std::string folder = IncludeTrailingBackslash(WindowsPath(ZT_PRODUCT_DIR));
  TZTRedistInfFile set;
  set.FileName = folder + "ztredist.inf";
  set.LoadIni();
  int applicationFiles = 0;
  for (int i = 0; i < set.Files().Count(); ++i) {
    const TPackageSubFile& file = *set.Files().GetItem(i);
    if (file.CopyLocation != 1) continue;
    ++applicationFiles;
    EXPECT_TRUE(FileExists(folder + file.FileName())) << file.FileName();
  }
  EXPECT_GE(applicationFiles, 8);
}

}  // namespace
}  // namespace zt
