#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zt {

// The runtime library's attribute bits for FindFirst.
enum : uint32_t {
  faReadOnly = 0x01,
  faHidden = 0x02,
  faSysFile = 0x04,
  faVolumeID = 0x08,
  faDirectory = 0x10,
  faArchive = 0x20,
  faAnyFile = 0x3F,
};

// One entry of a folder listing, as the runtime library's search record.
struct TSearchRec {
  std::string Name;
  uint32_t Attr = 0;
  int64_t Size = 0;

  // The listing, taken whole by FindFirst, and the position in it.
  struct Entry {
    std::string name;
    uint32_t attr;
    int64_t size;
  };
  std::vector<Entry> entries;
  size_t next = 0;
  uint32_t excludeAttr = 0;
};

// Lists the entries of a folder that match the last element of `path` ("C:\dir\*.*"; "*" and
// "?" wildcards, matched without regard to case, "*.*" also matching names without a dot).
// As in the runtime library, plain files are always taken, and folders, hidden and system
// entries only when `attr` asks for them. Entries come in name order without regard to case,
// "." and ".." first (a drive root has neither). Returns 0 for an entry found, else the error
// code: ERROR_PATH_NOT_FOUND for a missing folder, ERROR_FILE_NOT_FOUND when nothing matches.
int FindFirst(const std::string& path, uint32_t attr, TSearchRec& rec);
// 0 for the next entry, ERROR_NO_MORE_FILES at the end.
int FindNext(TSearchRec& rec);
void FindClose(TSearchRec& rec);

}  // namespace zt
