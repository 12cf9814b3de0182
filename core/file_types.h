#pragma once

#include <cstdint>
#include <string>

namespace zt {

// The kind of a file in a package. The numbers are stored, so they never change.
enum TZTFileType : uint8_t {
  ftZentypSource = 0,
  ftPackageSource = 1,
  ftZentypFile = 2,
  ftPackageFile = 3,
  ftPackageGroupFile = 4,
  ftFont = 5,
  ftReadme = 6,
  ftTextFile = 7,
  ftZentypWizard = 8,
  ftOther = 9,
  ftBitmap = 10,
  ftVirtualKeyboard = 11,
  ftAddinFile = 12,
};

// One row of the extension table: the extension in lower case with its dot.
struct TZTFileTypeInfo {
  const char* Ext;
  TZTFileType FileType;
};

// Searched from the first row; the last row maps the empty extension to ftOther.
inline constexpr int ZTFileTypeCount = 11;
extern const TZTFileTypeInfo ZTFileTypes[ZTFileTypeCount];

// At least 5 characters, the last four of them (any case) the extension.
bool IsZTPFile(const std::string& fileName);
bool IsZTXFile(const std::string& fileName);
bool IsZVKFile(const std::string& fileName);
bool IsZTAFile(const std::string& fileName);
// At least 5 characters and the extension (after the last dot of the file name part) matches.
bool IsZTNFile(const std::string& fileName);
bool IsZPSFile(const std::string& fileName);

// ftOther for an extension the table does not know.
TZTFileType GetFileTypeFromFileName(const std::string& fileName);

// For a .ztx or .ztp name, the file name without folder or extension (C:\Kbd\Greek.ZTX gives
// Greek); any other name comes back unchanged, so a short name stays as it is.
std::string GetShortKeyboardName(const std::string& name);
std::string GetShortPackageName(const std::string& name);

// Key paths relative to HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER, built from the short name.
std::string GetInstalledKeyboardRegKey(const std::string& name);
std::string GetInstalledPackageRegKey(const std::string& name);
std::string GetActiveKeyboardRegKey(const std::string& name);

// Looks in HKEY_LOCAL_MACHINE first, then HKEY_CURRENT_USER; inHKLM tells where it was found
// (false when not found).
bool IsKeyboardInstalled(const std::string& name, bool& inHKLM);
bool IsPackageInstalled(const std::string& name, bool& inHKLM);
// The "package name" of an installed keyboard; false (and '') when it has none.
bool GetKeyboardPackageName(const std::string& name, std::string& packageName);

// A string value of the user's product key; '' when the key or the value is missing.
std::string ReadUserOption(const std::string& valueName);

}  // namespace zt
