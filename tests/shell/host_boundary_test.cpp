/*
 * Checks how command-line arguments given as host paths are rewritten to Windows form, relative to
 * a given working directory. Paths under the prefix's drive_c map to C:, other host paths to Z:,
 * and the mode switch before an argument decides whether it counts as a file.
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
  // Greek.ztp and /etc appear twice on purpose: converted after "-i", but left as written after
  // "-Q", although both exist.
  auto args = ArgumentsToWindowsForm(
      {"-i", "Greek.ztp", "./missing.ztp", machine->Config().prefixDir + "/drive_c/k.ztx", "/etc",
       "-s", "-Q", "Greek.ztp", "/etc"},
      cwd);
  // The root varies per machine, so the expectation is built from it: /r/scratch gives
  // Z:\r\scratch.
  std::string scratch = "Z:" + cwd;
  for (char& c : scratch)
    if (c == '/') c = '\\';
  EXPECT_EQ(args,
            (std::vector<std::string>{"-i", scratch + "\\Greek.ztp", scratch + "\\missing.ztp",
                                      "C:\\k.ztx", "Z:\\etc", "-s", "-Q", "Greek.ztp", "/etc"}));
}

// The file of "-i" and "-v" is named as a Windows path whether it exists or not; what other
// modes take (a keyboard's name, a question's words) stays as written.
TEST(HostBoundary, TheFileToInstallOrViewIsAWindowsPathAlsoWhenMissing) {
  test::ScopedPlatform machine;
  const std::string cwd = machine.Root() + "/scratch";
  std::string scratch = "Z:" + cwd;
  for (char& c : scratch)
    if (c == '/') c = '\\';
  const std::string missing = machine->Config().prefixDir + "/drive_c/gone.ztx";
  // Each case needs at least two arguments, since the trace below reads at(0) and at(1).
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> seen;
  } cases[] = {
      {{"-i", "x.ztx"}, {"-i", scratch + "\\x.ztx"}},
      {{"-V", "sub/x.ztp", "-s"}, {"-V", scratch + "\\sub\\x.ztp", "-s"}},
      {{"-v", missing}, {"-v", "C:\\gone.ztx"}},
      {{"-i", "C:\\x.ztx"}, {"-i", "C:\\x.ztx"}},
      {{"-u", "x"}, {"-u", "x"}},
      {{"-i", "-u", "x"}, {"-i", "-u", "x"}},
      {{"-pri", "-q", "-i", "x"}, {"-pri", "-q", "-i", "x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.at(0) + " " + c.args.at(1));
    EXPECT_EQ(ArgumentsToWindowsForm(c.args, cwd), c.seen);
  }
}

}  // namespace
}  // namespace zt
