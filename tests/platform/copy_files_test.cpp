/*
 * Checks that CopyFilesToFolder copies a list of names in order, returns how many were copied
 * before the first failure and leaves that failure's code in GetLastError. Files are planted and
 * read back through their host paths.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

TEST(CopyFilesToFolder, CopiesAsCopyFileDoesAndStopsAtTheFirstFailure) {
  test::ScopedPlatform machine;
  auto put = [](const std::string& path, const std::string& bytes) {
    test::WriteHostFile(HostPath(path), bytes);
  };
  auto get = [](const std::string& path) { return test::ReadHostFile(HostPath(path)); };
  put("C:\\from\\a.txt", "a");
  put("C:\\from\\B.TXT", "b");
  put("C:\\from\\sub\\c.txt", "c");
  put("C:\\to\\A.txt", "old a");  // differs only in case: replaced, its spelling kept
  ASSERT_TRUE(CreateDir("C:\\to\\sub"));
  // b.txt finds B.TXT in the source without regard to case, and the new copy can be read as b.txt.
  EXPECT_EQ(CopyFilesToFolder("C:\\from\\", "C:\\to", {"a.txt", "b.txt", "sub\\c.txt"}), 3u);
  EXPECT_EQ(get("C:\\to\\A.txt"), "a");
  EXPECT_FALSE(std::filesystem::exists(HostPath("C:\\to") + "/a.txt"));
  EXPECT_EQ(get("C:\\to\\b.txt"), "b");
  EXPECT_EQ(get("C:\\to\\sub\\c.txt"), "c");

  auto faults = std::make_unique<InjectedFileFaults>();
  faults->Fail(FileOperation::Copy, "C:\\to\\b.txt", ERROR_WRITE_PROTECT);
  machine->Replace<FileFaults>(std::move(faults));
  // a.txt succeeds and b.txt hits the fault; the copying stops there, so the count is 1 and not 2.
  EXPECT_EQ(CopyFilesToFolder("C:\\from", "C:\\to", {"a.txt", "b.txt", "a.txt"}), 1u);
  EXPECT_EQ(GetLastError(), ERROR_WRITE_PROTECT);
  EXPECT_EQ(CopyFilesToFolder("C:\\from", "C:\\to", {"missing.txt"}), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  // The emulated rights hold for every file.
  machine->MutableConfig().administrator = false;
  EXPECT_EQ(CopyFilesToFolder("C:\\from", "C:\\WINDOWS", {"a.txt"}), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

}  // namespace
}  // namespace zt
