/*
 * Reads and changes INI files through IniDocument, which keeps each line as text so that comments
 * and order survive a change, with indexes by folded name for lookups. The profile functions load
 * the file afresh on each call, and writes go through ChangeFile, which loads, changes and writes
 * back. TIniFile reads from a cached document that it reloads when the host file's identity, size
 * or time differs, and writes through the same profile functions. Lookups take the first of equal
 * names, and a change to the lines must keep the indexes in step.
 */
#include "platform/ini_file.h"

#include <sys/stat.h>

#include <cstring>
#include <utility>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/prefix.h"
#include "platform/rtl.h"
#include "platform/utf.h"

namespace zt {
namespace {

// Has no '\n', since Parse has already split the text there.
bool IsBlankChar(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlankChar(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && IsBlankChar(s.back()))
    s.remove_suffix(1);
  return s;
}

// A "[name]" line (the closing bracket may be missing); the name without its blanks.
bool HeaderOf(std::string_view line, std::string_view& name) {
  std::string_view t = TrimBlanks(line);
  if (t.empty() || t.front() != '[') return false;
  t.remove_prefix(1);
  // Without a bracket find gives npos and the whole rest is the name. "[ Main ] x" gives "Main".
  // The view points into `line`.
  name = TrimBlanks(t.substr(0, t.find(']')));
  return true;
}

// A "key=value" line with a key; comments (";") and lines without "=" are none.
bool EntryOf(std::string_view line, std::string_view& key, std::string_view& value) {
  std::string_view t = TrimBlanks(line);
  if (t.empty() || t.front() == ';' || t.front() == '[') return false;
  // The first "=" splits, so "a = b = c" is the key "a" with the value "b = c". Both views point
  // into `line` and go stale when it changes.
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  key = TrimBlanks(t.substr(0, eq));
  value = TrimBlanks(t.substr(eq + 1));
  return !key.empty();
}

bool HasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

// Windows-1252; its five unassigned bytes become the C1 controls of the same number, as
// Windows converts them.
std::string FromWindows1252(std::string_view s) {
  static const uint16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    // The table covers 0x80 to 0x9F, indexed from 0x80; the other bytes equal their code points,
    // such as 0xE9 for U+00E9.
    AppendUtf8(out, c >= 0x80 && c < 0xA0 ? high[c - 0x80] : c);
  }
  return out;
}

// The length of the longest start of `s` that fits in `max` bytes without cutting a character.
size_t FitUtf8(std::string_view s, size_t max) {
  if (s.size() <= max) return s.size();
  size_t n = max;
  // s[n] is the first byte left out; while it continues a character, the cut moves back. "aé" is
  // three bytes, and with `max` 2 only "a" is kept.
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
    --n;
  return n;
}

// `size` counts the closing NUL, the returned length does not. With `size` 1 the buffer gets an
// empty string.
uint32_t CopyValue(std::string_view text, char* buffer, uint32_t size) {
  if (!buffer || size == 0) return 0;
  size_t n = FitUtf8(text, size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<uint32_t>(n);
}

// Writes the items each with a NUL, then one more NUL. With `size` 8, "ab" and "cdef" become "ab",
// NUL, "cde" and two NULs, and the result is 6: a cut list always returns `size` - 2, which tells
// the caller that it was cut.
uint32_t CopyList(const std::vector<std::string>& items, char* buffer, uint32_t size) {
  if (!buffer || size == 0) return 0;
  if (size == 1) {
    buffer[0] = '\0';
    return 0;
  }
  size_t pos = 0;
  for (const std::string& item : items) {
    // The item, its NUL and the NUL that ends the list must fit.
    if (pos + item.size() + 2 > size) {
      if (pos + 2 < size) {
        size_t n = FitUtf8(item, size - 2 - pos);
        std::memcpy(buffer + pos, item.data(), n);
        pos += n;
      }
      std::memset(buffer + pos, 0, size - pos);
      return size - 2;
    }
    std::memcpy(buffer + pos, item.data(), item.size());
    pos += item.size();
    buffer[pos++] = '\0';
  }
  buffer[pos] = '\0';
  return static_cast<uint32_t>(pos);
}

// Takes off one matching pair only; a lone quote is shorter than two characters and stays.
std::string StripQuotes(const std::string& value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// A relative name, as Windows takes it: a bare file name is a file of the Windows folder.
std::string IniPath(const std::string& fileName) {
  if (fileName.find_first_of("\\/:") == std::string::npos)
    return SpecialFolderPath(CSIDL_WINDOWS) + "\\" + fileName;
  return fileName;
}

// Kept apart because a write may create a missing file but must not replace one that could not be
// read.
enum class Loaded { kFile, kMissing, kFailed };

// A missing file is an empty document; one that cannot be read (or is too large) is kFailed,
// which reads as empty and refuses writes.
Loaded LoadDocument(const std::string& path, IniDocument& document) {
  // The document may hold an earlier load, as the one TIniFile reuses does; clearing it first
  // makes a failed read look empty instead of stale.
  document.Parse("");
  std::string bytes;
  if (!ReadFileBytes(path, IniDocument::kMaxFileSize, bytes)) {
    uint32_t error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Loaded::kMissing
                                                                          : Loaded::kFailed;
  }
  // Parse refuses too many lines as well as too many bytes.
  if (!document.Parse(bytes)) {
    SetLastError(ERROR_FILE_TOO_LARGE);
    return Loaded::kFailed;
  }
  return Loaded::kFile;
}

uint32_t ProfileString(const IniDocument& document, const char* section, const char* key,
                       const char* defaultValue, char* buffer, uint32_t size) {
  // A null section asks for the section names and wins over a null key, which asks for the
  // section's key names.
  if (!section) return CopyList(document.SectionNames(), buffer, size);
  if (!key) return CopyList(document.KeyNames(section), buffer, size);
  std::optional<std::string> value = document.Value(section, key);
  // Quotes come off a value found in the file; the default is passed on as given.
  return CopyValue(value ? StripQuotes(*value) : std::string(defaultValue ? defaultValue : ""),
                   buffer, size);
}

// Loads, changes by `change` and writes the file back when it changed.
template <class Change>
bool ChangeFile(const std::string& fileName, Change change) {
  std::string path = IniPath(fileName);
  IniDocument document;
  if (LoadDocument(path, document) == Loaded::kFailed) return false;
  // Set ahead of the change because IniDocument reports a refusal only by its result; this is then
  // the last error the caller sees.
  SetLastError(ERROR_INVALID_PARAMETER);
  int result = change(document);  // -1 refused, 0 unchanged, 1 changed
  if (result < 0) return false;
  // Nothing is written for an unchanged document, so deleting a key from a missing file does not
  // create the file.
  if (result == 0) return true;
  return WriteFileAtomic(path, document.Text());
}

// Undoes CopyList. `count` leaves out the final NUL, and in a cut list also the one after the last
// item, so that item is added behind the loop. Empty items are dropped.
std::vector<std::string> SplitList(const std::vector<char>& buffer, uint32_t count) {
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t i = 0; i < count; ++i) {
    if (buffer[i] == '\0') {
      if (i > start) items.emplace_back(buffer.data() + start, i - start);
      start = i + 1;
    }
  }
  if (start < count) items.emplace_back(buffer.data() + start, count - start);
  return items;
}

// The name lookups go by: ASCII letters without regard to case, as SameText compares.
std::string FoldName(std::string_view name) {
  return UpperCase(name);
}

bool IsBlankLine(std::string_view line) {
  return TrimBlanks(line).empty();
}

}  // namespace

void IniDocument::Section::AddKey(std::string_view name, size_t line) {
  // try_emplace keeps the first of equal keys. The place holds the number of keys before this one
  // and the bytes they take in a key list: after "ab", the key "c" gets 1 and 3.
  keys.try_emplace(FoldName(name), Key{line, {keyCount, keyBytes}});
  // Repeated keys count too, because KeyNames lists them, and the places must match that list.
  ++keyCount;
  keyBytes += name.size() + 1;
}

// Needed whenever lines were removed or moved, as the index stores line numbers.
void IniDocument::Section::IndexKeys() {
  keys.clear();
  keys.reserve(lines.size());
  keyCount = keyBytes = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view key, value;
    if (EntryOf(lines[i], key, value)) AddKey(key, i);
  }
}

