/*
 * Works out where keyboards, packages and the runtime library live. A keyboard root comes from the
 * registry if a usable one is stored, else from the system's application data folder, else from
 * the product's own root. GetKeyboardInstallDir may record what it computed, while
 * GetAllUsersKeyboardRoot takes the same all-users steps but writes nothing. GetZentypDllDir is
 * separate and checks that the library exists.
 */
#include "core/install_dirs.h"

#include "core/exceptions.h"
#include "core/file_types.h"
#include "core/product_roots.h"
#include "core/registry_layout.h"
#include "core/system_services.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/prefix.h"
#include "platform/registry/registry.h"

namespace zt {

namespace {

// Joined directly to a folder, with no separator added, so the folder before it must already end
// in a backslash.
constexpr const char* kKeyboardSubPath = "Quenderwick\\Zentyp\\Keyboard\\";
constexpr const char* kPackageFolder = "_Package\\";

// A stored root. One that is present but empty counts as missing: it would make every
// install folder relative.
bool ReadStoredRoot(TRegistry& reg, bool opened, const char* valueName, std::string& root) {
  if (!opened || !reg.ValueExists(valueName)) return false;
  std::string text;
  try {
    text = reg.ReadString(valueName);
  } catch (const Exception&) {
    return false;
  }
  if (text.empty()) return false;
  // The output is written only on success; a caller can then fill it with a computed root after a
  // false result.
  root = IncludeTrailingBackslash(text);
  return true;
}

// Recording is best effort: the folder computed is the answer either way.
void StoreRoot(TRegistry& reg, bool opened, const char* valueName, const std::string& root) {
  if (!opened) return;
  try {
    reg.WriteString(valueName, root);
  } catch (const Exception&) {
  }
}

std::string ComputedAllUsersRoot() {
  std::string folder = GetFolderPath(CSIDL_COMMON_APPDATA);
  if (folder.empty()) return GetZentypRootPath() + "Keyboard\\";
  return folder + kKeyboardSubPath;
}

}  // namespace

std::string GetAllUsersKeyboardRoot() {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  bool opened = reg.OpenKeyReadOnly(regnames::SRegKey_Zentyp60);
  std::string root;
  if (ReadStoredRoot(reg, opened, regnames::SRegValue_RootKeyboardAdminPath, root)) return root;
  return ComputedAllUsersRoot();
}

std::string GetKeyboardInstallDir(bool allUsers, const std::string& name, bool package) {
  const bool admin = IsAdministrator();
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // An administrator opens the key for writing and creates it if it is missing; for others a
  // missing key just means that no root is stored.
  bool opened = admin ? reg.OpenKey(regnames::SRegKey_Zentyp60, true)
                      : reg.OpenKeyReadOnly(regnames::SRegKey_Zentyp60);
  const bool canStore = admin && opened;

  std::string root;
  if (allUsers) {
    if (!ReadStoredRoot(reg, opened, regnames::SRegValue_RootKeyboardAdminPath, root)) {
      root = ComputedAllUsersRoot();
      if (canStore) StoreRoot(reg, opened, regnames::SRegValue_RootKeyboardAdminPath, root);
    }
  } else if (!ReadStoredRoot(reg, opened, regnames::SRegValue_RootKeyboardUserPath, root)) {
    std::string folder = GetFolderPath(CSIDL_APPDATA);
    if (!folder.empty()) {
      // Differs from user to user, so it is never recorded.
      root = folder + kKeyboardSubPath;
    } else {
      // This folder does not depend on the user, so unlike the one above it may be recorded for
      // everyone.
      root = GetZentypRootPath() + "Keyboard\\";
      if (canStore) StoreRoot(reg, opened, regnames::SRegValue_RootKeyboardUserPath, root);
    }
  }
  // Added after any recording, so the stored root stays without "_Package\" and serves keyboards
  // and packages alike.
  if (package) root += kPackageFolder;
  // For a package "C:\Temp\Greek.ztp" the result ends in "_Package\Greek", with no trailing
  // backslash.
  return root + GetShortKeyboardName(name);
}

std::string GetPackageInstallDir(bool allUsers, const std::string& name) {
  return GetKeyboardInstallDir(allUsers, name, true);
}

std::string GetZentypDllDir() {
  // The program's own folder is the starting answer; it stands when the value is missing or cannot
  // be read, since a failed ReadString assigns nothing.
  std::string dir = ExtractFilePath(ParamStr(0));
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (reg.OpenKeyReadOnly(regnames::SRegKey_Zentyp60) &&
      reg.ValueExists(regnames::SRegValue_RootPath)) {
    try {
      dir = reg.ReadString(regnames::SRegValue_RootPath);
    } catch (const Exception&) {
    }
  }
  dir = IncludeTrailingBackslash(dir);
  // Tested on the final folder, whichever source it came from, so a stale registry value also ends
  // in the exception.
  if (!FileExists(dir + "zentyp32.dll"))
    throw EZentypNotInstalled(
        "The executable zentyp32.dll could not be found.  You should reinstall Quenderwick "
        "Zentyp.");
  return dir;
}

}  // namespace zt
