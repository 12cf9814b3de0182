/*
 * Reads the 5.0 package description into the same package objects that the rest of the program
 * uses, and checks a package's file list against the folder it was unpacked to. The file sections
 * are loaded first, because the readme is later looked up by name among those files. The
 * redistributable variant refuses the old layout.
 */
#include "core/ztp_inf_file.h"

#include "core/package_inf_file.h"
#include "platform/classes.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/rtl.h"

namespace zt {
namespace {

void LoadFileSection(TPackage& package, const TIniFile& ini, const std::string& section) {
  TStringList keys;
  ini.ReadSection(section, keys);
  for (const std::string& key : keys) {
    // The key is the file name and the value its description; an empty description falls back to
    // the file name.
    std::string description = ini.ReadString(section, key, "");
    auto file = std::make_unique<TPackageSubFile>(&package);
    file->SetFileName(key);
    file->SetDescription(description.empty() ? key : description);
    package.Files().Add(std::move(file));
  }
}

}  // namespace

bool IsFlatFileName(const std::string& name) {
  // ".." is refused only as the whole name. Something like "a..b.txt" passes, since without a
  // separator it cannot lead out of the folder.
  return name.find_first_of("\\/:") == std::string::npos && name != "..";
}

std::string UnpackedFilePath(const std::string& Dir, const TPackageSubFile* File) {
  // A null File is allowed and gives '', so a caller can pass a part that was never set.
  if (!File || !IsFlatFileName(File->FileName())) return "";
  std::string path = Dir + File->FileName();
  return FileExists(path) ? path : "";
}

void TZTPInfFile::LoadLegacyIni(const TIniFile& Ini) {
  LoadFileSection(*this, Ini, "InstallFiles");
  LoadFileSection(*this, Ini, "Fonts");

  TStringList keys;
  Ini.ReadSection("PackageInfo", keys);
  for (const std::string& key : keys) {
    // A quoted description, optionally a comma and a quoted URL; the profile functions took off
    // the outer pair of quotes, which is put back first.
    std::string text = "\"" + Ini.ReadString("PackageInfo", key, "") + "\"";
    // A stored "Name","URL" arrives as Name","URL and is requoted. Cutting the first quote and
    // then everything through the next one leaves ,"URL" behind. The closing quote put back above
    // ensures that find succeeds.
    text.erase(0, 1);
    size_t quote = text.find('"');
    Info().SetDesc(key, text.substr(0, quote));
    text.erase(0, quote == std::string::npos ? quote : quote + 1);
    if (!text.empty() && text[0] == ',') {
      // Removes the comma and the opening quote; the line below drops the closing one. Nothing may
      // be left at this point, which gives an empty URL.
      text.erase(0, 2);
      Info().SetURL(key, text.empty() ? "" : text.substr(0, text.size() - 1));
    }
  }

  Ini.ReadSection("StartMenu", keys);
  for (const std::string& key : keys) {
    std::string text = Ini.ReadString("StartMenu", key, "");
    // The first field is read only to step past it. The second is the entry's name, and the key is
    // its program.
    CommaToken(text);
    auto entry = std::make_unique<TPackageStartMenuEntry>(this);
    entry->Name = CommaToken(text);
    entry->Prog = key;
    StartMenu().Entries().Add(std::move(entry));
  }

  StartMenu().AddUninstallEntry =
      LowerCase(Ini.ReadString("Install", "StartMenuUninstall", "")) == "true";
  StartMenu().Path = Ini.ReadString("Install", "StartMenuPath", "");
  StartMenu().Create = LowerCase(Ini.ReadString("Install", "CreateStartMenu", "")) == "true";
  std::string readme = Ini.ReadString("Install", "ReadmeFile", "");
  Options().SetReadmeFile(readme.empty() ? nullptr : Files().FromFileName(readme));
  Options().SetExecuteProgram(Ini.ReadString("Install", "ExecuteProgram", ""));
}

void TZTPInfFile::CheckFiles(const std::string& Dir) const {
  // A listed name with a folder part also fails here, because UnpackedFilePath gives '' for it.
  for (const auto& file : Files())
    if (UnpackedFilePath(Dir, file.get()).empty())
      throw EZTPInfFile("The file '" + file->FileName() + "' does not exist in the archive.");
}

void TZTRedistInfFile::LoadLegacyIni(const TIniFile&) {
  // This is the base Exception, so a handler for EZTPInfFile does not catch it.
  throw Exception(
      "The redistributable installer has been created with the incorrect version of Zentyp.");
}

}  // namespace zt