// Stores positions, not pointers, so adding a section leaves the index valid, while removing one
// shifts the rest and needs a rebuild. The first of equally named sections wins.
void IniDocument::IndexSections() {
  firstSection_.clear();
  for (size_t i = 0; i < sections_.size(); ++i)
    firstSection_.try_emplace(FoldName(sections_[i].name), i);
}

// The pointer goes stale once sections_ grows or shrinks.
const IniDocument::Section* IniDocument::Find(std::string_view section) const {
  auto it = firstSection_.find(FoldName(TrimBlanks(section)));
  return it == firstSection_.end() ? nullptr : &sections_[it->second];
}

IniDocument::Section* IniDocument::Find(std::string_view section) {
  // Shares the const lookup; casting the const away is allowed because this object itself is not
  // const.
  return const_cast<Section*>(std::as_const(*this).Find(section));
}

bool IniDocument::Parse(std::string_view bytes) {
  preamble_.clear();
  sections_.clear();
  firstSection_.clear();
  // The document is already empty here, so a refused text leaves nothing of the old one behind.
  if (bytes.size() > kMaxFileSize) return false;
  // The text ends at a NUL, as the system's string functions see it.
  bytes = bytes.substr(0, bytes.find('\0'));
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::string owned;
  std::string_view text = bytes;
  // The whole text is judged at once: a single invalid sequence makes all of it Windows-1252.
  // Text() gives UTF-8, so such a file changes its encoding with the first write. `owned` must
  // outlive `text`, which points into it.
  if (!IsValidUtf8(bytes)) {
    owned = FromWindows1252(bytes);
    text = owned;
  }
  size_t count = 0;
  while (!text.empty()) {
    // Exactly kMaxLines lines pass; one more empties the document again. The section index has not
    // been filled yet at this point.
    if (count++ == kMaxLines) {
      preamble_.clear();
      sections_.clear();
      return false;
    }
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Text() adds "\r\n" to each line, so a "\r" left here would be doubled on writing.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view name;
    if (HeaderOf(line, name))
      sections_.push_back({std::string(name), std::string(line), {}, {}, 0, 0});
    else
      (sections_.empty() ? preamble_ : sections_.back().lines).emplace_back(line);
    // A final line break adds no empty line: "a\n" is one line.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  for (Section& section : sections_)
    section.IndexKeys();
  IndexSections();
  return true;
}

// Each line gets "\r\n", including a last line that had no break and lines that ended in a bare
// "\n".
std::string IniDocument::Text() const {
  std::string text;
  auto put = [&text](const std::string& line) {
    text += line;
    text += "\r\n";
  };
  for (const std::string& line : preamble_)
    put(line);
  for (const Section& section : sections_) {
    put(section.header);
    for (const std::string& line : section.lines)
      put(line);
  }
  return text;
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> names;
  // Comparing with what Find returns keeps only the first of equally named sections, so no name
  // comes twice. A section without a name is not listed.
  for (const Section& section : sections_)
    if (!section.name.empty() && &section == Find(section.name)) names.push_back(section.name);
  return names;
}

// Repeated keys are listed each time, in file order, which is what keyCount and the stored places
// count on.
std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* s = Find(section)) {
    keys.reserve(s->keyCount);
    for (const std::string& line : s->lines) {
      std::string_view key, value;
      if (EntryOf(line, key, value)) keys.emplace_back(key);
    }
  }
  return keys;
}

