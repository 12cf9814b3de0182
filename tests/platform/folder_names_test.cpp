#include "platform/folder_names.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/temp_files.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

// Within one scope the folders are read once; what the operation changes through the file
// layer afterwards is found as if each lookup read the folder again.
TEST(FolderNames, AScopeSeesItsOwnChangesAndFindsExistingNamesByCase) {
  struct Case {
    const char* what;
    std::function<bool()> change;
    const char* lookup;
    const char* found;  // below C:\d
  };
  const Case cases[] = {
      {"an existing name of other case", [] { return true; }, "C:\\d\\existing.txt",
       "Existing.TXT"},
      {"a file written", [] { return WriteFileAtomic("C:\\d\\Made.TXT", "m"); }, "C:\\d\\made.txt",
       "Made.TXT"},
      {"a file copied", [] { return CopyFile("C:\\d\\Existing.TXT", "C:\\d\\Copy.TXT", true); },
       "C:\\d\\COPY.txt", "Copy.TXT"},
      {"a file created", [] { return CreateFileForWriting("C:\\d\\Open.TXT").Valid(); },
       "C:\\d\\open.txt", "Open.TXT"},
      {"a folder made", [] { return CreateDir("C:\\d\\NewDir"); }, "C:\\d\\newdir\\x", "NewDir/x"},
      {"a file deleted", [] { return DeleteFile("C:\\d\\Gone.txt"); }, "C:\\d\\GONE.TXT",
       "GONE.TXT"},
      {"a file renamed, old name", [] { return MoveFile("C:\\d\\Gone.txt", "C:\\d\\Moved.txt"); },
       "C:\\d\\gone.txt", "gone.txt"},
      {"a file renamed, new name", [] { return MoveFile("C:\\d\\Gone.txt", "C:\\d\\Moved.txt"); },
       "C:\\d\\moved.TXT", "Moved.txt"},
      {"a folder renamed and made again",
       [] { return MoveFile("C:\\d\\sub", "C:\\d\\old") && CreateDir("C:\\d\\sub"); },
       "C:\\d\\sub\\x.txt", "sub/x.txt"},
      {"a folder removed and made again",
       [] { return RemoveTempDir("C:\\d\\sub") && CreateDir("C:\\d\\sub"); }, "C:\\d\\sub\\x.txt",
       "sub/x.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScopedPlatform machine;
    const std::string d = HostPath("C:\\") + "/d";
    test::WriteHostFile(d + "/Existing.TXT", "e");
    test::WriteHostFile(d + "/Gone.txt", "g");
    test::WriteHostFile(d + "/sub/X.txt", "x");
    TFolderNamesScope scope;
    // Both folders are read before the change.
    ASSERT_EQ(HostPath("C:\\d\\sub\\x.txt"), d + "/sub/X.txt");
    ASSERT_TRUE(c.change());
    EXPECT_EQ(HostPath(c.lookup), d + "/" + c.found);
  }
}

TEST(FolderNames, WhatWasReadIsForgottenWhenTheOutermostScopeEnds) {
  test::ScopedPlatform machine;
  const std::string d = HostPath("C:\\") + "/d";
  test::WriteHostFile(d + "/a.txt", "a");
  {
    TFolderNamesScope operation;
    {
      TFolderNamesScope inner;
      ASSERT_EQ(HostPath("C:\\d\\A.TXT"), d + "/a.txt");
    }
    // Made by another program after the read: the operation still goes by what it read.
    test::WriteHostFile(d + "/Late.txt", "l");
    EXPECT_EQ(HostPath("C:\\d\\late.txt"), d + "/late.txt");
  }
  EXPECT_EQ(HostPath("C:\\d\\late.txt"), d + "/Late.txt");
  // Without a scope each lookup reads the folder.
  test::WriteHostFile(d + "/Later.txt", "l");
  EXPECT_EQ(HostPath("C:\\d\\later.txt"), d + "/Later.txt");
}

}  // namespace
}  // namespace zt
