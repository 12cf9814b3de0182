/*
 * Checks that existing files named on the command line become Windows paths: relative names
 * resolve against the given folder, the prefix's drive_c becomes C: and other places Z:, while
 * missing files stay as typed.
 */
#include "shell/host_boundary.h"

#include <gtest/gtest.h>

#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

TEST(HostBoundary, ExistingFilesBecomeWindowsPaths) {
  test::ScopedPlatform machine;
  const std::string cwd = machine.Root() + "/scratch";
  test::WriteHostFile(cwd + "/Greek.ztp", "x");
  test::WriteHostFile(machine->Config().prefixDir + "/drive_c/k.ztx", "x");
  auto args = ArgumentsToWindowsForm(
      {"-i", "Greek.ztp", "./missing.ztp", machine->Config().prefixDir + "/drive_c/k.ztx", "/etc",
       "-s", "-Q", "Greek.ztp", "/etc"},
      cwd);
  std::string scratch = "Z:" + cwd;
  for (char& c : scratch)
    if (c == '/') c = '\\';
  // The names repeated after "-s" and "-Q" stay unconverted although they exist.
  EXPECT_EQ(args,
            (std::vector<std::string>{"-i", scratch + "\\Greek.ztp", "./missing.ztp", "C:\\k.ztx",
                                      "Z:\\etc", "-s", "-Q", "Greek.ztp", "/etc"}));
}

}  // namespace
}  // namespace zt
