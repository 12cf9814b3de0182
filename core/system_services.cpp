#include "core/system_services.h"

#include <algorithm>
#include <vector>

#include "core/exceptions.h"
#include "core/file_types.h"
#include "core/install_dirs.h"
#include "core/layout_ids.h"
#include "core/os_version.h"
#include "core/registry_layout.h"
#include "core/shell_path.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/find_files.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/prefix.h"
#include "platform/process.h"
#include "platform/prompter.h"
#include "platform/reboot.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"
#include "platform/shortcuts.h"

namespace zt {

namespace {

// adminValue means something only while adminComputed is true.
bool adminComputed = false;
bool adminValue = false;

constexpr uint32_t kIniSectionBufferSize = 16384;

// A range test, so it depends on the declaration order of TOSVersion.
bool IsNtFamily(TOSVersion v) {
  return v >= osWinNT3 && v <= osOther;
}

// SearchPath with the default path: the program's folder, the current folder, the system
// folder, the Windows folder.
std::string SearchDefaultPath(const std::string& name) {
  // The order decides which file wins when several folders hold the same name. Each entry carries
  // its trailing backslash, so the name is simply appended.
  for (const std::string& dir :
       {ExtractFilePath(ParamStr(0)), IncludeTrailingBackslash(GetCurrentDir()),
        IncludeTrailingBackslash(SpecialFolderPath(CSIDL_SYSTEM)),
        IncludeTrailingBackslash(SpecialFolderPath(CSIDL_WINDOWS))}) {
    if (dir.empty()) continue;
    if (FileExists(dir + name)) return ExpandFileName(dir + name);
  }
  return "";
}

}  // namespace

// The first, read-only open separates a missing product key, which raises, from a key that exists
// but can't be written, which returns false. The registry object sits in its own block, so it is
// gone before the file probe starts.
bool CheckAdministrator() {
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly(regnames::SRegKey_Zentyp60))
      throw EZentypNotInstalled(
          "Zentyp does not appear to be installed correctly: the Zentyp registry settings are "
          "missing.  Please reinstall Zentyp.");
    reg.CloseKey();
    // Passing false means a missing key is not created: the test must leave the registry as it
    // was.
    if (!reg.OpenKey(regnames::SRegKey_KeyboardLayouts, false)) return false;
    reg.CloseKey();
    if (!reg.OpenKey(regnames::SRegKey_Zentyp60, false)) return false;
  }

  // The keyboard folder may not exist yet; the common application data folder is probed in its
  // place.
  std::string folder = ExcludeTrailingBackslash(GetAllUsersKeyboardRoot());
  if (!DirectoryExists(folder))
    folder = ExcludeTrailingBackslash(GetFolderPath(CSIDL_COMMON_APPDATA));
  const std::string probe = folder + "\\ztcheck.tmp";
  // A probe left by an interrupted run would make the exclusive create below fail and look like
  // missing rights.
  if (FileExists(probe)) DeleteFile(probe);
  // Made new and exclusive: a name planted as a link is refused, never written through.
  FileHandle handle = CreateNewFile(probe, true);
  if (!handle.Valid()) return false;
  handle.Close();
  return true;
}

bool IsAdministrator() {
  if (!adminComputed) {
    adminValue = CheckAdministrator();
    // Set after the call, so an exception leaves the flag false and the next call tests again.
    adminComputed = true;
  }
  return adminValue;
}

void ResetAdministratorCacheForTests() {
  adminComputed = false;
  adminValue = false;
}

std::string GetFolderPath(int csidl) {
  std::string result = SpecialFolderPath(csidl);
  if (result.empty() && csidl == CSIDL_PROGRAM_FILES) {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKeyReadOnly(regnames::SRegKey_WindowsCurrentVersion)) {
      try {
        result = reg.ReadString(regnames::SRegValue_ProgramFilesDir);
      } catch (const Exception&) {
        result.clear();
      }
    }
  }
  return IncludeTrailingBackslash(result);
}

