#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/file_usage.h"
#include "platform/find_files.h"
#include "platform/paths.h"
#include "platform/prefix.h"
#include "platform/temp_files.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

using test::ReadHostFile;
using test::WriteHostFile;

class FilesTest : public ::testing::Test {
 protected:
  // Writes a file at a Windows path (folders made as needed).
  void Put(const std::string& path, const std::string& bytes = "x") {
    WriteHostFile(HostPath(path), bytes);
  }
  std::string Get(const std::string& path) { return ReadHostFile(HostPath(path)); }
  // Takes effect for the calls that follow. Platform id 2 is the NT family, where the
  // administrator flag matters; 1 is the Windows 9x family, where it does not.
  void SetRights(uint32_t platformId, bool administrator) {
    machine_->MutableConfig().version.platformId = platformId;
    machine_->MutableConfig().administrator = administrator;
  }
  // FindFirst and FindNext return 0 for a hit and an error code otherwise, so a search without
  // matches gives an empty list. FindClose runs even when nothing was found.
  std::vector<std::string> List(const std::string& pattern, uint32_t attr) {
    std::vector<std::string> names;
    TSearchRec rec;
    for (int r = FindFirst(pattern, attr, rec); r == 0; r = FindNext(rec))
      names.push_back(rec.Name);
    FindClose(rec);
    return names;
  }

  test::ScopedPlatform machine_;
};

