/*
 * Checks the list of processes, and of the files a process uses, against the test's own process,
 * whose executable and open files are known. The service reports Windows names, so host paths go
 * through WindowsPath before they are compared.
 */
#include "platform/process_modules.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/paths.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

// The match is exact, so the path has to be in the spelling the service uses.
bool Holds(const std::vector<std::string>& modules, const std::string& path) {
  return std::find(modules.begin(), modules.end(), path) != modules.end();
}

TEST(ProcessModules, HostListsTheExecutableFirstThenMappedAndOpenFiles) {
  test::ScopedPlatform machine;
  ProcessModules& service = PlatformService<ProcessModules>();
  std::vector<uint32_t> ids = service.ProcessIds();
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  EXPECT_NE(std::find(ids.begin(), ids.end(), static_cast<uint32_t>(getpid())), ids.end());

  const std::string open = machine.Scratch("held.dat");
  const std::string gone = machine.Scratch("gone.dat");
  test::WriteHostFile(open, "x");
  test::WriteHostFile(gone, "x");
  int heldFd = ::open(open.c_str(), O_RDONLY | O_CLOEXEC);
  int goneFd = ::open(gone.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(heldFd, 0);
  ASSERT_GE(goneFd, 0);
  // The descriptor stays open but the name is gone, so the list must leave this file out.
  unlink(gone.c_str());

  std::vector<std::string> modules;
  ASSERT_TRUE(service.Modules(static_cast<uint32_t>(getpid()), modules));
  char self[4096];
  // readlink adds no terminating NUL, so one byte of the buffer is kept back for it.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = '\0';
  ASSERT_FALSE(modules.empty());
  EXPECT_EQ(modules.front(), WindowsPath(self));
  // The executable is also mapped into the process and would come twice if duplicates were kept.
  EXPECT_EQ(std::count(modules.begin(), modules.end(), modules.front()), 1);
  EXPECT_TRUE(Holds(modules, WindowsPath(open)));
  EXPECT_FALSE(Holds(modules, WindowsPath(gone)));
  // The C library is mapped, a terminal or pipe is no file.
  EXPECT_TRUE(std::any_of(modules.begin(), modules.end(), [](const std::string& m) {
    return m.find("libc") != std::string::npos;
  }));
  for (const std::string& m : modules)
    EXPECT_TRUE(m.rfind("Z:\\", 0) == 0 || m.rfind("C:\\", 0) == 0) << m;
  close(heldFd);
  close(goneFd);

  EXPECT_FALSE(service.Modules(0x7FFFFFF0u, modules));  // no such process
}

}  // namespace
}  // namespace zt
