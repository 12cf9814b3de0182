#pragma once

#include <string>

#include "core/package_info.h"

namespace zt {

// A listed file that the unpacked archive did not hold.
ZT_DECLARE_EXCEPTION(EZTPInfFile, EPackageInfo);

// The description of a package: "ztp.inf" inside a package archive, its installed copy, or the
// description of a package installed by version 5.0, which it reads too.
class TZTPInfFile : public TPackage {
 public:
  // The 5.0 layout: [InstallFiles], [Fonts], [PackageInfo], [StartMenu] and [Install].
  void LoadLegacyIni(const TIniFile& Ini) override;
  // Raises EZTPInfFile for the first listed file that is not in Dir, the folder (with its
  // trailing backslash) into which the archive was unpacked.
  void CheckFiles(const std::string& Dir) const;
};

// A name that can be a file of the unpacked archive: it is unpacked flat, so no real member
// is named with a folder, a drive or "..".
bool IsFlatFileName(const std::string& name);
// The unpacked file that a part of the description names (its readme, its picture) in Dir,
// or '' when it names none there. Only a flat name counts: the description is package
// content, and a folder part or ".." would name a file from outside the package.
std::string UnpackedFilePath(const std::string& Dir, const TPackageSubFile* File);

// "ztredist.inf", the description of the product's own installation set: 6.0 layout only.
class TZTRedistInfFile : public TPackage {
 public:
  // Always raises: a file without [Package] "Version" was made for another version.
  void LoadLegacyIni(const TIniFile& Ini) override;
};

}  // namespace zt