TEST_F(FilesTest, FindFirstTakesFoldersAndHiddenEntriesOnlyWhenAsked) {
  Put("C:\\dir\\b.txt");
  Put("C:\\dir\\A.txt");
  Put("C:\\dir\\.hidden");
  ASSERT_TRUE(CreateDir("C:\\dir\\sub"));
  ASSERT_TRUE(CreateDir("C:\\dir\\.hdir"));
  using Names = std::vector<std::string>;
  // Attributes widen the result and do not narrow it: plain files come back even for faDirectory
  // alone, while folders and hidden entries need their own bit. .hdir is both, so it appears only
  // when both bits are set.
  struct Case {
    uint32_t attr;
    Names names;
  } cases[] = {
      {0, {"A.txt", "b.txt"}},
      {faReadOnly | faArchive, {"A.txt", "b.txt"}},
      {faDirectory, {".", "..", "A.txt", "b.txt", "sub"}},
      {faHidden, {".hidden", "A.txt", "b.txt"}},
      {faDirectory | faHidden, {".", "..", ".hdir", ".hidden", "A.txt", "b.txt", "sub"}},
      {faAnyFile, {".", "..", ".hdir", ".hidden", "A.txt", "b.txt", "sub"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(List("C:\\dir\\*.*", c.attr), c.names) << "attr " << c.attr;

  TSearchRec rec;
  ASSERT_EQ(FindFirst("C:\\dir\\.hidden", faHidden, rec), 0);
  // An ordinary file carries the archive flag beside the hidden one, and the size is 1 because
  // Put() writes "x" by default.
  EXPECT_EQ(rec.Attr, faHidden | faArchive);
  EXPECT_EQ(rec.Size, 1);
  EXPECT_EQ(FindNext(rec), static_cast<int>(ERROR_NO_MORE_FILES));
  FindClose(rec);
  ASSERT_EQ(FindFirst("c:\\DIR\\SUB", faDirectory, rec), 0);
  // The name comes back as stored, not as asked for.
  EXPECT_EQ(rec.Name, "sub");
  EXPECT_EQ(rec.Attr, faDirectory);
  FindClose(rec);
}

TEST_F(FilesTest, FindFirstMatchesWildcardsWithoutRegardToCase) {
  // \xC3\xA9 is one accented letter in two UTF-8 bytes, and ?.TXT has to match it as a single
  // character. README is expected after long.name.ini, so the order ignores case.
  for (const char* name : {"A.txt", "b.TXT", "README", "long.name.ini", "\xC3\xA9.txt"})
    Put(std::string("C:\\w\\") + name);
  using Names = std::vector<std::string>;
  // *.* and readme.* also take README, which has no dot. For *n*.?n? the name long.name.ini splits
  // into long.name, the dot and ini.
  struct Case {
    const char* mask;
    Names names;
  } cases[] = {
      {"*.txt", {"A.txt", "b.TXT", "\xC3\xA9.txt"}},
      {"?.TXT", {"A.txt", "b.TXT", "\xC3\xA9.txt"}},
      {"*", {"A.txt", "b.TXT", "long.name.ini", "README", "\xC3\xA9.txt"}},
      {"*.*", {"A.txt", "b.TXT", "long.name.ini", "README", "\xC3\xA9.txt"}},
      {"readme.*", {"README"}},
      {"*.ini", {"long.name.ini"}},
      {"*n*.?n?", {"long.name.ini"}},
      {"B.txt", {"b.TXT"}},
      {"nothing*", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(List(std::string("C:\\w\\") + c.mask, 0), c.names) << c.mask;

  TSearchRec rec;
  // The error code is the return value itself; a missing folder is told apart from a folder
  // without matches.
  EXPECT_EQ(FindFirst("C:\\w\\none.*", 0, rec), static_cast<int>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(FindFirst("C:\\missing\\*.*", 0, rec), static_cast<int>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(FindFirst("Q:\\*.*", 0, rec), static_cast<int>(ERROR_PATH_NOT_FOUND));
  // A drive root has no "." and "..".
  std::vector<std::string> root = List("C:\\*.*", faDirectory);
  // Guards root[0]. In the lists above "." comes first wherever it appears, so looking at the
  // first name is enough.
  ASSERT_FALSE(root.empty());
  EXPECT_NE(root[0], ".");
}

TEST_F(FilesTest, ErrorsNameWhatIsMissing) {
  Put("C:\\e\\file.txt");
  Put("C:\\e\\sub\\x.txt");
  struct Code {
    const char* what;
    bool (*call)();
    uint32_t error;
  } codes[] = {
      {"delete missing file", [] { return DeleteFile("C:\\e\\none.txt"); }, ERROR_FILE_NOT_FOUND},
      {"delete in missing folder", [] { return DeleteFile("C:\\none\\x.txt"); },
       ERROR_PATH_NOT_FOUND},
      {"delete a folder", [] { return DeleteFile("C:\\e"); }, ERROR_ACCESS_DENIED},
      {"delete on a missing drive", [] { return DeleteFile("D:\\x.txt"); }, ERROR_PATH_NOT_FOUND},
      {"create existing folder", [] { return CreateDir("C:\\e"); }, ERROR_ALREADY_EXISTS},
      {"create in missing folder", [] { return CreateDir("C:\\none\\sub"); }, ERROR_PATH_NOT_FOUND},
      {"remove non-empty folder", [] { return RemoveDir("C:\\e"); }, ERROR_DIR_NOT_EMPTY},
      {"remove a drive root", [] { return RemoveDir("C:\\"); }, ERROR_ACCESS_DENIED},
      {"copy missing file", [] { return CopyFile("C:\\e\\none", "C:\\e\\b", false); },
       ERROR_FILE_NOT_FOUND},
      {"copy into missing folder", [] { return CopyFile("C:\\e\\file.txt", "C:\\none\\b", false); },
       ERROR_PATH_NOT_FOUND},
      {"copy a folder", [] { return CopyFile("C:\\e", "C:\\e2", false); }, ERROR_ACCESS_DENIED},
      {"copy onto a folder", [] { return CopyFile("C:\\e\\file.txt", "C:\\e\\sub", false); },
       ERROR_ACCESS_DENIED},
      {"open a folder for writing", [] { return CreateFileForWriting("C:\\e").Valid(); },
       ERROR_ACCESS_DENIED},
      {"move missing file", [] { return MoveFile("C:\\e\\none", "C:\\e\\b"); },
       ERROR_FILE_NOT_FOUND},
  };
  for (const Code& c : codes) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(c.call()) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  EXPECT_EQ(SysErrorMessage(ERROR_DIR_NOT_EMPTY), "The directory is not empty.");
  EXPECT_TRUE(FileExists("C:\\e\\file.txt"));
  EXPECT_FALSE(FileExists("C:\\e"));
  EXPECT_TRUE(DirectoryExists("c:\\E"));
  EXPECT_FALSE(DirectoryExists("C:\\e\\file.txt"));
  EXPECT_FALSE(FileExists("D:\\file.txt"));
  EXPECT_EQ(GetShortPathName("C:\\Program Files\\Long Name\\x.txt"),
            "C:\\Program Files\\Long Name\\x.txt");
  EXPECT_EQ(GetSystemDirectory(), "C:\\WINDOWS\\system32");
  EXPECT_TRUE(DirectoryExists(GetSystemDirectory()));
}

TEST_F(FilesTest, CopyFailsIfExistsOrReplaces) {
  Put("C:\\c\\from.txt", "new");
  Put("C:\\c\\to.txt", "old");
  EXPECT_FALSE(CopyFile("C:\\c\\from.txt", "C:\\c\\to.txt", true));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(Get("C:\\c\\to.txt"), "old");
  ASSERT_TRUE(CopyFile("C:\\c\\from.txt", "C:\\c\\to.txt", false));
  EXPECT_EQ(Get("C:\\c\\to.txt"), "new");
  ASSERT_TRUE(CopyFile("C:\\c\\from.txt", "C:\\c\\fresh.txt", true));
  EXPECT_EQ(Get("C:\\c\\fresh.txt"), "new");
  // No temp file is left beside the copies.
  EXPECT_EQ(List("C:\\c\\*", faAnyFile),
            (std::vector<std::string>{".", "..", "fresh.txt", "from.txt", "to.txt"}));
}

TEST_F(FilesTest, MoveRefusesAnExistingTargetAndRenamesByCase) {
  Put("C:\\m\\a.txt", "a");
  Put("C:\\m\\b.txt", "b");
  EXPECT_FALSE(MoveFile("C:\\m\\a.txt", "C:\\m\\b.txt"));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(Get("C:\\m\\b.txt"), "b");
  // The target differs from the source only in case and so names the source itself; this must
  // count as a renaming, not as an existing target.
  ASSERT_TRUE(MoveFile("C:\\m\\a.txt", "C:\\m\\A.TXT"));
  EXPECT_EQ(List("C:\\m\\*.txt", 0), (std::vector<std::string>{"A.TXT", "b.txt"}));
  ASSERT_TRUE(MoveFile("C:\\m", "C:\\moved"));
  EXPECT_EQ(Get("C:\\moved\\b.txt"), "b");
  EXPECT_FALSE(DirectoryExists("C:\\m"));
}

TEST_F(FilesTest, UserRightsProtectSystemFoldersOnNtOnly) {
  Put("C:\\WINDOWS\\old.txt");
  Put("C:\\Documents and Settings\\tester\\mine.txt", "mine");
  const std::string programs = "C:\\Program Files";
  const std::string common = SpecialFolderPath(CSIDL_COMMON_APPDATA);
  // A link inside the user's own folder that leads into a protected one is no way around.
  ASSERT_EQ(symlink(HostPath(programs).c_str(),
                    (HostPath("C:\\Documents and Settings\\tester") + "/pf").c_str()),
            0);
  // std::function is needed because some of the operations capture the common folder, which a
  // plain function pointer could not hold.
  struct Op {
    const char* what;
    std::function<bool()> call;
  };
  // Each operation changes a protected place. The file made by CreateNewFile goes away with its
  // temporary handle, so it needs no undo below.
  const Op ops[] = {
      {"create folder", [] { return CreateDir("C:\\Program Files\\Product"); }},
      {"delete file", [] { return DeleteFile("C:\\WINDOWS\\old.txt"); }},
      {"copy into all users",
       [&] {
         return CopyFile("C:\\Documents and Settings\\tester\\mine.txt", common + "\\c.txt", false);
       }},
      {"move into program files",
       [] {
         return MoveFile("C:\\Documents and Settings\\tester\\mine.txt",
                         "C:\\Program Files\\m.txt");
       }},
      {"rewrite", [] { return WriteFileAtomic("C:\\WINDOWS\\wininit.ini", "[rename]"); }},
      {"create new file", [&] { return CreateNewFile(common + "\\ztcheck.tmp", true).Valid(); }},
      {"through a link",
       [] { return WriteFileAtomic("C:\\Documents and Settings\\tester\\pf\\x.txt", "x"); }},
  };
  // On NT a plain user is refused and an administrator allowed; on platform 1 the operations
  // succeed without the administrator flag.
  struct Machine {
    uint32_t platformId;
    bool administrator;
    bool allowed;
  } machines[] = {{2, false, false}, {2, true, true}, {1, false, true}};
  for (const Machine& m : machines) {
    SetRights(m.platformId, m.administrator);
    for (const Op& op : ops) {
      SetLastError(ERROR_SUCCESS);
      bool result = op.call();
      EXPECT_EQ(result, m.allowed) << op.what << " on platform " << m.platformId;
      if (!m.allowed) {
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << op.what;
      }
      // Undo what an allowed operation did, so the next machine starts alike.
      if (result) {
        // The same clean-up follows each allowed operation, whichever it was, so calls that find
        // nothing to undo simply fail and their results are ignored.
        RemoveDir("C:\\Program Files\\Product");
        Put("C:\\WINDOWS\\old.txt");
        DeleteFile(common + "\\c.txt");
        // mine.txt has to return, as the copy on the next machine reads it.
        if (FileExists("C:\\Program Files\\m.txt"))
          MoveFile("C:\\Program Files\\m.txt", "C:\\Documents and Settings\\tester\\mine.txt");
        DeleteFile("C:\\WINDOWS\\wininit.ini");
        // x.txt was written through the pf link and therefore lies in Program Files.
        DeleteFile("C:\\Program Files\\x.txt");
      }
    }
  }
  SetRights(2, false);
  EXPECT_FALSE(DirectoryExists("C:\\Program Files\\Product"));
  EXPECT_TRUE(FileExists("C:\\WINDOWS\\old.txt"));
  EXPECT_FALSE(FileExists("C:\\Program Files\\x.txt"));
  // The user's own folders stay open to the user.
  EXPECT_TRUE(CreateDir(SpecialFolderPath(CSIDL_APPDATA) + "\\Mine"));
  EXPECT_TRUE(CopyFile("C:\\Documents and Settings\\tester\\mine.txt",
                       SpecialFolderPath(CSIDL_APPDATA) + "\\Mine\\copy.txt", true));
}

TEST_F(FilesTest, InjectedFaultsFailTheChosenOperation) {
  Put("C:\\f\\a.txt");
  Put("C:\\f\\b.txt");
  auto faults = std::make_unique<InjectedFileFaults>();
  // The path is matched without regard to case, and the fault covers one operation: deleting a.txt
  // fails, while copying from it still works.
  faults->Fail(FileOperation::Delete, "c:\\F\\A.TXT", ERROR_SHARING_VIOLATION);
  faults->Fail(FileOperation::Copy, "C:\\f\\copy.txt", ERROR_WRITE_PROTECT);
  machine_->Replace<FileFaults>(std::move(faults));

  EXPECT_FALSE(DeleteFile("C:\\f\\a.txt"));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_TRUE(FileExists("C:\\f\\a.txt"));
  EXPECT_TRUE(DeleteFile("C:\\f\\b.txt"));
  EXPECT_FALSE(CopyFile("C:\\f\\a.txt", "C:\\f\\copy.txt", false));
  EXPECT_EQ(GetLastError(), ERROR_WRITE_PROTECT);
  EXPECT_FALSE(FileExists("C:\\f\\copy.txt"));
  // The copy fault belongs to its target, so the same source can go elsewhere.
  EXPECT_TRUE(CopyFile("C:\\f\\a.txt", "C:\\f\\other.txt", false));
}

TEST_F(FilesTest, AtomicRewriteLeavesTheOldFileWhenTheWriteFails) {
  Put("C:\\r\\data.ini", "old contents");
  std::string host = HostPath("C:\\r\\data.ini");
  // An explicit mode, so that the check after the successful rewrite can show it was carried over.
  ASSERT_EQ(chmod(host.c_str(), 0640), 0);

  // A write that runs out of room half way.
  struct sigaction ignore = {}, previous = {};
  // Exceeding the file size limit raises SIGXFSZ, which ends the process by default. Ignored, it
  // lets the write fail with an error instead.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // 8 bytes against the 100 to be written, so the contents cannot fit.
  small.rlim_cur = 8;
  setrlimit(RLIMIT_FSIZE, &small);
  bool written = WriteFileAtomic("C:\\r\\data.ini", std::string(100, 'n'));
  // Limit and handler are restored before any expectation, because both are process-wide and
  // output written to a file could hit the limit too.
  setrlimit(RLIMIT_FSIZE, &old);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_FALSE(written);
  EXPECT_EQ(Get("C:\\r\\data.ini"), "old contents");
  // A half-written temporary file would show up in this listing.
  EXPECT_EQ(List("C:\\r\\*", faAnyFile), (std::vector<std::string>{".", "..", "data.ini"}));

  ASSERT_TRUE(WriteFileAtomic("C:\\r\\data.ini", "new contents"));
  EXPECT_EQ(Get("C:\\r\\data.ini"), "new contents");
  struct stat st;
  ASSERT_EQ(stat(host.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_FALSE(WriteFileAtomic("C:\\nofolder\\x.ini", "x"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FilesTest, ReadFileBytesLimitsTheSize) {
  Put("C:\\big.bin", std::string(100, 'b'));
  std::string bytes;
  EXPECT_TRUE(ReadFileBytes("C:\\big.bin", 100, bytes));
  EXPECT_EQ(bytes.size(), 100u);
  // The limit is inclusive: 100 bytes pass at 100 and fail at 99, and what the earlier read left
  // in bytes is cleared.
  EXPECT_FALSE(ReadFileBytes("C:\\big.bin", 99, bytes));
  EXPECT_EQ(GetLastError(), ERROR_FILE_TOO_LARGE);
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(ReadFileBytes("C:\\WINDOWS", 100, bytes));
}

TEST_F(FilesTest, CreateNewFileNeverOpensWhatIsThere) {
  Put("C:\\n\\existing.tmp", "keep");
  EXPECT_FALSE(CreateNewFile("C:\\n\\existing.tmp", true).Valid());
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(Get("C:\\n\\existing.tmp"), "keep");

  // A planted link, even one to a file that does not exist, is not followed.
  std::string victim = machine_.Scratch("victim");
  // Following the link would create victim, which the access check below rules out.
  ASSERT_EQ(symlink(victim.c_str(), HostPath("C:\\n\\probe.tmp").c_str()), 0);
  EXPECT_FALSE(CreateNewFile("C:\\n\\probe.tmp", true).Valid());
  EXPECT_EQ(access(victim.c_str(), F_OK), -1);
  // Frees the name, since the link would make the next create fail as well.
  unlink(HostPath("C:\\n\\probe.tmp").c_str());

  {
    // With true the file goes when the handle is destroyed at the end of the block, though it is
    // visible until then; with false, below, it stays.
    FileHandle probe = CreateNewFile("C:\\n\\probe.tmp", true);
    ASSERT_TRUE(probe.Valid());
    EXPECT_TRUE(probe.Write("probe"));
    EXPECT_TRUE(FileExists("C:\\n\\probe.tmp"));
  }
  EXPECT_FALSE(FileExists("C:\\n\\probe.tmp"));
  {
    FileHandle kept = CreateNewFile("C:\\n\\kept.tmp", false);
    ASSERT_TRUE(kept.Valid());
    kept.Close();
  }
  EXPECT_TRUE(FileExists("C:\\n\\kept.tmp"));
}

TEST_F(FilesTest, TempFoldersAndFilesAreNewAndPrivate) {
  EXPECT_EQ(GetTempPath(), TempFolderPath());
  std::string a = CreateTempDir("ztp");
  std::string b = CreateTempDir("ztp");
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(ExtractFilePath(a), GetTempPath());
  EXPECT_EQ(ExtractFileName(a).substr(0, 3), "ztp");
  EXPECT_TRUE(DirectoryExists(a));
  std::string f = CreateTempFile("zt");
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(ExtractFilePath(f), GetTempPath());
  struct stat st;
  ASSERT_EQ(stat(HostPath(f).c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A prefix with a path separator is refused with an empty name.
  EXPECT_EQ(CreateTempDir("a\\b"), "");
}

// A child process that holds the file open (or only mapped) until told to end.
class Holder {
 public:
  // Two pipes order parent and child: the child sends a byte on ready after it has opened or
  // mapped the file, then blocks reading release until the parent closes its end. The parent waits
  // for that byte, so a check made after a successful start sees the file held. If the byte does
  // not come, pid_ becomes -1 and Started() is false.
  Holder(const std::string& host, bool mapOnly) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    pid_ = fork();
    if (pid_ < 0) return;
    if (pid_ == 0) {
      close(ready[0]);
      // Without this the child would itself keep the write end open, and its read would never see
      // the end of the pipe.
      close(release[1]);
      int fd = open(host.c_str(), O_RDONLY);
      if (mapOnly && fd >= 0) {
        void* map = mmap(nullptr, 1, PROT_READ, MAP_SHARED, fd, 0);
        // The mapping outlives the descriptor, which leaves the file mapped but not open.
        close(fd);
        if (map == MAP_FAILED) _exit(1);
      }
      char c = 'r';
      if (write(ready[1], &c, 1) != 1) _exit(1);
      if (read(release[0], &c, 1) < 0) _exit(1);
      // _exit skips the exit handlers and the unflushed stream buffers inherited from the test
      // process.
      _exit(0);
    }
    // With the parent's copy closed, a child that dies early ends the read below instead of
    // leaving it waiting.
    close(ready[1]);
    close(release[0]);
    char c;
    if (read(ready[0], &c, 1) != 1) pid_ = -1;
    close(ready[0]);
    release_ = release[1];
  }
  ~Holder() { End(); }
  // Closing the pipe comes before the wait, or both processes would wait for each other. After
  // waitpid the child is gone and so is its hold on the file. A second call does nothing, so the
  // destructor may follow an explicit End().
  void End() {
    if (release_ >= 0) close(release_);
    release_ = -1;
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  bool Started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
};

TEST_F(FilesTest, FileInUseWhileAProcessHoldsItOpenOrMapped) {
  Put("C:\\u\\zentyp32.dll", "MZ");
  std::string host = HostPath("C:\\u\\zentyp32.dll");
  EXPECT_FALSE(IsFileInUse("C:\\u\\zentyp32.dll"));
  EXPECT_FALSE(IsFileInUse("C:\\u\\missing.dll"));
  for (bool mapOnly : {false, true}) {
    Holder holder(host, mapOnly);
    ASSERT_TRUE(holder.Started());
    // Asked with another spelling than the child's host path, so the check also has to find the
    // file without regard to case.
    EXPECT_TRUE(IsFileInUse("c:\\U\\ZENTYP32.DLL")) << "mapped only: " << mapOnly;
    holder.End();
    EXPECT_FALSE(IsFileInUse("C:\\u\\zentyp32.dll")) << "mapped only: " << mapOnly;
  }
  // The calling process's own handles count too, as they do for an exclusive open.
  int fd = open(host.c_str(), O_RDONLY);
  EXPECT_TRUE(IsFileInUse("C:\\u\\zentyp32.dll"));
  close(fd);
}

TEST_F(FilesTest, AttributesOfFilesAndFolders) {
  Put("C:\\a\\ro.txt");
  Put("C:\\a\\.dot");
  ASSERT_EQ(chmod(HostPath("C:\\a\\ro.txt").c_str(), 0444), 0);
  // Read-only follows from the missing write bits and hidden from the leading dot; the folders
  // below show neither these nor the archive flag.
  EXPECT_EQ(GetFileAttributes("C:\\a\\ro.txt"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(GetFileAttributes("C:\\a\\.dot"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(GetFileAttributes("C:\\a"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributes("C:\\"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributes("C:\\a\\none"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace
}  // namespace zt
