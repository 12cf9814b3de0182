/*
 * Exercises named mutexes, which exist as long as some handle to them is open, within one process
 * and between several. ChildHolding forks a process that owns a mutex and reports through a pipe
 * when it is ready, and Kill ends such a process and waits for it. The last error carries half of
 * the result: after CreateMutex it tells a new mutex from one that was joined.
 */
#include "platform/mutex.h"

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/errors.h"
#include "platform/platform.h"
#include "tests/support/scoped_platform.h"

extern char** environ;

namespace zt {
namespace {

// A folder that cannot be opened gives the same empty set as an empty folder.
std::set<std::string> FolderEntries(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

// A child process that creates `name` (owning it) and then sleeps until killed; returns its
// pid once the mutex exists.
pid_t ChildHolding(const std::string& name) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    HANDLE h = CreateMutex(true, name);
    // ERROR_SUCCESS means the mutex is new, so 'y' also vouches that the child owns it and did not
    // join somebody else's.
    char ok = h && GetLastError() == ERROR_SUCCESS ? 'y' : 'n';
    // _exit skips the exit handlers and buffered output that the child copied from the test
    // program at the fork.
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    for (;;)
      pause();
  }
  // The parent gives up its write end, so that a child that dies before writing makes read return
  // end of file; otherwise read would wait forever.
  close(ready[1]);
  char ok = 0;
  bool got = read(ready[0], &ok, 1) == 1 && ok == 'y';
  close(ready[0]);
  if (!got) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

// Returns after waitpid has seen the process end, when the system has closed its descriptors, so
// the caller can check the mutex at once.
void Kill(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

TEST(MutexTest, ExistsWhileAHandleIsOpenAndOwnershipStaysWithTheCreator) {
  test::ScopedPlatform machine;
  // A foreign error is planted first, so that the check below proves that CreateMutex itself sets
  // ERROR_SUCCESS.
  SetLastError(ERROR_INVALID_PARAMETER);
  HANDLE first = CreateMutex(true, "App.Mutex");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

  HANDLE second = CreateMutex(true, "App.Mutex");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // Ownership goes with the creating handle: the same process is refused through its other two
  // handles, although it asked for ownership here too.
  EXPECT_FALSE(ReleaseMutex(second));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);

  HANDLE opened = OpenMutex("App.Mutex");
  ASSERT_NE(opened, nullptr);
  EXPECT_FALSE(ReleaseMutex(opened));

  EXPECT_TRUE(ReleaseMutex(first));
  // The first release gave ownership up, so a second one through the same handle fails.
  EXPECT_FALSE(ReleaseMutex(first));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);

  // Names are exact: another spelling is another mutex.
  EXPECT_EQ(OpenMutex("app.mutex"), nullptr);

  EXPECT_TRUE(CloseHandle(first));
  EXPECT_TRUE(CloseHandle(second));
  // Two of the three handles are closed by now. The name goes away after the last one, which is
  // why OpenMutex succeeds here and fails once again and opened are closed.
  HANDLE again = OpenMutex("App.Mutex");
  EXPECT_NE(again, nullptr) << "the opened handle still keeps it";
  EXPECT_TRUE(CloseHandle(again));
  EXPECT_TRUE(CloseHandle(opened));
  EXPECT_EQ(OpenMutex("App.Mutex"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  EXPECT_FALSE(CloseHandle(opened));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(ReleaseMutex(nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(MutexTest, AnotherProcessHoldsItUntilItEnds) {
  test::ScopedPlatform machine;
  pid_t child = ChildHolding("Quenderwick Zentyp 5.0");
  ASSERT_GT(child, 0);

  HANDLE opened = OpenMutex("Quenderwick Zentyp 5.0");
  ASSERT_NE(opened, nullptr);
  // Closing this handle must not end the mutex while the child holds it; the CreateMutex below
  // still meets it.
  EXPECT_TRUE(CloseHandle(opened));
  HANDLE mine = CreateMutex(true, "Quenderwick Zentyp 5.0");
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(ReleaseMutex(mine)) << "an existing mutex is joined without ownership";
  EXPECT_TRUE(CloseHandle(mine));

  // A killed process cleans up nothing itself; the system drops its handles.
  Kill(child);
  EXPECT_EQ(OpenMutex("Quenderwick Zentyp 5.0"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  mine = CreateMutex(true, "Quenderwick Zentyp 5.0");
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_TRUE(ReleaseMutex(mine));
  EXPECT_TRUE(CloseHandle(mine));
}

TEST(MutexTest, ProgramsStartedWhileHoldingItDoNotInheritIt) {
  test::ScopedPlatform machine;
  HANDLE mutex = CreateMutex(true, "ZTShell.Mutex");
  ASSERT_NE(mutex, nullptr);
  pid_t child;
  // The argument vector holds pointers to non-const char, so the strings are writable arrays
  // instead of literals.
  char sleepPath[] = "/bin/sleep";
  char seconds[] = "10";
  char* argv[] = {sleepPath, seconds, nullptr};
  // Without file actions, posix_spawn hands on each descriptor not marked close-on-exec. Such a
  // descriptor behind the mutex would live on in sleep, which is still running when the name is
  // looked up again.
  ASSERT_EQ(posix_spawn(&child, sleepPath, nullptr, nullptr, argv, environ), 0);
  EXPECT_TRUE(CloseHandle(mutex));
  EXPECT_EQ(OpenMutex("ZTShell.Mutex"), nullptr) << "the started program keeps the mutex alive";
  Kill(child);
}

TEST(MutexTest, NamesStayInsideTheRuntimeFolder) {
  test::ScopedPlatform machine;
  std::string runtime = Machine().runtimeDir;
  std::set<std::string> rootBefore = FolderEntries(machine.Root());
  // The names try to climb out, to name a folder or to collide: a/b and a%2Fb would meet if
  // slashes were escaped as %2F and the percent sign were left alone.
  const char* names[] = {"a b", "Local\\x", "../escape", "a/b", "a%2Fb",
                         "..",  ".",        "/etc/x",    "€",   "a\nb"};
  std::vector<HANDLE> handles;
  for (const char* name : names) {
    HANDLE h = CreateMutex(true, name);
    ASSERT_NE(h, nullptr) << name;
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << name << " met another name's mutex";
    handles.push_back(h);
  }
  // A second pass, once all of them exist, shows that a name leads back to a mutex after the
  // others were made.
  for (const char* name : names) {
    HANDLE h = OpenMutex(name);
    EXPECT_NE(h, nullptr) << name;
    CloseHandle(h);
  }
  std::set<std::string> rootAfter = FolderEntries(machine.Root());
  rootAfter.erase("run");  // the runtime folder itself is made on first use
  rootBefore.erase("run");
  EXPECT_EQ(rootAfter, rootBefore);
  struct stat st;
  ASSERT_EQ(stat(runtime.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  for (const std::string& entry : FolderEntries(runtime)) {
    // lstat looks at the entry itself, so a symbolic link would not pass as the regular file it
    // points to.
    ASSERT_EQ(lstat((runtime + "/" + entry).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << entry;
  }
  for (HANDLE h : handles)
    CloseHandle(h);

  EXPECT_EQ(CreateMutex(true, ""), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(CreateMutex(true, std::string(300, 'x')), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
}  // namespace zt