std::optional<IniDocument::KeyPlace> IniDocument::FindKey(std::string_view section,
                                                          std::string_view key) const {
  const Section* s = Find(section);
  if (!s) return std::nullopt;
  // The key is looked up as given, without the trimming that Value does.
  auto it = s->keys.find(FoldName(key));
  if (it == s->keys.end()) return std::nullopt;
  return it->second.place;
}

bool IniDocument::HasKeys(std::string_view section) const {
  const Section* s = Find(section);
  return s && s->keyCount > 0;
}

std::optional<std::string> IniDocument::Value(std::string_view section,
                                              std::string_view key) const {
  const Section* s = Find(section);
  if (!s) return std::nullopt;
  auto it = s->keys.find(FoldName(TrimBlanks(key)));
  if (it == s->keys.end()) return std::nullopt;
  std::string_view k, v;
  // Cannot fail, because the index holds only lines that EntryOf accepted. Changing a line without
  // updating the index would break this.
  EntryOf(s->lines[it->second.line], k, v);
  return std::string(v);
}

std::vector<std::string> IniDocument::SectionLines(std::string_view section) const {
  std::vector<std::string> lines;
  if (const Section* s = Find(section)) {
    for (const std::string& line : s->lines) {
      std::string_view key, value;
      if (EntryOf(line, key, value)) {
        lines.push_back(std::string(key) + "=" + std::string(value));
        continue;
      }
      std::string_view t = TrimBlanks(line);
      // A line without "=" is kept in trimmed form, while comments and blank lines go. An entry
      // loses the blanks around its "=": "a = 1" becomes "a=1".
      if (!t.empty() && t.front() != ';') lines.emplace_back(t);
    }
  }
  return lines;
}

