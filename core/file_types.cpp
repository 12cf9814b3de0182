#include "core/file_types.h"

#include "core/registry_layout.h"
#include "platform/exception.h"
#include "platform/paths.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"

namespace zt {

// The kinds without a row here, such as ftReadme and ftBitmap, cannot result from a file name.
const TZTFileTypeInfo ZTFileTypes[ZTFileTypeCount] = {
    {".ztn", ftZentypSource},
    {".zps", ftPackageSource},
    {".ztx", ftZentypFile},
    {".ztp", ftPackageFile},
    {".ttf", ftFont},
    {".otf", ftFont},
    {".fon", ftFont},
    {".ttc", ftFont},
    {".zvk", ftVirtualKeyboard},
    {".zta", ftAddinFile},
    {"", ftOther},
};

namespace {

bool EndsWithExt(const std::string& fileName, const char* ext) {
  // Five characters leave at least one before the extension: "a.ztx" passes, ".ztx" alone does
  // not. The size test also keeps the substr start from wrapping below zero.
  return fileName.size() >= 5 && LowerCase(fileName.substr(fileName.size() - 4)) == ext;
}

bool HasExt(const std::string& fileName, const char* ext) {
  // Compares what ExtractFileExt finds instead of the raw last four characters.
  return fileName.size() >= 5 && LowerCase(ExtractFileExt(fileName)) == ext;
}

std::string ProductSubKey(const char* subKey, const std::string& name) {
  return std::string(regnames::SRegKey_Zentyp60) + "\\" + subKey + "\\" +
         GetShortKeyboardName(name);
}

bool IsInstalled(const std::string& key, bool& inHKLM) {
  inHKLM = false;
  // Both roots in one reading walk.
  TRegistryGroup walk(false);
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (reg.OpenKeyReadOnly(key)) {
    inHKLM = true;
    return true;
  }
  reg.SetRootKey(HKEY_CURRENT_USER);
  return reg.OpenKeyReadOnly(key);
}

}  // namespace

bool IsZTPFile(const std::string& fileName) {
  return EndsWithExt(fileName, ".ztp");
}
bool IsZTXFile(const std::string& fileName) {
  return EndsWithExt(fileName, ".ztx");
}
bool IsZVKFile(const std::string& fileName) {
  return EndsWithExt(fileName, ".zvk");
}
bool IsZTAFile(const std::string& fileName) {
  return EndsWithExt(fileName, ".zta");
}
bool IsZTNFile(const std::string& fileName) {
  return HasExt(fileName, ".ztn");
}
bool IsZPSFile(const std::string& fileName) {
  return HasExt(fileName, ".zps");
}

TZTFileType GetFileTypeFromFileName(const std::string& fileName) {
  // The rows are in lower case, so the extension is lowered before comparing. A name without a dot
  // gives an empty extension and matches the last row.
  const std::string ext = LowerCase(ExtractFileExt(fileName));
  for (const TZTFileTypeInfo& row : ZTFileTypes)
    if (ext == row.Ext) return row.FileType;
  return ftOther;
}

std::string GetShortKeyboardName(const std::string& name) {
  const std::string ext = LowerCase(ExtractFileExt(name));
  // Other extensions are kept on purpose: a short name with a dot in it, such as "greek.v2", must
  // not lose its tail.
  if (ext != ".ztx" && ext != ".ztp") return name;
  return ChangeFileExt(ExtractFileName(name), "");
}

std::string GetShortPackageName(const std::string& name) {
  return GetShortKeyboardName(name);
}

std::string GetInstalledKeyboardRegKey(const std::string& name) {
  return ProductSubKey(regnames::SRegSubKey_InstalledKeyboards, name);
}

std::string GetInstalledPackageRegKey(const std::string& name) {
  return ProductSubKey(regnames::SRegSubKey_InstalledPackages, name);
}

std::string GetActiveKeyboardRegKey(const std::string& name) {
  return ProductSubKey(regnames::SRegSubKey_ActiveKeyboards, name);
}

bool IsKeyboardInstalled(const std::string& name, bool& inHKLM) {
  return IsInstalled(GetInstalledKeyboardRegKey(name), inHKLM);
}

bool IsPackageInstalled(const std::string& name, bool& inHKLM) {
  return IsInstalled(GetInstalledPackageRegKey(name), inHKLM);
}

bool GetKeyboardPackageName(const std::string& name, std::string& packageName) {
  // Cleared first, so that each early return leaves an empty name.
  packageName.clear();
  bool inHKLM = false;
  if (!IsKeyboardInstalled(name, inHKLM)) return false;
  TRegistry reg;
  // The same name can be installed under both roots; the machine's copy is the one found first and
  // so the one read here.
  reg.SetRootKey(inHKLM ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
  if (!reg.OpenKeyReadOnly(GetInstalledKeyboardRegKey(name))) return false;
  if (!reg.ValueExists(regnames::SRegValue_PackageName)) return false;
  try {
    packageName = reg.ReadString(regnames::SRegValue_PackageName);
  } catch (const Exception&) {
    // A value of another type cannot be read, so it counts as missing.
    packageName.clear();
    return false;
  }
  return true;
}

std::string ReadUserOption(const std::string& valueName) {
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  // Reads the current user's key alone, with no fallback to the machine's. An empty result does
  // not tell a missing value from a stored empty one.
  if (!reg.OpenKeyReadOnly(regnames::SRegKey_Zentyp60) || !reg.ValueExists(valueName)) return "";
  try {
    return reg.ReadString(valueName);
  } catch (const Exception&) {
    return "";
  }
}

}  // namespace zt