bool CreateLink(const std::string& target, const std::string& arguments,
                const std::string& linkFile, const std::string& description,
                const std::string& workingDir, const std::string& iconFile, int iconIndex) {
  ShortcutInfo info;
  info.Target = target;
  // A bare name that isn't found in the searched folders is stored in the shortcut as given.
  if (target.find('\\') == std::string::npos) {
    std::string found = SearchDefaultPath(target);
    if (!found.empty()) info.Target = found;
  }
  info.WorkingDir = workingDir;
  info.Arguments = arguments;
  info.Description = description;
  if (!iconFile.empty()) {
    info.IconFile = iconFile;
    info.IconIndex = iconIndex;
  }
  return WriteShortcut(linkFile, info);
}

bool AddIniSectionEntry(const std::string& section, const std::string& key,
                        const std::string& value, const std::string& iniFile) {
  std::vector<char> buffer(kIniSectionBufferSize, '\0');
  const size_t n =
      GetPrivateProfileSection(section.c_str(), buffer.data(), kIniSectionBufferSize, iniFile);
  if (key.size() + n + value.size() + 2 >= kIniSectionBufferSize - 1) return false;
  std::string entry = key + "=" + value;
  std::copy(entry.begin(), entry.end(), buffer.begin() + n);
  buffer[n + entry.size()] = '\0';
  buffer[n + entry.size() + 1] = '\0';
  return WritePrivateProfileSection(section.c_str(), buffer.data(), iniFile);
}

bool DeleteFileOnReboot(const std::string& fileName) {
  const TOSVersion os = GetOsVersion();
  if (IsWin9x(os))
    return AddIniSectionEntry(SWininitRenameSection, "NUL", GetShortPathName(fileName),
                              SWininitIni);
  if (IsNtFamily(os)) return MoveFileEx(fileName, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  return false;  // Win32s has no way to do it
}

TDeleteOutcome DeleteFileNowOrOnReboot(const std::string& fileName) {
  if (DeleteFile(fileName)) return TDeleteOutcome::Deleted;
  return DeleteFileOnReboot(fileName) ? TDeleteOutcome::Scheduled : TDeleteOutcome::Left;
}

bool RestartWindows(const std::string& prompt) {
  if (!prompt.empty() && MessageDlg(prompt, mtWarning, mbOK | mbCancel, 0) != mrOk) return false;
  const char* failed =
      "Quenderwick Zentyp failed to initiate the restart.  You need to restart manually.";
  // Windows can report success for a privilege change it did not grant and reveal that just in the
  // last error, so both are checked.
  if (IsNtFamily(GetOsVersion()) && (!EnableShutdownPrivilege() || GetLastError() != 0)) {
    ShowZentypMessage(failed);
    return false;
  }
  if (!ExitWindowsEx(EWX_REBOOT, 0)) {
    ShowZentypMessage(failed);
    return false;
  }
  return true;
}

// For a keyboard with short name "abc" the key is "Zentyp Keyboard abc" and the command ends in -u
// "abc"; a package uses "Package" and -up. The kind in the key keeps a package and a keyboard of
// the same name apart.
void CreateUninstallEntry(const std::string& description, const std::string& fileName,
                          bool isPackage) {
  const std::string shortName = GetShortKeyboardName(fileName);
  const std::string kind = isPackage ? "Package" : "Keyboard";
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKey(std::string(regnames::SRegKey_Uninstall) + "\\Zentyp " + kind + " " + shortName,
                   true))
    return;
  try {
    reg.WriteString(regnames::SRegValue_DisplayName, "Zentyp " + kind + " - " + description);
    // Quoted, so that a program path with blanks is not cut at its first blank.
    reg.WriteString(
        regnames::SRegValue_UninstallString,
        "\"" + ZTShellPath + "\"" + (isPackage ? " -up " : " -u ") + "\"" + shortName + "\"");
  } catch (const Exception&) {
  }
}

