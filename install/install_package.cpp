#include "install/install_package.h"

#include <algorithm>

#include "core/directories.h"
#include "core/file_types.h"
#include "core/install_dirs.h"
#include "core/os_version.h"
#include "core/package_archive.h"
#include "core/registry_layout.h"
#include "core/runtime.h"
#include "core/shell_path.h"
#include "core/system_services.h"
#include "core/ztp_inf_file.h"
#include "install/form_loader.h"
#include "install/install_addin.h"
#include "install/install_font.h"
#include "install/install_keyboard.h"
#include "install/install_preferences.h"
#include "install/install_visual_keyboard.h"
#include "install/replace_outcome.h"
#include "install/safe_paths.h"
#include "install/uninstall.h"
#include "install/unusable_names.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/prefix.h"
#include "platform/prompter.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"
#include "platform/unzip.h"
#include "platform/windows.h"

namespace zt {
namespace {

const char* const SRebootBeforeInstall =
    "You must reboot before installing the new package, as some files are in the way.  Reboot "
    "now?";
const char* const SUnableToCopy = "Unable to copy file '%s' to '%s'.";
const char* const SNoProgramsFolder = "Unable to find the Program Files directory.";
const char* const SNoStartMenuEntries = "Unable to create Start Menu entries.";
const char* const SStartMenuSubfolder = "Quenderwick Zentyp";
const char* const SExecuteFailed = "Unable to execute program - ";
const char* const SUninstallSection = "Uninstall";
const char* const SStartMenuPathKey = "StartMenuPath";

// A nested package is a complete install of its own; a package that holds itself would
// recurse for as long as its replace question is answered.
constexpr int kMaxPackageLevels = 8;

// Every "$zentyp", in any letter case, replaced in one pass: the replacement is not scanned.
std::string ReplaceZentyp(const std::string& text, const std::string& with) {
  static const std::string token = "$zentyp";
  std::string result;
  size_t i = 0;
  while (i < text.size()) {
    // The length test comes first, so a tail shorter than the token is copied as it stands. With
    // "X" as the replacement, "a$ZENTYPb" gives "aXb".
    if (text.size() - i >= token.size() && SameText(text.substr(i, token.size()), token)) {
      result += with;
      i += token.size();
    } else {
      result += text[i++];
    }
  }
  return result;
}

// A [Files] name is used only inside the folder it belongs to.
bool IsUsableFileName(const std::string& fileName) {
  return StaysInsideFolder(fileName);
}

// A Start Menu folder or item name from the description: it stays inside the Start Menu
// folder and names nothing Windows could not create. Subfolders are allowed.
bool IsUsableStartMenuName(const std::string& name) {
  if (!StaysInsideFolder(name)) return false;
  // The cast matters where char is signed: a byte such as 0xE9 would otherwise be negative and
  // count as a control character.
  return std::none_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 ||
           std::string_view("*?\"<>|").find(c) != std::string_view::npos;
  });
}

// The Start Menu folder the package's items go below, with its trailing backslash.
std::string StartMenuRoot(bool admin) {
  const int csidl = IsWin9x(GetOsVersion()) || !admin ? CSIDL_PROGRAMS : CSIDL_COMMON_PROGRAMS;
  std::string root = GetFolderPath(csidl);
  if (root.empty()) throw Exception(SNoProgramsFolder);
  root = IncludeTrailingBackslash(root);
  if (StartMenuAsSubfoldersEnabled()) root += std::string(SStartMenuSubfolder) + "\\";
  return root;
}

// Makes the folder of a link; raises when it is not there afterwards.
void ForceLinkFolder(const std::string& link) {
  const std::string folder = ExtractFileDir(link);
  ForceDirectories(folder);
  if (!DirectoryExists(folder)) throw Exception(SNoStartMenuEntries);
}

