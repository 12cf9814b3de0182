/*
 * Finds product folders through one value, "root path", in each product's key under
 * HKEY_LOCAL_MACHINE. The installed checks ask only whether that value is there, while the folder
 * getters read it through ReadRootPath. The 6.0 and developer getters turn an empty result into an
 * exception; the 5.0 getter hands it on.
 */
#include "core/product_roots.h"

#include "core/registry_layout.h"
#include "platform/exception.h"
#include "platform/paths.h"
#include "platform/registry/registry.h"

namespace zt {
namespace {

using namespace regnames;

bool HasRootPath(const char* key) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  return reg.OpenKeyReadOnly(key) && reg.ValueExists(SRegValue_RootPath);
}

// "root path" of `key` with one trailing backslash, '' when missing or empty.
std::string ReadRootPath(const char* key) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // The value is asked for only once the key is open, and both failures end in the same empty
  // result that the getters test for.
  if (!reg.OpenKeyReadOnly(key) || !reg.ValueExists(SRegValue_RootPath)) return "";
  return IncludeTrailingBackslash(reg.ReadString(SRegValue_RootPath));
}

}  // namespace

bool IsZentyp60Installed() {
  return HasRootPath(SRegKey_Zentyp60);
}

std::string GetZentypRootPath() {
  std::string path = ReadRootPath(SRegKey_Zentyp60);
  if (path.empty())
    throw Exception("Unable to find the Zentyp directory.  You should reinstall Zentyp.");
  return path;
}

void SetZentypRootPath(const std::string& path) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  reg.SetLazyWrite(false);
  // True lets the key be created, so the first write works before the key exists.
  if (!reg.OpenKey(SRegKey_Zentyp60, true))
    throw ERegistryException(reg.CreateKeyFailure(SRegKey_Zentyp60));
  reg.WriteString(SRegValue_RootPath, path);
}

bool IsZentyp50Installed() {
  return HasRootPath(SRegKey_Zentyp50);
}

std::string GetZentyp50RootPath() {
  return ReadRootPath(SRegKey_Zentyp50);
}

bool IsZentypDeveloperInstalled() {
  return HasRootPath(SRegKey_ZentypDeveloper60);
}

std::string GetZentypDeveloperRootPath() {
  std::string path = ReadRootPath(SRegKey_ZentypDeveloper60);
  if (path.empty())
    throw Exception(
        "Unable to find the Zentyp Developer directory.  You should reinstall Zentyp "
        "Developer.");
  return path;
}

}  // namespace zt
