#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/exception.h"

namespace zt {

// An archive that cannot be opened, or one beyond the limits below. Its message is the one the
// installers give for every broken archive.
ZT_DECLARE_EXCEPTION(EUnZip, Exception);

inline constexpr const char* SUnzipFailed =
    "Not all files were successfully unzipped.  Please use WinZip or similar tool to check the "
    "integrity of this archive.";

// The only overwrite mode the program uses: an extracted file replaces one of the same name.
enum class TUZOverwriteMode { Always };

// The zip component the installers and the package viewer unpack archives with. It extracts
// flat: every entry becomes a regular file (mode 0600) directly in DestDir, named by the part of
// its name after the last "/" or "\". See docs/files.md for what is written and what is not.
class TVCLUnZip {
 public:
  // Archives beyond these are refused whole by ReadArchiveDirectory, before anything is
  // written; the same limits hold for the bytes actually written.
  static constexpr size_t kMaxEntries = 4096;
  static constexpr uint64_t kMaxEntrySize = uint64_t{256} << 20;
  static constexpr uint64_t kMaxTotalSize = uint64_t{1} << 30;

  TVCLUnZip();
  ~TVCLUnZip();
  TVCLUnZip(const TVCLUnZip&) = delete;
  TVCLUnZip& operator=(const TVCLUnZip&) = delete;

  std::string ZipName;  // Windows path of the archive
  std::string DestDir;  // Windows path of the folder files go to, with or without a final "\"
  // Only flat extraction without the stored attributes is built; ExtractAll and
  // ExtractSelected refuse other settings.
  bool RecreateDirs = false;
  bool RetainAttributes = false;
  TUZOverwriteMode OverwriteMode = TUZOverwriteMode::Always;
  // ExtractAll takes every entry when set, else the selected ones.
  bool DoAll = false;

  // Opens ZipName and lists its entries (folder entries left out) in archive order. Raises
  // EUnZip with SUnzipFailed when the archive cannot be read or is beyond the limits.
  void ReadArchiveDirectory();
  int EntryCount() const { return static_cast<int>(entries_.size()); }
  // The entry's name without its folders, UTF-8 (libzip's guess: UTF-8 when flagged or valid,
  // else CP437).
  std::string EntryFileName(int index) const;
  void SetEntrySelected(int index, bool selected);
  // The number of files written.
  int ExtractAll();
  int ExtractSelected();

 private:
  struct Entry {
    uint64_t index = 0;  // in the archive
    std::string fileName;
    uint64_t size = 0;  // as recorded
    bool selected = false;
  };
  struct Archive;

  int Extract(bool all);

  std::unique_ptr<Archive> archive_;
  std::vector<Entry> entries_;
};

}  // namespace zt
