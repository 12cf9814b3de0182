#include "platform/prefix.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry/registry.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

// Every seeded layout's "Layout File" is in the system folder, so that what looks for it
// finds the layout available.
TEST(PrefixTest, TheSystemFolderHoldsTheFileOfEachLayout) {
  test::ScopedPlatform platform;
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKeyReadOnly("System\\CurrentControlSet\\Control\\keyboard layouts"));
  TStringList names;
  reg.GetKeyNames(names);
  ASSERT_GT(names.Count(), 30);
  for (const std::string& name : names) {
    TRegistry key;
    key.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(
        key.OpenKeyReadOnly("\\System\\CurrentControlSet\\Control\\keyboard layouts\\" + name));
    std::string file = key.ReadString("Layout File");
    EXPECT_TRUE(FileExists(GetSystemDirectory() + "\\" + file)) << name << " " << file;
  }
}

// A prefix made before the placeholders existed, or one whose file went, gets them on the
// next start, also when the emulated user may not write to the Windows folder; a file that is
// there keeps its contents.
TEST(PrefixTest, MissingLayoutFilesComeBackAtTheNextStart) {
  PlatformConfig config;
  config.administrator = false;
  test::ScopedPlatform platform(config);
  const std::string us = HostPath(GetSystemDirectory() + "\\KBDUS.DLL");
  const std::string greek = HostPath(GetSystemDirectory() + "\\KBDHE.DLL");
  ASSERT_EQ(remove(us.c_str()), 0);
  test::WriteHostFile(greek, "real layout");
  EnsurePrefix();
  struct stat st;
  ASSERT_EQ(stat(us.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);
  EXPECT_EQ(test::ReadHostFile(greek), "real layout");
}

}  // namespace
}  // namespace zt
