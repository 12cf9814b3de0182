#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/classes.h"
#include "platform/exception.h"

namespace zt {

// INI files with the Windows profile rules (docs/ini-files.md): sections and keys found without
// regard to case, blanks around names and values dropped, the first of duplicate keys found by
// name, text read as UTF-8 when it is valid UTF-8 and as Windows-1252 otherwise, written as UTF-8
// with CR LF. A file name without a folder means that file in the Windows folder.

// A parsed INI text. It keeps every line, so that a rewrite changes only what was written.
class IniDocument {
 public:
  static constexpr size_t kMaxFileSize = 16 * 1024 * 1024;
  static constexpr size_t kMaxLines = 1000000;

  // Replaces the contents with the text `bytes`. A text larger than kMaxFileSize or with more
  // than kMaxLines lines is refused: false, and the document is left empty.
  bool Parse(std::string_view bytes);
  // The text to write: UTF-8, CR LF after every line.
  std::string Text() const;

  // Names in file order; a section that appears twice counts once, by its first occurrence.
  std::vector<std::string> SectionNames() const;
  // The keys of the section in file order, duplicates included.
  std::vector<std::string> KeyNames(std::string_view section) const;
  // The value of the first such key, with blanks dropped but quotes kept.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  // The section's lines ("key=value" with blanks around both dropped, and lines without "=")
  // in file order; blank lines and comments (";") left out.
  std::vector<std::string> SectionLines(std::string_view section) const;

  // Each returns whether the document changed. SetValue replaces the first such key's value or
  // appends the key to the section (the section to the file); it refuses (false) a name or value
  // that would read back as something else: line breaks, a key with "=" or starting with "[" or
  // ";", a section name with "]".
  bool SetValue(std::string_view section, std::string_view key, std::string_view value);
  // Whether SetValue takes `key` as a key name.
  static bool CanBeKey(std::string_view key);
  bool DeleteKey(std::string_view section, std::string_view key);
  bool DeleteSection(std::string_view section);
  // Puts `lines` in place of the section's lines (or appends the section); refuses lines with
  // line breaks or starting with "[".
  bool ReplaceSection(std::string_view section, const std::vector<std::string>& lines);

  // Where the first occurrence of a key stands in its section's key list (KeyNames): its
  // index and the bytes of the list before it (each name and its NUL), which the list
  // limits of the profile functions go by.
  struct KeyPlace {
    size_t index;
    size_t offset;
  };
  // The key as given (blanks are not dropped from it), of the section as SetValue finds it.
  std::optional<KeyPlace> FindKey(std::string_view section, std::string_view key) const;
  // Whether the section has a key.
  bool HasKeys(std::string_view section) const;

 private:
  // A section: its header line as written and the lines after it. Lookups go through
  // indexes by case-folded name, of sections (the first of a name) and of each section's
  // keys (the first of a name), kept current by every change, so that a reader asking for
  // every key of a large section, or a writer adding keys one by one, does not walk it each
  // time.
  struct Section {
    std::string name;  // as read, blanks dropped
    std::string header;
    std::vector<std::string> lines;
    struct Key {
      size_t line;  // index into lines
      KeyPlace place;
    };
    std::unordered_map<std::string, Key> keys;
    size_t keyCount = 0;
    size_t keyBytes = 0;

    void IndexKeys();
    void AddKey(std::string_view name, size_t line);
  };
  void IndexSections();
  const Section* Find(std::string_view section) const;
  Section* Find(std::string_view section);

  std::vector<std::string> preamble_;  // lines before the first section
  std::vector<Section> sections_;      // in file order, a repeated name included
  std::unordered_map<std::string, size_t> firstSection_;
};

// The profile functions, with the buffer rules of Windows. A list (section names, key names,
// section lines) is written as NUL-ended strings followed by one more NUL, and the count
// returned leaves that last NUL out; a list that does not fit is cut, ended with two NULs, and
// the count is size - 2. A single value is cut to size - 1 bytes. Text is never cut inside a
// UTF-8 character.
//
// GetPrivateProfileString: section null lists the section names, key null the keys of the
// section; otherwise the value of the key with one outer pair of matching quotes removed, or
// `defaultValue` when the key is missing.
uint32_t GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                                 char* buffer, uint32_t size, const std::string& fileName);
// key null deletes the section, value null the key; section null only flushes (nothing is
// cached, so it does nothing).
bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::string& fileName);
uint32_t GetPrivateProfileSection(const char* section, char* buffer, uint32_t size,
                                  const std::string& fileName);
// `data`: the new lines of the section as NUL-ended strings, ended by one more NUL.
bool WritePrivateProfileSection(const char* section, const char* data, const std::string& fileName);
uint32_t GetPrivateProfileSectionNames(char* buffer, uint32_t size, const std::string& fileName);

// A write through TIniFile that failed.
ZT_DECLARE_EXCEPTION(EIniFileException, Exception);

// The runtime library's INI file object, over the profile functions. Every write goes to the
// file at once; reads see the file as it is on disk.
class TIniFile {
 public:
  explicit TIniFile(const std::string& fileName);

  // The longest value ReadString gives, in characters of the text as read (the buffer of the
  // runtime library's ReadString).
  static constexpr size_t kMaxValueChars = 2047;
  // The buffer of key and section lists, in bytes.
  static constexpr size_t kMaxListBytes = 16384;

  const std::string& FileName() const { return fileName_; }
  // At most kMaxValueChars characters.
  std::string ReadString(const std::string& section, const std::string& ident,
                         const std::string& defaultValue) const;
  int32_t ReadInteger(const std::string& section, const std::string& ident,
                      int32_t defaultValue) const;
  bool ReadBool(const std::string& section, const std::string& ident, bool defaultValue) const;
  // The writes raise EIniFileException "Unable to write to <file name>" when they fail.
  void WriteString(const std::string& section, const std::string& ident, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& ident, int32_t value);
  void WriteBool(const std::string& section, const std::string& ident, bool value);

  // The lists are cleared first and hold at most 16384 bytes of names, as the runtime
  // library's buffers do.
  void ReadSection(const std::string& section, TStringList& strings) const;
  void ReadSections(TStringList& strings) const;
  // "key=value" for each key of the section, the value as ReadString gives it.
  void ReadSectionValues(const std::string& section, TStringList& strings) const;
  // Whether the section holds a key (an empty section does not count).
  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& ident) const;
  void EraseSection(const std::string& section);
  void DeleteKey(const std::string& section, const std::string& ident);
  // Writes are never held back, so there is nothing to flush.
  void UpdateFile() {}

 private:
  const IniDocument& Document() const;
  void Changed() { cached_ = false; }

  std::string fileName_;
  // The parsed file and what it was parsed from: a rewrite renames a new file into place, so a
  // different inode, size or time means the file changed.
  mutable IniDocument document_;
  mutable std::string host_;  // the host file, once found
  mutable bool cached_ = false;
  mutable bool existed_ = false;
  mutable dev_t dev_ = 0;
  mutable ino_t ino_ = 0;
  mutable off_t size_ = 0;
  mutable int64_t mtimeNs_ = 0;
};

}  // namespace zt
