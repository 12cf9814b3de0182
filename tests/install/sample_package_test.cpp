// The sample package in the repository is what the fixture writers make (make_sample
// remakes it), entry by entry.
#include <gtest/gtest.h>

#include "platform/paths.h"
#include "platform/unzip.h"
#include "tests/support/sample_package.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

TEST(SamplePackage, TheFileInTheRepositoryHoldsTheWritersEntries) {
  test::ScopedPlatform machine;
  TVCLUnZip unzip;
  unzip.ZipName = WindowsPath(ZT_SOURCE_DIR "/samples/zentyp-sample.ztp");
  unzip.DestDir = WindowsPath(machine.Scratch("sample"));
  test::WriteHostFile(machine.Scratch("sample/.keep"), "");
  unzip.ReadArchiveDirectory();
  const auto expected = test::SamplePackageEntries();
  ASSERT_EQ(unzip.EntryCount(), static_cast<int>(expected.size()))
      << "remake it with build-test/tests/make_sample samples/zentyp-sample.ztp";
  unzip.DoAll = true;
  EXPECT_EQ(unzip.ExtractAll(), static_cast<int>(expected.size()));
  for (int i = 0; i < unzip.EntryCount(); ++i) {
    SCOPED_TRACE(expected[i].first);
    EXPECT_EQ(unzip.EntryFileName(i), expected[i].first);
    EXPECT_EQ(test::ReadHostFile(machine.Scratch("sample/" + expected[i].first)),
              expected[i].second);
  }
}

}  // namespace
}  // namespace zt