bool IniDocument::CanBeKey(std::string_view key) {
  std::string_view k = TrimBlanks(key);
  // The line break is looked for in the untrimmed key, as trimming would hide a "\r" at its end.
  // The other tests refuse keys that would read back as something else: a header, a comment or a
  // shorter key.
  return !HasLineBreak(key) && !k.empty() && k.find('=') == std::string_view::npos &&
         k.front() != '[' && k.front() != ';';
}

bool IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  std::string_view name = TrimBlanks(section);
  std::string_view k = TrimBlanks(key);
  // All checks come before the first change, so a refusal leaves the document as it was. A "]"
  // would end the header early: "[a]b]" reads back as "a".
  if (HasLineBreak(section) || name.find(']') != std::string_view::npos || !CanBeKey(key) ||
      HasLineBreak(value))
    return false;
  Section* s = Find(name);
  if (!s) {
    sections_.push_back({std::string(name), "[" + std::string(name) + "]", {}, {}, 0, 0});
    firstSection_.try_emplace(FoldName(name), sections_.size() - 1);
    // Taken after push_back, which may move all the sections.
    s = &sections_.back();
  }
  auto it = s->keys.find(FoldName(k));
  if (it != s->keys.end()) {
    // The key keeps the spelling it has in the file.
    std::string_view existing, old;
    EntryOf(s->lines[it->second.line], existing, old);
    // Only the first of equal keys changes, the one Value reads. Setting "NAME" to 2 over "Name =
    // 1" gives "Name=2".
    s->lines[it->second.line] = std::string(existing) + "=" + std::string(value);
    return true;
  }
  // After the section's last line that is not blank: every key stands before that place, so
  // the new one is the last key and no other key's place changes.
  size_t at = s->lines.size();
  while (at > 0 && IsBlankLine(s->lines[at - 1]))
    --at;
  s->lines.insert(s->lines.begin() + static_cast<ptrdiff_t>(at),
                  std::string(k) + "=" + std::string(value));
  s->AddKey(k, at);
  return true;
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
  Section* s = Find(section);
  if (!s) return false;
  std::string wanted = FoldName(TrimBlanks(key));
  if (!s->keys.count(wanted)) return false;
  // Removes every line with this key; were a repeat left, its value would show up in place of the
  // deleted one.
  std::erase_if(s->lines, [&](const std::string& line) {
    std::string_view k, v;
    return EntryOf(line, k, v) && FoldName(k) == wanted;
  });
  s->IndexKeys();
  return true;
}

bool IniDocument::DeleteSection(std::string_view section) {
  std::string wanted = FoldName(TrimBlanks(section));
  size_t before = sections_.size();
  // Takes out all sections of that name, where the lookups see only the first; otherwise the next
  // one would come to light.
  std::erase_if(sections_, [&](const Section& s) { return FoldName(s.name) == wanted; });
  if (sections_.size() == before) return false;
  IndexSections();
  return true;
}

