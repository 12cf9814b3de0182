/*
 * Exercises the temporary folder a package is unpacked into, and the unpacking itself. The folder
 * lasts as long as its TPackageTempDir; UnzipPackage fills it and returns the name of the
 * description file it found. Results are inspected on the host file system, so Windows paths go
 * through HostPath first.
 */
#include "core/package_archive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/paths.h"
#include "platform/temp_files.h"
#include "platform/unzip.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/zip_writer.h"

namespace zt {
namespace {

using test::ZipWriter;

size_t TempFolderEntries() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e :
       std::filesystem::directory_iterator(HostPath(GetTempPath())))
    ++n;
  return n;
}

// Both links lead out of the folder, one to a directory and one to a file. Removal has to delete
// the links themselves; following them could take keep.txt as well.
TEST(PackageTempDir, IsMadeInOneStepAndRemovedWithoutFollowingLinks) {
  test::ScopedPlatform machine;
  std::string outside = machine.Scratch("outside");
  test::WriteHostFile(outside + "/keep.txt", "keep");
  {
    TPackageTempDir dir;
    ASSERT_EQ(dir.Path().back(), '\\');
    EXPECT_EQ(ExtractFileName(ExcludeTrailingBackslash(dir.Path())).substr(0, 3), "ztp");
    std::string host = HostPath(dir.Path());
    struct stat st;
    ASSERT_EQ(stat(host.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    test::WriteHostFile(host + "/sub/file.txt", "x");
    ASSERT_EQ(symlink(outside.c_str(), (host + "/link").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/keep.txt").c_str(), (host + "/sub/filelink").c_str()), 0);
  }
  EXPECT_EQ(TempFolderEntries(), 0u);
  EXPECT_EQ(test::ReadHostFile(outside + "/keep.txt"), "keep");
}

TEST(PackageTempDir, SaysWhenTheFolderCannotBeMade) {
  test::ScopedPlatform machine;
  std::string temp = HostPath(ExcludeTrailingBackslash(GetTempPath()));
  // rmdir works on an empty folder alone; the plain file then takes its name, so no subfolder can
  // be made there.
  ASSERT_EQ(rmdir(temp.c_str()), 0);
  test::WriteHostFile(temp, "a file where the folder was");
  try {
    TPackageTempDir dir;
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Unable to get create temporary directory.");
  }
}

TEST(UnzipPackage, FindsTheDescriptionOrSaysWhatIsWrong) {
  test::ScopedPlatform machine;
  std::string zip = machine.Scratch("p.ztp");
  TPackageTempDir dir;
  {
    ZipWriter().Folder("p/").Stored("p/kb.ztx", "k").Stored("p/ZTP.INF", "[Files]").WriteTo(zip);
    TVCLUnZip unzip;
    // The leading p/ is gone from the returned name and from the extracted path, while the name
    // keeps the archive's upper case.
    EXPECT_EQ(UnzipPackage(unzip, WindowsPath(zip), dir.Path()), "ZTP.INF");
    EXPECT_EQ(test::ReadHostFile(HostPath(dir.Path() + "kb.ztx")), "k");
  }
  // The second archive does hold ztp.inf, but the recorded checksum 7 does not match the data of
  // its other entry, and that fails the whole call.
  const std::pair<ZipWriter, const char*> cases[] = {
      {ZipWriter().Stored("readme.txt", "r"), "The file ztp.inf was not found in this archive."},
      {ZipWriter().Stored("ztp.inf", "i").Add({.name = "bad", .data = "b", .recordedCrc = 7}),
       SUnzipFailed},
  };
  for (const auto& [archive, message] : cases) {
    archive.WriteTo(zip);
    TVCLUnZip unzip;
    try {
      UnzipPackage(unzip, WindowsPath(zip), dir.Path());
      ADD_FAILURE() << "no exception for " << message;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), message);
    }
  }
}

}  // namespace
}  // namespace zt
