/*
 * Checks the text FindProcessesUsingFile builds: one line for each process that has the library
 * loaded, indented by three spaces and ended by CR LF. A table runs it on faked processes and
 * windows under several emulated Windows versions, as the version decides how the executable is
 * named. The last test fakes no processes and maps a real file into the test program itself.
 */
#include "install/locked_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>

#include "platform/paths.h"
#include "tests/support/fake_process_modules.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

// The windows exist only in the faked list, so a handle needs to be no more than a distinct
// number.
HTOPWND Handle(uintptr_t n) {
  return reinterpret_cast<HTOPWND>(n);
}

const char* const kDll = "C:\\Program Files\\Quenderwick\\Zentyp\\zentyp32.dll";

TEST(FindProcessesUsingFile, ListsEachProgramWithTheTitleOfItsFirstVisibleWindow) {
  // One program, 38 libraries (i runs from 1 to 38) and the wanted file make 40. It comes last and
  // in capitals, so a search that stops early or minds case misses it.
  std::vector<std::string> forty;
  forty.push_back("C:\\Tools\\big.exe");
  for (int i = 1; i < 39; ++i)
    forty.push_back("C:\\WINDOWS\\system32\\lib" + std::to_string(i) + ".dll");
  forty.push_back("C:\\Program Files\\Quenderwick\\Zentyp\\ZENTYP32.DLL");
  ASSERT_EQ(forty.size(), 40u);

  struct Case {
    const char* name;
    const char* windows;  // emulated system
    // Process id, module paths with the executable first, and false at the end for a process that
    // cannot be opened.
    std::vector<test::FakeProcessModules::Process> processes;
    // Topmost window first: handle, owning process id, whether it is visible, title.
    std::vector<ListedWindow> desktop;
    // "Title (program)" if the first visible window has a title, else the program alone. The rows
    // for 95 and 98 show the program's full path, those for 2000 and XP just its file name.
    std::string expected;
  } cases[] = {
      {"no window", "xp", {{7, {"C:\\Apps\\editor.exe", kDll}}}, {}, "   editor.exe\r\n"},
      {"hidden window only",
       "xp",
       {{7, {"C:\\Apps\\editor.exe", kDll}}},
       {{Handle(1), 7, false, "Hidden"}},
       "   editor.exe\r\n"},
      {"empty first title hides later titles",
       "xp",
       {{7, {"C:\\Apps\\editor.exe", kDll}}},
       {{Handle(1), 7, true, ""}, {Handle(2), 7, true, "Document"}},
       "   editor.exe\r\n"},
      {"two windows: the first in stacking order",
       "xp",
       {{7, {"C:\\Apps\\editor.exe", kDll}}},
       {{Handle(1), 9, true, "Other"},
        {Handle(2), 7, true, "Notes - Editor"},
        {Handle(3), 7, true, "Find"}},
       "   Notes - Editor (editor.exe)\r\n"},
      {"forty modules", "xp", {{7, forty}}, {}, "   big.exe\r\n"},
      {"a process that cannot be opened",
       "xp",
       {{5, {"C:\\Sys\\service.exe", kDll}, false}, {7, {"C:\\Apps\\editor.exe", kDll}}},
       {},
       "   editor.exe\r\n"},
      {"by file name: another folder and processes in id order",
       "2000",
       {{12, {"Z:\\opt\\other\\runner.exe", "Z:\\opt\\other\\zentyp32.dll"}},
        {3, {"C:\\Apps\\plain.exe", "C:\\Apps\\plain.dll"}},
        {7, {"C:\\Apps\\editor.exe", kDll}}},
       {{Handle(4), 12, true, "Runner & Co"}},
       "   editor.exe\r\n   Runner & Co (runner.exe)\r\n"},
      {"Tool Help names the executable by its path",
       "98",
       {{7, {"C:\\Apps\\editor.exe", kDll}}, {8, {"C:\\Apps\\viewer.exe"}}},
       {{Handle(1), 7, true, "Notes"}},
       "   Notes (C:\\Apps\\editor.exe)\r\n"},
      {"Tool Help: forty modules and a closed process",
       "95",
       {{5, {"C:\\Sys\\service.exe", kDll}, false}, {7, forty}},
       {},
       "   C:\\Tools\\big.exe\r\n"},
      {"nobody", "xp", {{3, {"C:\\Apps\\plain.exe"}}}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScopedPlatform machine;
    machine->MutableConfig().version = OsVersionFromName(c.windows);
    test::InstallFakeProcessModules().processes = c.processes;
    auto windows = std::make_unique<TopLevelWindows>();
    windows->windows = c.desktop;
    machine->Replace<TopLevelWindows>(std::move(windows));
    // Starts filled so that the "nobody" row proves the old text is cleared even when no process
    // is found.
    std::string text = "stale";
    FindProcessesUsingFile("zentyp32.dll", text);
    EXPECT_EQ(text, c.expected);
  }
}

TEST(FindProcessesUsingFile, FindsThisProgramMappingTheLibraryOnTheHost) {
  test::ScopedPlatform machine;
  const std::string host = machine.Scratch("zentyp32.dll");
  test::WriteHostFile(host, std::string(4096, 'x'));
  int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // Has to last until both searches below are done, as it is the only thing that ties this process
  // to the file.
  void* map = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);  // the mapping alone keeps it loaded
  ASSERT_NE(map, MAP_FAILED);
  char self[4096];
  // readlink adds no terminating zero, so one byte is held back for it and set below.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = '\0';
  std::string text;
  FindProcessesUsingFile(WindowsPath(host), text);
  EXPECT_NE(text.find("   " + ExtractFileName(WindowsPath(self)) + "\r\n"), std::string::npos)
      << text;
  // Me names the program by its full path, like the 95 and 98 rows. This search also passes a bare
  // name in capitals, where the first one passed the whole path.
  machine->MutableConfig().version = OsVersionFromName("me");
  FindProcessesUsingFile("ZENTYP32.DLL", text);
  EXPECT_NE(text.find("   " + WindowsPath(self) + "\r\n"), std::string::npos) << text;
  munmap(map, 4096);
}

}  // namespace
}  // namespace zt