bool IniDocument::ReplaceSection(std::string_view section, const std::vector<std::string>& lines) {
  std::string_view name = TrimBlanks(section);
  if (HasLineBreak(section) || name.find(']') != std::string_view::npos) return false;
  for (const std::string& line : lines) {
    std::string_view t = TrimBlanks(line);
    // A line starting with "[" would open a new section when the file is read again.
    if (HasLineBreak(line) || (!t.empty() && t.front() == '[')) return false;
  }
  Section* s = Find(name);
  if (!s) {
    sections_.push_back({std::string(name), "[" + std::string(name) + "]", lines, {}, 0, 0});
    firstSection_.try_emplace(FoldName(name), sections_.size() - 1);
    sections_.back().IndexKeys();
    return true;
  }
  // Blank lines that part this section from the next one stay.
  size_t end = s->lines.size();
  while (end > 0 && IsBlankLine(s->lines[end - 1]))
    --end;
  s->lines.erase(s->lines.begin(), s->lines.begin() + static_cast<ptrdiff_t>(end));
  // Inserting at the front puts the new lines before the blank ones that were kept.
  s->lines.insert(s->lines.begin(), lines.begin(), lines.end());
  s->IndexKeys();
  return true;
}

uint32_t GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                 char* buffer, uint32_t size, const std::string& fileName) {
  IniDocument document;
  // The result can be ignored: a file that is missing or fails to load leaves an empty document,
  // and the caller gets the default.
  LoadDocument(IniPath(fileName), document);
  return ProfileString(document, section, key, defaultValue, buffer, size);
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::string& fileName) {
  // Without a section there is nothing to change, so the file is not even read.
  if (!section) return true;
  return ChangeFile(fileName, [&](IniDocument& document) {
    // A null key deletes the section, a null value the key. Finding nothing to delete is
    // "unchanged" and counts as success; only SetValue can refuse.
    if (!key) return document.DeleteSection(section) ? 1 : 0;
    if (!value) return document.DeleteKey(section, key) ? 1 : 0;
    return document.SetValue(section, key, value) ? 1 : -1;
  });
}

uint32_t GetPrivateProfileSection(const char* section, char* buffer, uint32_t size,
                                  const std::string& fileName) {
  IniDocument document;
  LoadDocument(IniPath(fileName), document);
  return CopyList(section ? document.SectionLines(section) : std::vector<std::string>(), buffer,
                  size);
}