void CreateStartMenuItems(const TZTPInfFile& inf, const std::string& name,
                          const std::string& packageDir, bool admin) {
  const TPackageStartMenu& menu = inf.StartMenu();
  // An empty path passes and stands for the root folder itself. An unusable one ends the menu work
  // before anything is recorded or created.
  if (!menu.Path.empty() && !IsUsableStartMenuName(menu.Path)) return;
  const std::string root = StartMenuRoot(admin);
  TIniFile(packageDir + "ztp.inf")
      .WriteString(SUninstallSection, SStartMenuPathKey, root + menu.Path);
  const std::string linkDir = IncludeTrailingBackslash(root + menu.Path);
  if (!IsInFolder(linkDir, root)) return;

  const std::string description = inf.Info().Desc("name");
  // "Uninstall " + a name with folders in it would be made outside the package's folder.
  if (menu.AddUninstallEntry && IsUsableStartMenuName(description) &&
      description.find('\\') == std::string::npos && description.find('/') == std::string::npos) {
    const std::string link = linkDir + "Uninstall " + description + ".lnk";
    ForceLinkFolder(link);
    CreateLink(ZTShellPath, " -up \"" + name + "\"", link, "Uninstall " + description, "", "", 0);
  }

  const std::string programDir = ExtractFilePath(ZTShellPath);
  for (const auto& entry : menu.Entries()) {
    if (!IsUsableStartMenuName(entry->Name)) continue;
    const std::string link = linkDir + entry->Name + ".lnk";
    std::string prog = Trim(entry->Prog);
    if (prog.empty()) continue;
    prog = ReplaceZentyp(prog, programDir);
    const std::string params = ReplaceZentyp(entry->Params, programDir);
    std::string workDir;
    // The token must be replaced before this test, or a "$zentyp" path would be taken for a
    // relative one. "tool.exe" becomes a file in the package folder and starts there;
    // "C:\Apps\tool.exe" is kept and starts in "C:\Apps".
    if (prog[0] != '\\' && !(prog.size() >= 2 && prog[1] == ':')) {
      prog = packageDir + prog;
      workDir = packageDir;
    } else {
      workDir = ExtractFilePath(prog);
    }
    ForceLinkFolder(link);
    CreateLink(prog, params, link, entry->Name, ExcludeTrailingBackslash(workDir), "", 0);
  }
}

void InstallFonts(const TZTPInfFile& inf, const std::string& packageDir,
                  const TStringList& earlier) {
  TIniFile fonts(packageDir + SFontsInf);
  for (const auto& file : inf.Files()) {
    if (file->FileType() != ftFont || !IsUsableFileName(file->FileName())) continue;
    const bool added = InstallPackageFont(packageDir, file->FileName(), earlier);
    fonts.WriteString(SUninstallFontsSection, file->FileName(), added ? "True" : "False");
  }
  fonts.UpdateFile();
}

// A program that cannot be started only brings up a message: the package is in place by then, and
// the install still counts as done.
void RunPackageProgram(const TZTPInfFile& inf, const std::string& packageDir) {
  std::string cmd = Trim(inf.Options().ExecuteProgram());
  if (cmd.empty()) return;
  // Here the token stands for the DLL folder without its trailing backslash, so "$zentyp\a.exe"
  // becomes "C:\Z\a.exe" when that folder is "C:\Z\".
  cmd = ReplaceZentyp(cmd, ExcludeTrailingBackslash(GetZentypDllDir()));
  std::string error;
  if (!ExecuteCommandLine(cmd, ExcludeTrailingBackslash(packageDir), error))
    ShowMessage(SExecuteFailed + error);
}

// Declared ahead because this and InstallPackageAtLevel call each other.
void InstallMembers(const TZTPInfFile& inf, const std::string& name, const std::string& packageDir,
                    int level);

