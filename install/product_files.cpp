/*
 * Keeps the list of files the setup copied as one string in the all-users product key, joined on
 * writing and split on reading. When that string is missing, the names come from the setup
 * description built into the program. StartProductFileRecord has to run before the first
 * RecordProductFile, which otherwise creates a record holding just its own file and so blocks the
 * seeding.
 */
#include "install/product_files.h"

#include <optional>

#include "core/package_inf_file.h"
#include "core/registry_layout.h"
#include "core/str_token.h"
#include "install/app_install_log.h"
#include "platform/ini_file.h"
#include "platform/registry/registry.h"
#include "setup_description.h"

namespace zt {
namespace {

// No Windows file name holds it.
const char* const kSeparator = "|";

// An existing but empty string gives an empty list, not nullopt, so it still counts as a record
// and is not seeded again.
std::optional<TStringList> ReadRecord() {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKeyReadOnly(regnames::SRegKey_Zentyp60) ||
      reg.GetDataType(regnames::SRegValue_ProductFiles) != TRegDataType::rdString)
    return std::nullopt;
  std::string text = reg.ReadString(regnames::SRegValue_ProductFiles);
  TStringList names;
  for (std::string name = StrToken(text, kSeparator); !name.empty();
       name = StrToken(text, kSeparator))
    names.Add(name);
  return names;
}

void WriteRecord(const TStringList& names) {
  std::string text;
  // "a.dll" and "b.exe" become "a.dll|b.exe".
  for (const std::string& name : names)
    text += (text.empty() ? "" : kSeparator) + name;
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKey(regnames::SRegKey_Zentyp60, true))
    throw ERegistryException(reg.CreateKeyFailure(regnames::SRegKey_Zentyp60));
  reg.WriteString(regnames::SRegValue_ProductFiles, text);
}

}  // namespace

TStringList SetupFileNames() {
  IniDocument description;
  description.Parse(kSetupDescription);
  TStringList names;
  // Each line is "index=description,file name,copy location", as TPackageSubFileList reads it.
  for (const std::string& line : description.SectionLines("Files")) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string text = line.substr(eq + 1);
    // Drops the description: "0=Help,zt.chm,x" leaves "Help,zt.chm,x" after the equals sign, and
    // the second token is "zt.chm".
    CommaToken(text);
    names.Add(CommaToken(text));
  }
  return names;
}

void RecordProductFile(const std::string& FileName) {
  // A name containing the separator would be read back as two files.
  if (FileName.empty() || FileName.find(kSeparator) != std::string::npos) return;
  TStringList names = ReadRecord().value_or(TStringList());
  if (names.IndexOf(FileName) >= 0) return;
  names.Add(FileName);
  WriteRecord(names);
}

void StartProductFileRecord() {
  if (!ReadRecord()) WriteRecord(SetupFileNames());
}

TStringList ProductFileNames() {
  TStringList names = ReadRecord().value_or(SetupFileNames());
  // Added to the returned list only; the stored record is not changed here.
  names.Add(SInstallLogFile);
  return names;
}

}  // namespace zt