bool WritePrivateProfileSection(const char* section, const char* data,
                                const std::string& fileName) {
  if (!section || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::vector<std::string> lines;
  // `data` is a row of NUL-ended strings closed by an empty one. "a=1", NUL, "b=2", NUL, NUL gives
  // two lines; an empty row clears the section.
  for (const char* p = data; *p; p += std::strlen(p) + 1)
    lines.emplace_back(p);
  return ChangeFile(fileName, [&](IniDocument& document) {
    return document.ReplaceSection(section, lines) ? 1 : -1;
  });
}

uint32_t GetPrivateProfileSectionNames(char* buffer, uint32_t size, const std::string& fileName) {
  return GetPrivateProfileString(nullptr, nullptr, nullptr, buffer, size, fileName);
}

TIniFile::TIniFile(const std::string& fileName) : fileName_(fileName) {}

// The reference is to the cached document itself, so a later call that reloads changes what it
// shows.
const IniDocument& TIniFile::Document() const {
  std::string path = IniPath(fileName_);
  // Finding the host file takes a look-up per folder of the path; once the file exists, its
  // host name stays, and only a stat tells whether it changed.
  if (!existed_ || host_.empty()) host_ = HostPath(path);
  const std::string& host = host_;
  struct stat st;
  bool exists = !host.empty() && stat(host.c_str(), &st) == 0;
  int64_t mtime = exists ? int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec : 0;
  // A file that was missing and still is also counts as unchanged. The inode catches a file
  // replaced by another of the same size and time.
  if (cached_ && exists == existed_ &&
      (!exists ||
       (st.st_dev == dev_ && st.st_ino == ino_ && st.st_size == size_ && mtime == mtimeNs_)))
    return document_;
  // Loading comes after the stat: if the file changes in between, the stored stamp is the older
  // one and the next call loads again.
  LoadDocument(path, document_);
  cached_ = true;
  existed_ = exists;
  if (exists) {
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    size_ = st.st_size;
    mtimeNs_ = mtime;
  }
  return document_;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& ident,
                                 const std::string& defaultValue) const {
  // The limit counts characters, as the buffer of a profile function does: a Windows-1252
  // file's accented letters are one byte there, two in the UTF-8 they are read as here.
  std::optional<std::string> value = Document().Value(section, ident);
  std::string text = value ? StripQuotes(*value) : defaultValue;
  // Cuts between characters, so the result stays valid UTF-8; the default is cut as well.
  text.resize(Utf8PrefixBytes(text, kMaxValueChars));
  return text;
}

int32_t TIniFile::ReadInteger(const std::string& section, const std::string& ident,
                              int32_t defaultValue) const {
  // An absent key reads as "", which is no number, so it gives the default just as unreadable text
  // does.
  return StrToIntDef(ReadString(section, ident, ""), defaultValue);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& ident,
                        bool defaultValue) const {
  // Any number but 0 is true. Text such as "yes" is no number and gives the default.
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& ident,
                           const std::string& value) {
  // Runs before the write, so it has taken effect even when the write fails and this raises.
  Changed();
  if (!WritePrivateProfileString(section.c_str(), ident.c_str(), value.c_str(), fileName_))
    throw EIniFileException("Unable to write to " + fileName_);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& ident, int32_t value) {
  WriteString(section, ident, IntToStr(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

void TIniFile::ReadSection(const std::string& section, TStringList& strings) const {
  strings.Clear();
  std::vector<char> buffer(kMaxListBytes);
  // Going through a buffer of kMaxListBytes limits the list as a profile call would: names past
  // the end are missing and the last one may be cut.
  uint32_t n = ProfileString(Document(), section.c_str(), nullptr, nullptr, buffer.data(),
                             static_cast<uint32_t>(buffer.size()));
  for (const std::string& name : SplitList(buffer, n))
    strings.Add(name);
}

void TIniFile::ReadSections(TStringList& strings) const {
  strings.Clear();
  std::vector<char> buffer(kMaxListBytes);
  uint32_t n = ProfileString(Document(), nullptr, nullptr, nullptr, buffer.data(),
                             static_cast<uint32_t>(buffer.size()));
  for (const std::string& name : SplitList(buffer, n))
    strings.Add(name);
}

void TIniFile::ReadSectionValues(const std::string& section, TStringList& strings) const {
  TStringList keys;
  ReadSection(section, keys);
  strings.Clear();
  for (const std::string& key : keys)
    strings.Add(key + "=" + ReadString(section, key, ""));
}

bool TIniFile::SectionExists(const std::string& section) const {
  // A section with nothing but comments or blank lines does not count as existing.
  return Document().HasKeys(section);
}

bool TIniFile::ValueExists(const std::string& section, const std::string& ident) const {
  // As if the section's key list were read into its buffer and searched: a key that the
  // buffer has no room for is not there.
  std::optional<IniDocument::KeyPlace> place = Document().FindKey(section, ident);
  // The same test as in CopyList: the bytes before the key, the key, its NUL and the list's NUL. A
  // two-letter key at offset 3 needs a buffer of 7.
  return place && place->offset + ident.size() + 2 <= kMaxListBytes;
}

void TIniFile::EraseSection(const std::string& section) {
  Changed();
  // Erasing a section that is not there does not raise, because ChangeFile reports an unchanged
  // document as success.
  if (!WritePrivateProfileString(section.c_str(), nullptr, nullptr, fileName_))
    throw EIniFileException("Unable to write to " + fileName_);
}

void TIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  Changed();
  WritePrivateProfileString(section.c_str(), ident.c_str(), nullptr, fileName_);
}

}  // namespace zt