bool ExecuteCommandLine(const std::string& commandLine, const std::string& workingDir,
                        std::string& errorText) {
  if (commandLine.empty()) {
    errorText = "Command line was empty";
    return false;
  }
  std::string program, parameters;
  // "C:\a b\x.exe" /q gives the program C:\a b\x.exe and the parameters /q. Without a closing
  // quote, all the remaining text is the program.
  if (commandLine[0] == '"') {
    const size_t close = commandLine.find('"', 1);
    if (close == std::string::npos) {
      program = commandLine.substr(1);
    } else {
      program = commandLine.substr(1, close - 1);
      parameters = Trim(commandLine.substr(close + 1));
    }
  } else if (const size_t blank = commandLine.find(' '); blank != std::string::npos) {
    program = commandLine.substr(0, blank);
    parameters = Trim(commandLine.substr(blank + 1));
  } else {
    program = commandLine;
  }
  if (ShellExecute(nullptr, "open", program, parameters, workingDir, SW_SHOWNORMAL) >= 32)
    return true;
  errorText = SysErrorMessage(GetLastError());
  return false;
}

// Rebuilds the path from the left, looking up each element under the prefix already corrected. If
// C:\progra~1 is really "Program Files" and new.txt doesn't exist, C:\progra~1\new.txt becomes
// C:\Program Files\new.txt: the first element not found and all after it keep their spelling. A
// network path starts with two backslashes, so its first element is empty and it returns merely
// expanded.
std::string GetLongFileName(const std::string& path) {
  const std::string full = ExpandFileName(path);
  const size_t first = full.find('\\');
  if (first == std::string::npos) return full;
  std::string result = full.substr(0, first + 1);
  std::string rest = full.substr(first + 1);
  while (!rest.empty()) {
    const size_t next = rest.find('\\');
    const std::string element = rest.substr(0, next);
    // A wildcard would match some other name.
    if (element.empty() || element.find_first_of("*?") != std::string::npos) break;
    TSearchRec rec;
    const bool found = FindFirst(result + element, faAnyFile, rec) == 0;
    const std::string name = rec.Name;
    FindClose(rec);
    if (!found) break;
    result += name;
    if (next == std::string::npos) return result;
    result += "\\";
    rest = rest.substr(next + 1);
  }
  return result + rest;
}

std::string GetFullPath(const std::string& fileName) {
  if (fileName.empty()) return fileName;
  return ExpandFileName(fileName);
}

bool IsTSFInstalled() {
  TRegistry reg;
  reg.SetRootKey(HKEY_CLASSES_ROOT);
  return reg.OpenKeyReadOnly(regnames::SRegKey_TSFThreadManager);
}

TNewLayout GetNewLayout() {
  TNewLayout next;
  int64_t max = 1;
  // One reading walk: every layout's name and "layout id" in one statement.
  TRegistryGroup walk(false);
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // A layout number is only of use to who may write the layouts: to anyone else none is in
  // use. The ids are read with any rights.
  const bool writable = reg.OpenKey(regnames::SRegKey_KeyboardLayouts, false);
  if (writable || reg.OpenKeyReadOnly(regnames::SRegKey_KeyboardLayouts)) {
    std::vector<std::string> names;
    for (const RegistryStore::SubKeyValue& layout :
         reg.ReadSubKeyValues(regnames::SRegValue_LayoutID)) {
      if (writable) names.push_back(layout.subKey);
      if (!layout.found) continue;
      int64_t v = 0;
      try {
        v = RegStrToHexDef(RegValueString(layout.value), 0);
      } catch (const Exception&) {
        // A "layout id" that is no string counts as none.
        v = 0;
      }
      if (v >= max) max = v + 1;
    }
    const auto before = [](const std::string& a, const std::string& b) {
      return CompareText(a, b) < 0;
    };
    // The store lists keys in nearly this order already (it differs only for "[\]^_`").
    if (!std::is_sorted(names.begin(), names.end(), before))
      std::stable_sort(names.begin(), names.end(), before);
    for (const std::string& name : names) {
      const uint32_t v = RegStrToHexDef(name, 0);
      if (!IsUnknownLanguage(v)) continue;
      const int hi = static_cast<int>(v >> 16);
      if (hi == next.number)
        ++next.number;
      else if (hi > next.number + 1)
        break;
    }
  }
  next.id = IntToHex(max, 4);
  return next;
}

std::string GetNewLayoutID() {
  return GetNewLayout().id;
}

int GetFreeLayoutNumber() {
  return GetNewLayout().number;
}

}  // namespace zt
