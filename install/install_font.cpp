#include "install/install_font.h"

#include "core/file_types.h"
#include "core/registry_layout.h"
#include "core/system_services.h"
#include "core/ttinfo.h"
#include "install/font_registrations.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/fonts.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/prefix.h"
#include "platform/prompter.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"

namespace zt {
namespace {

const char* const SFontInfoCorrupt =
    "The font %s could not be installed.  Your Windows font information may be corrupt.";
const char* const SFontNeedsAdmin =
    "The font %s could not be installed.  You may need administrator access to install this "
    "font.";
const char* const SFontWindowsError = "The font %s was not installed due to Windows error %d.";

// The copy this call made in the Fonts folder goes again unless the font ends up registered:
// left there, it would make every later install of the font stop at the copy, and the
// uninstaller, told that the font was not added, would never remove it.
class FontCopy {
 public:
  explicit FontCopy(std::string dest) : dest_(std::move(dest)) {}
  ~FontCopy() {
    if (dest_.empty()) return;
    if (added_) RemoveFontResource(dest_);
    DeleteFile(dest_);
  }
  FontCopy(const FontCopy&) = delete;
  FontCopy& operator=(const FontCopy&) = delete;
  void Added() { added_ = true; }
  void Keep() { dest_.clear(); }

 private:
  std::string dest_;
  bool added_ = false;
};

}  // namespace

bool InstallFont(const std::string& fontFile) {
  const std::string fullName = TTTInfo(fontFile, ttiNames).FullName();
  const std::string dest = GetFolderPath(CSIDL_FONTS) + ExtractFileName(fontFile);
  const std::string destName = ExtractFileName(dest);
  if (!CopyFile(fontFile, dest, true)) return false;
  FontCopy copy(dest);

  const std::string value = fullName + STrueTypeSuffix;
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKeyReadOnly(FontsKey())) {
    ShowMessage(Format(SFontInfoCorrupt, {destName}));
    return false;
  }
  if (reg.ValueExists(value)) return false;
  reg.CloseKey();
  if (!reg.OpenKey(FontsKey(), false)) {
    ShowMessage(Format(SFontNeedsAdmin, {destName}));
    return false;
  }
  if (AddFontResource(dest) == 0) {
    ShowMessage(Format(SFontWindowsError, {destName, GetLastError()}));
    return false;
  }
  copy.Added();
  reg.WriteString(value, destName);
  copy.Keep();
  return true;
}

TStringList ReadInstalledFontRecord(const std::string& packageName) {
  TStringList entries;
  bool inHKLM = false;
  if (!IsPackageInstalled(packageName, inHKLM)) return entries;
  TRegistry reg;
  reg.SetRootKey(inHKLM ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
  if (!reg.OpenKeyReadOnly(GetInstalledPackageRegKey(packageName)) ||
      reg.GetDataType(regnames::SRegValue_PackageInfFile) != TRegDataType::rdString)
    return entries;
  const std::string folder = ExtractFilePath(reg.ReadString(regnames::SRegValue_PackageInfFile));
  TIniFile(folder + SFontsInf).ReadSectionValues(SUninstallFontsSection, entries);
  return entries;
}

bool InstallPackageFont(const std::string& packageDir, const std::string& listedName,
                        const TStringList& earlier) {
  const std::string fontFile = packageDir + listedName;
  const bool present = FileExists(GetFolderPath(CSIDL_FONTS) + ExtractFileName(fontFile));
  if (InstallFont(fontFile)) return true;
  return present && SameText(earlier.Values(listedName), "True");
}

}  // namespace zt