TInstallStatus InstallPackageAtLevel(const std::string& fileName, TInstallFlags flags, int level) {
  const std::string name = GetShortPackageName(fileName);
  if (RefuseUnusableName(fileName, name, SPackageNameUnusable, true)) return isFailed;

  // Clean-up is the destructors': the component, the description, then the folder.
  TPackageTempDir tempDir;
  const std::string& temp = tempDir.Path();
  TVCLUnZip unzip;
  const std::string infName = UnzipPackage(unzip, fileName, temp);
  TZTPInfFile inf;
  inf.FileName = temp + infName;
  inf.LoadIni();
  inf.CheckFiles(temp);

  // Only Install goes on: Cancel, a closed window or any other answer is a cancellation.
  if (!(flags & ifSilent) && ShowInstallDialog(&inf, nullptr, fileName, temp) != mrOk)
    return isCancelled;

  // Read first: the replace check deletes the older install's record of its fonts.
  const TStringList earlierFonts = ReadInstalledFontRecord(name);
  if (!GoOnAfterReplaceCheck(CheckReplaceExistingPackage(fileName), SRebootBeforeInstall))
    return isFailed;

  const bool admin = IsAdministrator();
  const std::string packageDir = IncludeTrailingBackslash(GetPackageInstallDir(admin, fileName));
  {
    // Both values or neither: the record comes first, so that an install that stops later
    // can be uninstalled.
    TRegistryGroup record(true, gkWhole);
    TRegistry reg;
    reg.SetRootKey(admin ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
    reg.OpenKey("\\" + GetInstalledPackageRegKey(name), true);
    reg.WriteString(regnames::SRegValue_PackageInfFile, packageDir + "ztp.inf");
    reg.WriteString(regnames::SRegValue_PackageDescription, inf.Info().Desc("name"));
  }
  ForceDirectories(ExcludeTrailingBackslash(packageDir));

  std::vector<std::string> files;
  for (const auto& file : inf.Files())
    if (IsUsableFileName(file->FileName())) files.push_back(file->FileName());
  const size_t copied = CopyFilesToFolder(temp, packageDir, files);
  if (copied < files.size()) throw Exception(Format(SUnableToCopy, {files[copied], packageDir}));
  InstallMembers(inf, name, packageDir, level);
  for (const auto& file : inf.Files())
    if (file->FileType() == ftVirtualKeyboard && IsUsableFileName(file->FileName()))
      InstallVisualKeyboard(temp + file->FileName(), "");
  if (inf.StartMenu().Create) CreateStartMenuItems(inf, name, packageDir, admin);
  InstallFonts(inf, packageDir, earlierFonts);
  PostMessage(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
  if (admin && CreateUninstallEntriesEnabled()) {
    TRegistryGroup entry(true, gkWhole);
    CreateUninstallEntry(inf.Info().Desc("name"), fileName, true);
  }
  NotifyRuntimeRefresh();
  RunPackageProgram(inf, packageDir);
  return isInstalled;
}

// Works through the description's files in their listed order. A keyboard or nested package that
// does not come back as isInstalled raises and ends the whole install; the result of an add-in is
// not looked at. Fonts and visual keyboards fall to the default, since the caller handles them
// afterwards.
void InstallMembers(const TZTPInfFile& inf, const std::string& name, const std::string& packageDir,
                    int level) {
  for (const auto& file : inf.Files()) {
    const std::string& fileName = file->FileName();
    if (!IsUsableFileName(fileName)) continue;
    switch (file->FileType()) {
      case ftZentypFile:
        if (InstallKeyboard(packageDir + fileName, name, ifSilent | ifInPackage) != isInstalled)
          throw Exception("The keyboard '" + fileName + "' was unable to be installed.");
        break;
      case ftPackageFile:
        // The level is tested before the call, so a package file met at level 8 raises without
        // being unpacked. That allows seven levels below the outermost package.
        if (level >= kMaxPackageLevels ||
            InstallPackageAtLevel(packageDir + fileName, ifSilent, level + 1) != isInstalled)
          throw Exception("The package '" + fileName + "' was unable to be installed.");
        break;
      case ftAddinFile:
        InstallAddin(packageDir + fileName, name, ifSilent | ifInPackage);
        break;
      default:
        break;
    }
  }
}

}  // namespace

TInstallStatus InstallPackage(const std::string& fileName, TInstallFlags flags) {
  return InstallPackageAtLevel(fileName, flags, 1);
}

}  // namespace zt
