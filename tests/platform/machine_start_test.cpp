/*
 * Plays starts of the emulated machine: a test schedules file operations, calls
 * StartEmulatedMachine and looks at what became of the files. Whether such a call counts as a
 * start depends on flock shares of machine.lock in the runtime folder, which OtherProgram can hold
 * as a second party. The operations wait in a registry value or, for the 95 family, in
 * wininit.ini. The format of the registry value and the exit code that asks for a restart are
 * tested without a start.
 */
#include "platform/machine_start.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/prefix.h"
#include "platform/reboot.h"
#include "platform/registry/registry.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

PlatformConfig Version(const char* name, bool administrator) {
  PlatformConfig config;
  config.version = OsVersionFromName(name);
  config.administrator = administrator;
  return config;
}

// A key that does not open and a value that is missing both give false.
bool HasPendingValue() {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  return reg.OpenKeyReadOnly(SRegKey_SessionManager) &&
         reg.ValueExists(SRegValue_PendingFileRenameOperations);
}

// Another program of the prefix, holding its share of the machine lock.
class OtherProgram {
 public:
  // The folder has to exist before open can create the lock file in it. A flock belongs to the
  // open file description, so this separate open competes with the program's own lock even inside
  // one process, and no fork is needed.
  explicit OtherProgram(const std::string& runtimeDir) {
    EnsurePrivateDir(runtimeDir);
    fd_ = open((runtimeDir + "/machine.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_GE(fd_, 0);
    EXPECT_EQ(flock(fd_, LOCK_SH), 0);
  }
  // Closing the descriptor gives up the share as well.
  ~OtherProgram() { close(fd_); }

 private:
  int fd_ = -1;
};

// A null target schedules a deletion. ASSERT_TRUE leaves just this helper, so the calling test
// runs on after a failure.
void Schedule(const std::string& path) {
  ASSERT_TRUE(MoveFileEx(path, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) << path;
}

TEST(MachineStart, TheFirstProgramCarriesOutTheNtOperations) {
  test::ScopedPlatform machine(Version("xp", false));
  machine->MutableConfig().administrator = true;  // the scheduling program's rights
  ASSERT_TRUE(CreateDir("C:\\Kbd"));
  ASSERT_TRUE(CreateDir("C:\\Kbd\\Empty"));
  ASSERT_TRUE(CreateDir("C:\\Kbd\\Full"));
  ASSERT_TRUE(WriteFileAtomic("C:\\Kbd\\Full\\keep.txt", "x"));
  ASSERT_TRUE(WriteFileAtomic("C:\\Kbd\\old.dll", "x"));
  ASSERT_TRUE(WriteFileAtomic("C:\\Kbd\\new.dll", "x"));
  Schedule("C:\\Kbd\\old.dll");
  Schedule("C:\\Kbd\\Empty");
  // Full still holds keep.txt, so its removal has to fail, and the rename scheduled after it shows
  // that one failure does not stop the rest.
  Schedule("C:\\Kbd\\Full");
  ASSERT_TRUE(MoveFileEx("C:\\Kbd\\new.dll", "C:\\Kbd\\old2.dll",
                         MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING));
  machine->MutableConfig().administrator = false;  // the next start is a plain user's program

  StartEmulatedMachine();
  EXPECT_FALSE(FileExists("C:\\Kbd\\old.dll"));
  EXPECT_FALSE(DirectoryExists("C:\\Kbd\\Empty"));
  EXPECT_TRUE(FileExists("C:\\Kbd\\Full\\keep.txt"));
  EXPECT_TRUE(FileExists("C:\\Kbd\\old2.dll"));
  EXPECT_FALSE(FileExists("C:\\Kbd\\new.dll"));
  // The record is gone although one operation failed, so that operation is not tried again at the
  // next start.
  EXPECT_FALSE(HasPendingValue());
  EXPECT_FALSE(Machine().administrator);  // the user's rights come back after the start
}

TEST(MachineStart, ALaterProgramLeavesThemForTheNextStart) {
  test::ScopedPlatform machine;
  ASSERT_TRUE(WriteFileAtomic("C:\\old.dll", "x"));
  Schedule("C:\\old.dll");
  {
    // The inner block bounds the other program's life: its share is given up at the closing brace,
    // before the second call.
    OtherProgram other(Machine().runtimeDir);
    StartEmulatedMachine();
    EXPECT_TRUE(FileExists("C:\\old.dll"));
    EXPECT_TRUE(HasPendingValue());
  }
  // Still running: this program's own share keeps it from being a start again.
  StartEmulatedMachine();
  EXPECT_TRUE(FileExists("C:\\old.dll"));
}

TEST(MachineStart, TheFirstProgramDowngradesToAShareOthersCanJoin) {
  test::ScopedPlatform machine;
  StartEmulatedMachine();
  // A new open gives a new file description, so the requests below are judged against the lock
  // StartEmulatedMachine holds. LOCK_NB turns waiting into failure; without it the exclusive
  // request would hang the test.
  int fd = open((Machine().runtimeDir + "/machine.lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(flock(fd, LOCK_SH | LOCK_NB), 0);
  flock(fd, LOCK_UN);
  EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0);  // and a running program keeps it from a restart
  close(fd);
}

TEST(MachineStart, Windows95FamilyCarriesOutWininit) {
  test::ScopedPlatform machine(Version("95", false));
  const std::string windows = SpecialFolderPath(CSIDL_WINDOWS);
  ASSERT_TRUE(WriteFileAtomic("C:\\a.dll", "x"));
  ASSERT_TRUE(WriteFileAtomic("C:\\b.dll", "x"));
  // An older backup is in the way on purpose: the check at the end shows that it was replaced.
  ASSERT_TRUE(WriteFileAtomic(windows + "\\wininit.bak", "older"));
  // b.dll is named outside [rename] and must stay. The entries for a missing file and for an empty
  // name follow the one for a.dll, and the run still has to finish by taking wininit.ini away.
  ASSERT_TRUE(WriteFileAtomic(windows + "\\wininit.ini",
                              "[other]\r\nNUL=C:\\b.dll\r\n[rename]\r\nNUL=C:\\a.dll\r\n"
                              "NUL=C:\\missing.dll\r\nnul=\r\n"));
  StartEmulatedMachine();
  EXPECT_FALSE(FileExists("C:\\a.dll"));
  EXPECT_TRUE(FileExists("C:\\b.dll"));
  EXPECT_FALSE(FileExists(windows + "\\wininit.ini"));
  std::string bak;
  ASSERT_TRUE(ReadFileBytes(windows + "\\wininit.bak", 1 << 16, bak));
  EXPECT_NE(bak, "older");
}

TEST(MachineStart, TheOtherFamilysRecordIsNotItsOwn) {
  test::ScopedPlatform machine;
  const std::string windows = SpecialFolderPath(CSIDL_WINDOWS);
  ASSERT_TRUE(WriteFileAtomic("C:\\a.dll", "x"));
  ASSERT_TRUE(WriteFileAtomic(windows + "\\wininit.ini", "[rename]\r\nNUL=C:\\a.dll\r\n"));
  StartEmulatedMachine();
  EXPECT_TRUE(FileExists("C:\\a.dll"));
}

TEST(PendingOperations, ParsedAsUntrustedData) {
  auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  using Ops = std::vector<PendingFileOperation>;
  struct Case {
    std::string data;
    Ops expected;
  } cases[] = {
      {std::string(), {}},
      {std::string("\0", 1), {}},
      {std::string("\\??\\C:\\a\0\0\0", 11), {{"\\??\\C:\\a", ""}}},
      {std::string("\\??\\C:\\a\0\0\\??\\C:\\b\0!\\??\\C:\\c\0\0", 31),
       {{"\\??\\C:\\a", ""}, {"\\??\\C:\\b", "!\\??\\C:\\c"}}},
      {std::string("\\??\\C:\\a"), {{"\\??\\C:\\a", ""}}},                           // unended
      {std::string("\\??\\C:\\a\0\0\0\\??\\C:\\b\0\0", 21), {{"\\??\\C:\\a", ""}}},  // ends at ""
  };
  for (const Case& c : cases) {
    Ops ops = ParsePendingFileRenameOperations(bytes(c.data));
    // Fatal on a mismatch, because the loop below indexes both lists by the same number.
    ASSERT_EQ(ops.size(), c.expected.size()) << c.data;
    for (size_t i = 0; i < ops.size(); ++i) {
      EXPECT_EQ(ops[i].source, c.expected[i].source);
      EXPECT_EQ(ops[i].target, c.expected[i].target);
    }
  }
  Ops round = {{"\\??\\C:\\x", ""}, {"\\??\\C:\\y", "\\??\\C:\\z"}};
  Ops back = ParsePendingFileRenameOperations(EncodePendingFileRenameOperations(round));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].target, "\\??\\C:\\z");
  // Beyond the size limit nothing more is read.
  std::vector<uint8_t> huge(kMaxPendingData + 10, 'a');
  // The data has no NUL, so it reads as one unended source with an empty target: kMaxPendingData +
  // 10 bytes go in and a name of kMaxPendingData bytes comes out.
  Ops cut = ParsePendingFileRenameOperations(huge);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].source.size(), kMaxPendingData);
}

TEST(PendingOperations, SchedulingNeedsTheRightsToTheMachineHive) {
  test::ScopedPlatform machine(Version("xp", false));
  ASSERT_TRUE(WriteFileAtomic("C:\\a.dll", "x"));
  EXPECT_FALSE(MoveFileEx("C:\\a.dll", nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  EXPECT_FALSE(HasPendingValue());
}

TEST(Restart, ARequestIsRecordedAndTurnsIntoTheExitCode) {
  test::ScopedPlatform machine;
  EXPECT_FALSE(RestartRequested());
  // Until a restart is requested the program's own code passes through; afterwards even 0 becomes
  // kRestartExitCode.
  EXPECT_EQ(ProgramExitCode(3), 3);
  EXPECT_TRUE(EnableShutdownPrivilege());
  EXPECT_TRUE(ExitWindowsEx(EWX_REBOOT, 0));
  EXPECT_TRUE(RestartRequested());
  EXPECT_EQ(ProgramExitCode(0), kRestartExitCode);
  EXPECT_EQ(kRestartExitCode, 194);
}

}  // namespace
}  // namespace zt
