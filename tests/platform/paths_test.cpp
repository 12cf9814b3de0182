/*
 * Pins down two layers of path handling. The first splits and joins Windows names as plain strings
 * and is tested without a machine. The second translates between Windows names and host files and
 * runs on a ScopedPlatform, because its results depend on the prefix folder and on which files
 * exist there: C: is drive_c of the prefix and Z: is the host's root.
 */
#include "platform/paths.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

TEST(WindowsPathParts, SplitAsTheRuntimeLibraryDoes) {
  // The folder part ends after the last backslash or colon, and the extension starts at the last
  // dot of what follows. So C:Greek.ZTX splits after the colon, and the dot in a.b gives c no
  // extension.
  struct Case {
    const char* name;
    const char* path;
    const char* dir;
    const char* file;
    const char* ext;
  } cases[] = {
      {"plain", "C:\\Kbd\\Greek.ztx", "C:\\Kbd\\", "Greek.ztx", ".ztx"},
      {"drive only", "C:Greek.ZTX", "C:", "Greek.ZTX", ".ZTX"},
      {"no folder", "Greek", "", "Greek", ""},
      {"dot in folder", "C:\\a.b\\c", "C:\\a.b\\", "c", ""},
      {"two dots", "x.tar.gz", "", "x.tar.gz", ".gz"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.path), c.dir) << c.name;
    EXPECT_EQ(ExtractFileName(c.path), c.file) << c.name;
    EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.name;
  }
  // With no extension to replace, the new one is appended; the dot in the folder name is left
  // alone.
  EXPECT_EQ(ChangeFileExt("C:\\a.b\\c", ".ini"), "C:\\a.b\\c.ini");
  EXPECT_EQ(ChangeFileExt("C:\\a\\c.ztx", ".zvk"), "C:\\a\\c.zvk");
  EXPECT_EQ(ExtractFileDir("C:\\Kbd\\Greek.ztx"), "C:\\Kbd");
  // The root keeps its backslash, because C: alone means the current folder of that drive.
  EXPECT_EQ(ExtractFileDir("C:\\Greek.ztx"), "C:\\");
}

TEST(WindowsPathParts, TrailingBackslash) {
  // An empty name stays empty: a lone backslash would name the root of the drive.
  EXPECT_EQ(IncludeTrailingBackslash(""), "");
  EXPECT_EQ(IncludeTrailingBackslash("C:\\X"), "C:\\X\\");
  EXPECT_EQ(IncludeTrailingBackslash("C:\\X\\"), "C:\\X\\");
  EXPECT_EQ(ExcludeTrailingBackslash(""), "");
  EXPECT_EQ(ExcludeTrailingBackslash("C:\\"), "C:\\");
  EXPECT_EQ(ExcludeTrailingBackslash("C:\\Keyboards\\"), "C:\\Keyboards");
  EXPECT_EQ(ExcludeTrailingBackslash("C:\\Keyboards"), "C:\\Keyboards");
}

TEST(HostPaths, DrivesMapToThePrefixAndTheHostRoot) {
  test::ScopedPlatform machine;
  const std::string prefix = machine->Config().prefixDir;
  EXPECT_EQ(HostPath("C:\\WINDOWS\\Fonts"), prefix + "/drive_c/WINDOWS/Fonts");
  EXPECT_EQ(HostPath("z:\\etc\\passwd"), "/etc/passwd");
  EXPECT_EQ(HostPath("D:\\x"), "");
  // The prefix lies below the host's root and could be named through Z: too, but the C: form wins.
  EXPECT_EQ(WindowsPath(prefix + "/drive_c/Program Files"), "C:\\Program Files");
  EXPECT_EQ(WindowsPath(prefix + "/drive_c"), "C:\\");
  EXPECT_EQ(WindowsPath("/etc//passwd"), "Z:\\etc\\passwd");
  EXPECT_EQ(WindowsPath("/"), "Z:\\");
}

TEST(HostPaths, ExistingNamesAreFoundWithoutRegardToCase) {
  test::ScopedPlatform machine;
  const std::string prefix = machine->Config().prefixDir;
  test::WriteHostFile(prefix + "/drive_c/Data/Greek.ZTX", "x");
  // The lookup matches folder and file alike: data finds Data and greek.ztx finds Greek.ZTX.
  EXPECT_EQ(HostPath("c:\\data\\greek.ztx"), prefix + "/drive_c/Data/Greek.ZTX");
  // A name that does not exist keeps its case, below an existing folder found by case.
  EXPECT_EQ(HostPath("C:\\DATA\\New.ztx"), prefix + "/drive_c/Data/New.ztx");
  // ".." folds and never climbs out of the drive.
  EXPECT_EQ(HostPath("C:\\..\\..\\Data"), prefix + "/drive_c/Data");
}

TEST(HostPaths, ExpandFileNameMakesAbsoluteNames) {
  test::ScopedPlatform machine;
  EXPECT_EQ(ExpandFileName("C:\\a\\.\\b\\..\\c"), "C:\\a\\c");
  EXPECT_EQ(ExpandFileName("C:/a/b"), "C:\\a\\b");
  // A trailing backslash survives, while dots and forward slashes are normalised.
  EXPECT_EQ(ExpandFileName("C:\\a\\"), "C:\\a\\");
  std::string cwd = GetCurrentDir();
  EXPECT_EQ(ExpandFileName("x.ztp"), IncludeTrailingBackslash(cwd) + "x.ztp");
}

TEST(HostPaths, TheCanonicalFormNamesEachFolderOnce) {
  test::ScopedPlatform machine;
  test::WriteHostFile(HostPath("C:\\Real\\Folder\\file.txt"), "x");
  ASSERT_EQ(symlink(HostPath("C:\\Real").c_str(), HostPath("C:\\Link").c_str()), 0);
  // The same folder reached through the host's root, so the canonical form has to lead back to C:.
  std::string throughZ = "Z:" + HostPath("C:\\Real\\Folder");
  for (char& c : throughZ)
    if (c == '/') c = '\\';
  // Links are resolved as far as the path exists and the rest is kept as written: in
  // C:\Link\Folder\New\Tail, Link becomes Real, while New and Tail do not exist and stay. An
  // unmapped drive gives an empty name.
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\Real\\Folder", "C:\\Real\\Folder"},
      {"c:\\REAL\\folder\\", "C:\\Real\\Folder"},
      {"C:\\Real\\Other\\..\\Folder\\.\\file.txt", "C:\\Real\\Folder\\file.txt"},
      {"C:\\Link\\Folder", "C:\\Real\\Folder"},
      {throughZ, "C:\\Real\\Folder"},
      {"C:\\Link\\Folder\\New\\Tail", "C:\\Real\\Folder\\New\\Tail"},
      {"C:\\", "C:\\"},
      {"Q:\\nowhere", ""},
  };
  for (const auto& [path, canonical] : cases)
    EXPECT_EQ(CanonicalPath(path), canonical) << path;
}

}  // namespace
}  // namespace zt
