#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace zt {

// The emulated file layer. Every call takes Windows paths; a path on a drive that does not
// exist fails with ERROR_PATH_NOT_FOUND. Failures return false (or '') and leave the code in
// GetLastError. See docs/files.md for the rules of the emulated machine.

enum : uint32_t {
  FILE_ATTRIBUTE_READONLY = 0x01,
  FILE_ATTRIBUTE_HIDDEN = 0x02,
  FILE_ATTRIBUTE_SYSTEM = 0x04,
  FILE_ATTRIBUTE_DIRECTORY = 0x10,
  FILE_ATTRIBUTE_ARCHIVE = 0x20,
};
constexpr uint32_t INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// Files only: a folder of that name does not count.
bool FileExists(const std::string& fileName);
bool DirectoryExists(const std::string& dir);
// A folder has FILE_ATTRIBUTE_DIRECTORY, a file FILE_ATTRIBUTE_ARCHIVE; a name beginning with
// "." is hidden; a file its owner cannot write is read-only. INVALID_FILE_ATTRIBUTES when
// missing.
uint32_t GetFileAttributes(const std::string& path);

// One folder; its parent must exist. ERROR_ALREADY_EXISTS when it does.
bool CreateDir(const std::string& dir);
// An empty folder only (ERROR_DIR_NOT_EMPTY); a drive root is never removed.
bool RemoveDir(const std::string& dir);
// A file only: a folder gives ERROR_ACCESS_DENIED.
bool DeleteFile(const std::string& fileName);
// With failIfExists an existing `to` gives ERROR_FILE_EXISTS; otherwise it is replaced at once
// (the copy is written beside it and renamed over it).
bool CopyFile(const std::string& from, const std::string& to, bool failIfExists);
// Copies each named file of one folder into another as CopyFile(fromDir + name, toDir + name,
// false) does, looking each folder's names up once, so that copying a package of many files
// takes time in proportion to their number. Stops at the first file that fails (with the
// error) and returns how many were copied.
size_t CopyFilesToFolder(const std::string& fromDir, const std::string& toDir,
                         const std::vector<std::string>& names);
// Renames a file or folder; an existing `to` gives ERROR_ALREADY_EXISTS. Between drives that
// are different host file systems only files move.
bool MoveFile(const std::string& from, const std::string& to);
// The emulated file system has no short names: the path comes back unchanged.
std::string GetShortPathName(const std::string& path);
// The Windows system folder of the emulated machine, without a trailing backslash, as
// Windows gives it (C:\WINDOWS\system32).
std::string GetSystemDirectory();

// Writes `contents` as the whole new contents of `fileName`: into a temp file beside it, synced,
// then renamed over it, so readers see the old file or the new one and a failed write leaves
// the old one. An existing file keeps its permissions. Every file the program rewrites goes
// through here.
bool WriteFileAtomic(const std::string& fileName, std::string_view contents);
// Reads a whole regular file of at most `maxSize` bytes; a larger one gives
// ERROR_FILE_TOO_LARGE and leaves `contents` empty.
bool ReadFileBytes(const std::string& fileName, size_t maxSize, std::string& contents);

// An open file made by CreateNewFile. Closing it (or destroying it) deletes the file when it
// was made with delete-on-close.
class FileHandle {
 public:
  FileHandle() = default;
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();

  bool Valid() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  // Writes all of `data`; false with the error otherwise.
  bool Write(std::string_view data);
  void Close();

 private:
  friend FileHandle CreateNewFile(const std::string&, bool);
  friend FileHandle CreateFileForWriting(const std::string&);
  friend FileHandle CreateFileUnshared(const std::string&);
  friend FileHandle OpenFileExclusive(const std::string&);
  int fd_ = -1;
  std::string deletePath_;  // host path removed on close; '' for a file that stays
  std::string faultPath_;   // Windows path the fault seam is asked about on every write
  dev_t dev_ = 0;
  ino_t ino_ = 0;
};

// Creates a new file for reading and writing that nobody else has open: it fails with
// ERROR_FILE_EXISTS when the name exists in any form, a planted link included.
FileHandle CreateNewFile(const std::string& fileName, bool deleteOnClose);
// Creates a file anew for writing without sharing (CREATE_ALWAYS, share mode 0): the file is
// made or opened and locked exclusively (flock) before it is emptied, so that a second open
// of the same file fails with ERROR_SHARING_VIOLATION and leaves the first one's contents.
FileHandle CreateFileUnshared(const std::string& fileName);
// Opens an existing file for reading and writing without sharing (OPEN_EXISTING, share mode
// 0), as Windows programs do to learn whether a file is free: ERROR_SHARING_VIOLATION when
// it is in use (IsFileInUse), ERROR_ACCESS_DENIED when it may not be opened for writing
// (the host's permissions, a read-only file system, or the emulated rights), otherwise the
// code of the failure.
FileHandle OpenFileExclusive(const std::string& fileName);

// Creates a file for writing, or empties the one of that name, as a create-always open does;
// a link planted at the name is not followed. The fault seam is asked about the creation
// (Create) and about every write (Write). For files written piece by piece by a library;
// whole files the program replaces go through WriteFileAtomic.
FileHandle CreateFileForWriting(const std::string& fileName);

// The operations the fault seam can make fail.
enum class FileOperation { Delete, Copy, Move, CreateDir, RemoveDir, Write, Create };

// Seam through which tests make chosen file operations fail. Every operation of the file layer
// asks it first; a result other than ERROR_SUCCESS fails the operation with that code. Copy and
// Move ask for the source and for the destination.
class FileFaults : public Service {
 public:
  virtual uint32_t Check(FileOperation operation, const std::string& path) = 0;
  static std::unique_ptr<FileFaults> CreateHost(Platform& platform);
};

// A FileFaults for tests: fails the chosen operations on chosen paths (compared as full
// Windows paths without regard to case) until Clear.
class InjectedFileFaults : public FileFaults {
 public:
  void Fail(FileOperation operation, const std::string& path, uint32_t error);
  void Clear() { faults_.clear(); }
  uint32_t Check(FileOperation operation, const std::string& path) override;

 private:
  struct Fault {
    FileOperation operation;
    std::string path;
    uint32_t error;
  };
  std::vector<Fault> faults_;
};

}  // namespace zt
