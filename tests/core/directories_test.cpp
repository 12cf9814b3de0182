/*
 * Checks creating, testing and removing folders through Windows paths, with the outcomes told
 * apart as an exception, a false result or a changed folder tree. Each test sets up its own
 * ScopedPlatform first, builds a small tree with ForceDirectories and MakeFile, runs an operation
 * and looks at what is left. Steps within a test build on the tree the earlier ones left behind,
 * so their order matters.
 */
#include "core/directories.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/prefix.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

// The assertion returns only from this helper, so the calling test goes on even when the file
// could not be written.
void MakeFile(const std::string& path) {
  ASSERT_TRUE(WriteFileAtomic(path, "x")) << path;
}

TEST(Directories, ForceDirectories) {
  test::ScopedPlatform machine;
  // Only the empty path raises; the failures further down come back as false.
  EXPECT_THROW(ForceDirectories(""), Exception);
  EXPECT_TRUE(ForceDirectories("C:\\"));
  EXPECT_TRUE(ForceDirectories("C:\\a\\b\\c\\"));
  EXPECT_TRUE(DirectoryExists("C:\\a\\b\\c"));
  EXPECT_TRUE(ForceDirectories("C:\\a\\b\\c"));
  // A file in the way of a parent makes it fail rather than raise.
  MakeFile("C:\\a\\file");
  EXPECT_FALSE(ForceDirectories("C:\\a\\file\\sub"));
  EXPECT_FALSE(ForceDirectories("Q:\\nodrive\\x"));
}

TEST(Directories, DirectoryIsEmptyIgnoresHiddenEntries) {
  test::ScopedPlatform machine;
  EXPECT_FALSE(DirectoryIsEmpty(""));
  ASSERT_TRUE(ForceDirectories("C:\\d\\sub"));
  EXPECT_TRUE(DirectoryIsEmpty("C:\\d\\sub"));
  // A name with a leading dot counts as hidden, so the folder still passes for empty.
  MakeFile("C:\\d\\sub\\.hidden");
  EXPECT_TRUE(DirectoryIsEmpty("C:\\d\\sub\\"));
  EXPECT_FALSE(DirectoryIsEmpty("C:\\d"));  // holds a folder
  MakeFile("C:\\d\\sub\\file.txt");
  EXPECT_FALSE(DirectoryIsEmpty("C:\\d\\sub"));
}

TEST(Directories, DeleteDirectoryKeepsAFolderWithSubfolders) {
  test::ScopedPlatform machine;
  ASSERT_TRUE(ForceDirectories("C:\\d\\sub"));
  MakeFile("C:\\d\\a.txt");
  MakeFile("C:\\d\\sub\\b.txt");
  // Files directly in d go, but sub and its file stay, and so d itself stays. Once sub has been
  // deleted by its own call, the same call on d removes the folder too.
  DeleteDirectory("C:\\d\\");
  EXPECT_FALSE(FileExists("C:\\d\\a.txt"));
  EXPECT_TRUE(FileExists("C:\\d\\sub\\b.txt"));
  DeleteDirectory("C:\\d\\sub");
  EXPECT_FALSE(DirectoryExists("C:\\d\\sub"));
  DeleteDirectory("C:\\d");
  EXPECT_FALSE(DirectoryExists("C:\\d"));
}

TEST(Directories, DeleteDirectoryFilesKeepsFoldersAndStopsAtTheFirstFailure) {
  test::ScopedPlatform machine;
  ASSERT_TRUE(ForceDirectories("C:\\d\\b_sub"));
  MakeFile("C:\\d\\a.txt");
  MakeFile("C:\\d\\b_sub\\inner.txt");
  MakeFile("C:\\d\\c.txt");
  MakeFile("C:\\d\\d.txt");
  // Unlike DeleteDirectory, this goes down into b_sub and deletes inner.txt, yet leaves the folder
  // standing.
  EXPECT_TRUE(DeleteDirectoryFiles("C:\\d"));
  EXPECT_TRUE(DirectoryExists("C:\\d\\b_sub"));
  EXPECT_TRUE(DirectoryIsEmpty("C:\\d\\b_sub"));
  EXPECT_FALSE(FileExists("C:\\d\\d.txt"));

  MakeFile("C:\\d\\a.txt");
  MakeFile("C:\\d\\c.txt");
  MakeFile("C:\\d\\d.txt");
  auto faults = std::make_unique<InjectedFileFaults>();
  // The expected result relies on name order: a.txt is deleted, c.txt fails, and d.txt is never
  // reached.
  faults->Fail(FileOperation::Delete, "C:\\d\\c.txt", ERROR_ACCESS_DENIED);
  machine->Replace<FileFaults>(std::move(faults));
  EXPECT_FALSE(DeleteDirectoryFiles("C:\\d\\"));
  EXPECT_FALSE(FileExists("C:\\d\\a.txt"));
  EXPECT_TRUE(FileExists("C:\\d\\c.txt"));
  EXPECT_TRUE(FileExists("C:\\d\\d.txt"));
  // An empty path counts as success here, while DirectoryIsEmpty answers false for one.
  EXPECT_TRUE(DeleteDirectoryFiles(""));
}

TEST(Directories, DeletingNeverFollowsALinkToAnotherFolder) {
  test::ScopedPlatform machine;
  const std::string outside = machine.Scratch("outside");
  test::WriteHostFile(outside + "/precious.txt", "keep");
  ASSERT_TRUE(ForceDirectories("C:\\d"));
  ASSERT_EQ(symlink(outside.c_str(), HostPath("C:\\d\\link").c_str()), 0);
  ASSERT_EQ(symlink(outside.c_str(), HostPath("C:\\top").c_str()), 0);

  // A link inside the folder does not make the call fail, but a link given as the folder itself is
  // refused. The outside file must survive both calls and DeleteDirectory as well.
  EXPECT_TRUE(DeleteDirectoryFiles("C:\\d"));
  EXPECT_FALSE(DeleteDirectoryFiles("C:\\top"));
  DeleteDirectory("C:\\top");
  EXPECT_EQ(test::ReadHostFile(outside + "/precious.txt"), "keep");
}

TEST(Directories, RemoveDirectoryAndEmptyParents) {
  test::ScopedPlatform machine;
  ASSERT_TRUE(ForceDirectories("C:\\p\\q\\r"));
  MakeFile("C:\\p\\keep.txt");
  // The removal climbs from r to q and ends at p, which still holds keep.txt.
  RemoveDirectoryAndEmptyParents("C:\\p\\q\\r\\");
  EXPECT_FALSE(DirectoryExists("C:\\p\\q"));
  EXPECT_TRUE(DirectoryExists("C:\\p"));

  // An emptied chain stops at the special folder it hangs from.
  const std::string appData = SpecialFolderPath(CSIDL_COMMON_APPDATA);
  ASSERT_TRUE(ForceDirectories(appData + "\\Quenderwick\\Zentyp\\Keyboard"));
  RemoveDirectoryAndEmptyParents(appData + "\\Quenderwick\\Zentyp\\Keyboard");
  EXPECT_FALSE(DirectoryExists(appData + "\\Quenderwick"));
  EXPECT_TRUE(DirectoryExists(appData));
}

}  // namespace
}  // namespace zt
