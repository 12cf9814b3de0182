/*
 * Reads a folder in one go, then hands the result out entry by entry. FindFirst splits the path
 * into folder and mask, keeps the matching entries sorted in the caller's record and lets FindNext
 * pick the first one to show. FindNext moves the record's position forward past entries whose
 * attributes are excluded. The listing is a snapshot, so no directory handle stays open between
 * calls and later changes to the folder do not show.
 */
#include "platform/find_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/rtl.h"

namespace zt {
namespace {

char Fold(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// The start of the character after the one at `i` (UTF-8: continuation bytes belong to it).
size_t NextChar(const std::string& s, size_t i) {
  ++i;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
    ++i;
  return i;
}

// On a mismatch the latest "*" takes one character more and matching restarts behind it; earlier
// stars need no second try. For "a*bc" and "abbc", "*" first takes nothing and "c" fails on the
// second "b"; then "*" takes one "b" and "bc" fits.
bool Glob(const std::string& name, const std::string& mask) {
  size_t m = 0, n = 0;
  size_t starMask = std::string::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      starMask = ++m;
      starName = n;
    } else if (m < mask.size() && mask[m] == '?') {
      ++m;
      n = NextChar(name, n);
    } else if (m < mask.size() && Fold(mask[m]) == Fold(name[n])) {
      ++m;
      ++n;
    } else if (starMask != std::string::npos) {
      starName = NextChar(name, starName);
      n = starName;
      m = starMask;
    } else {
      return false;
    }
  }
  // Stars left over match the empty rest, so "ab*" takes "ab".
  while (m < mask.size() && mask[m] == '*')
    ++m;
  return m == mask.size();
}

// Windows lets a final ".*" match a name without any extension ("*.*" is every name).
bool MatchesMask(const std::string& name, const std::string& mask) {
  if (Glob(name, mask)) return true;
  return mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0 &&
         name.find('.') == std::string::npos && Glob(name, mask.substr(0, mask.size() - 2));
}

bool Passes(const TSearchRec::Entry& entry, uint32_t excludeAttr) {
  return (entry.attr & excludeAttr) == 0;
}

void Show(TSearchRec& rec, const TSearchRec::Entry& entry) {
  rec.Name = entry.name;
  rec.Attr = entry.attr;
  rec.Size = entry.size;
}

}  // namespace

int FindFirst(const std::string& path, uint32_t attr, TSearchRec& rec) {
  rec = TSearchRec{};
  std::string full = ExpandFileName(path);
  std::string folder = ExtractFilePath(full);
  std::string mask = ExtractFileName(full);
  std::string host = HostPath(folder);
  DIR* dir = host.empty() ? nullptr : opendir(host.c_str());
  if (!dir) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return ERROR_PATH_NOT_FOUND;
  }
  // "C:\" is three characters with the colon second.
  bool root = folder.size() == 3 && folder[1] == ':';
  std::vector<TSearchRec::Entry> entries;
  while (dirent* d = readdir(dir)) {
    std::string name = d->d_name;
    bool dots = name == "." || name == "..";
    // A name holding a backslash cannot be named by a Windows path.
    if ((dots && root) || name.find('\\') != std::string::npos) continue;
    if (!MatchesMask(name, mask)) continue;
    struct stat st;
    // The first call follows a symbolic link, so the entry shows its target's type and size. A
    // dangling link is described by itself, and an entry that fails both calls is left out.
    if (fstatat(dirfd(dir), d->d_name, &st, 0) != 0 &&
        fstatat(dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
      continue;
    bool isDir = S_ISDIR(st.st_mode);
    uint32_t entryAttr = isDir ? faDirectory : faArchive;
    if (!isDir && !(st.st_mode & S_IWUSR)) entryAttr |= faReadOnly;
    if (!dots && name[0] == '.') entryAttr |= faHidden;
    entries.push_back({name, entryAttr, isDir ? 0 : static_cast<int64_t>(st.st_size)});
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    bool aDots = a.name == "." || a.name == "..", bDots = b.name == "." || b.name == "..";
    if (aDots != bDots) return aDots;
    int order = CompareText(a.name, b.name);
    // The host can hold names that differ only in case; comparing the bytes gives those a fixed
    // order.
    return order != 0 ? order < 0 : a.name < b.name;
  });
  rec.entries = std::move(entries);
  // Only these four bits can exclude an entry; read-only and archive never do. With `attr` =
  // faDirectory (0x10) the result is 0x0E, so folders pass and hidden entries do not.
  rec.excludeAttr = ~attr & (faHidden | faSysFile | faVolumeID | faDirectory);
  if (FindNext(rec) != 0) {
    FindClose(rec);
    // Replaces the ERROR_NO_MORE_FILES that FindNext has just set.
    SetLastError(ERROR_FILE_NOT_FOUND);
    return ERROR_FILE_NOT_FOUND;
  }
  return 0;
}

int FindNext(TSearchRec& rec) {
  while (rec.next < rec.entries.size()) {
    // The position moves before the test, so a skipped entry is not looked at again. At the end
    // the record keeps the name, attributes and size it showed last.
    const TSearchRec::Entry& entry = rec.entries[rec.next++];
    if (Passes(entry, rec.excludeAttr)) {
      Show(rec, entry);
      return 0;
    }
  }
  SetLastError(ERROR_NO_MORE_FILES);
  return ERROR_NO_MORE_FILES;
}

void FindClose(TSearchRec& rec) {
  rec.entries.clear();
  rec.next = 0;
}

}  // namespace zt
