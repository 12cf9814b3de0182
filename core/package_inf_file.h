#pragma once

#include <cstdint>
#include <string>

#include "core/package_info.h"
#include "platform/ini_file.h"

namespace zt {

// The 6.0 layout of "ztp.inf" is read by the LoadIni and written by the SaveIni of TPackage
// and its parts (core/package_info.h); this holds what those share.

// The longest value the reader gets, in characters.
inline constexpr size_t kMaxPackageValueLength = TIniFile::kMaxValueChars;
// A description names at most this many image buttons, whatever [Buttons] "Count" says.
inline constexpr int32_t kMaxPackageButtons = 1024;

// Cuts the next field from the front of Text and returns it: a double-quoted field (a comma
// inside belongs to it) or the text up to the next comma, trimmed of blanks and control
// characters. Blanks before a field and after its comma are skipped; after the last field Text
// is empty. Raises Exception for a quoted field without its closing quote, or for anything but
// a comma after one.
std::string CommaToken(std::string& Text);

// The new contents of a description file, built in memory and written in one piece by
// UpdateFile, so that a failure leaves the old file as it was. Every write is checked: a name
// or value that would read back as something else raises EPackageInfo.
class TPackageIniWriter {
 public:
  explicit TPackageIniWriter(std::string FileName) : fileName_(std::move(FileName)) {}

  const std::string& FileName() const { return fileName_; }
  // A key the section already holds (without regard to case) gets the new value.
  void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
  void WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value);
  void WriteBool(const std::string& Section, const std::string& Ident, bool Value);
  // Writes the file through a temp file beside it renamed over it; raises EPackageInfo.
  void UpdateFile() const;
  // Raises the writer's EPackageInfo.
  [[noreturn]] void Fail() const;

 private:
  std::string fileName_;
  IniDocument document_;
};

}  // namespace zt
