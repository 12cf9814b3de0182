// The sample package in the repository is what the fixture writers make (make_sample
// remakes it), entry by entry.
#include <gtest/gtest.h>

#include "platform/paths.h"
#include "platform/unzip.h"
#include "tests/support/sample_package.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

// Every entry's name and bytes, unpacked.
std::vector<std::pair<std::string, std::string>> Entries(test::ScopedPlatform& machine,
                                                         const std::string& hostFile,
                                                         const std::string& folder) {
  TVCLUnZip unzip;
  unzip.ZipName = WindowsPath(hostFile);
  unzip.DestDir = WindowsPath(machine.Scratch(folder));
  // Puts a file in the destination folder before anything is unpacked. It does not reach the
  // result, which is built from the archive's directory and not from the folder's contents.
  test::WriteHostFile(machine.Scratch(folder + "/.keep"), "");
  unzip.ReadArchiveDirectory();
  unzip.DoAll = true;
  // Extracting fewer files than the archive lists fails here, before their contents are compared.
  EXPECT_EQ(unzip.ExtractAll(), unzip.EntryCount());
  std::vector<std::pair<std::string, std::string>> entries;
  // Keeps the archive's order, so comparing two results also compares the order of their entries.
  for (int i = 0; i < unzip.EntryCount(); ++i)
    entries.emplace_back(
        unzip.EntryFileName(i),
        test::ReadHostFile(machine.Scratch(folder + "/" + unzip.EntryFileName(i))));
  return entries;
}

TEST(SamplePackage, TheFileInTheRepositoryHoldsTheWritersEntries) {
  test::ScopedPlatform machine;
  test::WriteHostFile(machine.Scratch("made.ztp"), test::SamplePackage());
  const auto made = Entries(machine, machine.Scratch("made.ztp"), "made");
  // Without this, two archives that both failed to open could compare as equal empty lists.
  EXPECT_EQ(made.size(), 5u);
  // Unpacks into a folder of its own, so files left from the first archive cannot stand in for
  // missing ones.
  EXPECT_EQ(Entries(machine, ZT_SOURCE_DIR "/samples/zentyp-sample.ztp", "repo"), made)
      << "remake it with build-test/tests/make_sample samples/zentyp-sample.ztp";
}

}  // namespace
}  // namespace zt
