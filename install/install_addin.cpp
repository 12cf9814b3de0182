/*
 * Registers add-ins by calling an export of the add-in file itself, and asks through another
 * export whether one wants to be offered. For a package, the add-in is first unpacked into a
 * temporary folder and then put the same question.
 */
#include "install/install_addin.h"

#include "core/package_archive.h"
#include "core/registry_layout.h"
#include "install/addin_interface.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"
#include "platform/unzip.h"

namespace zt {

TInstallStatus InstallAddin(const std::string& fileName, const std::string& packageName,
                            TInstallFlags flags) {
  if (!FileExists(fileName)) return isFailed;
  const TAddinCallResult call = CallAddinExport(fileName, SAddinRegister);
  // Reaching the export is not enough: a result of 0 is the add-in's own report of failure.
  if (call.Outcome != TAddinCallOutcome::Called || call.Result == 0) return isFailed;
  if (flags & ifInPackage) {
    const std::string key = std::string("\\") + regnames::SRegKey_Zentyp60 + "\\" +
                            regnames::SRegSubKey_Addins + "\\" +
                            ChangeFileExt(ExtractFileName(fileName), "");
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // Opened without creating it, so the key must exist by now, under the machine root or else the
    // user's. For "C:\x\foo.zta" its last part is "foo".
    if (!reg.OpenKey(key, false)) {
      reg.SetRootKey(HKEY_CURRENT_USER);
      if (!reg.OpenKey(key, false)) return isFailed;
    }
    reg.WriteString(regnames::SRegValue_AddinPackage, packageName);
  }
  return isInstalled;
}

bool AddinShouldRegister(const std::string& fileName) {
  const TAddinCallResult call = CallAddinExport(fileName, SAddinShouldRegister);
  switch (call.Outcome) {
    case TAddinCallOutcome::NotLoaded:
      return false;
    // An add-in that loads but lacks the export counts as willing, so the export stays optional.
    case TAddinCallOutcome::NoExport:
      return true;
    case TAddinCallOutcome::Called:
      break;
  }
  return call.Result != 0;
}

bool PackageAddinShouldRegister(const std::string& packageFile) {
  std::unique_ptr<TPackageTempDir> dir;
  try {
    dir = std::make_unique<TPackageTempDir>();
  } catch (const Exception&) {
    return false;
  }
  // The folder goes with `dir` after the component, on every way out.
  TVCLUnZip unzip;
  unzip.ZipName = packageFile;
  unzip.DestDir = dir->Path();
  unzip.RecreateDirs = false;
  unzip.OverwriteMode = TUZOverwriteMode::Always;
  unzip.RetainAttributes = false;
  try {
    unzip.ReadArchiveDirectory();
  } catch (const EUnZip&) {
    return false;
  }
  for (int i = 0; i < unzip.EntryCount(); ++i) {
    // The first match decides and later add-ins are not asked; lower-casing lets "X.ZTA" match
    // too.
    if (LowerCase(ExtractFileExt(unzip.EntryFileName(i))) != ".zta") continue;
    unzip.SetEntrySelected(i, true);
    // The result counts the files unpacked: below 1 there is nothing to load.
    if (unzip.ExtractSelected() < 1) return false;
    return AddinShouldRegister(dir->Path() + unzip.EntryFileName(i));
  }
  return true;
}

}  // namespace zt
