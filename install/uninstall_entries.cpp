/*
 * Holds the message box of the uninstallers and the removal of an item's Add/Remove Programs
 * entry.
 */
#include "core/file_types.h"
#include "core/registry_layout.h"
#include "install/uninstall.h"
#include "platform/prompter.h"
#include "platform/registry/registry.h"

namespace zt {

void ShowUninstallMessage(const std::string& text) {
  ShowMessage(text);
}

bool DeleteItemUninstallEntry(const std::string& name, bool isPackage) {
  // The kind is part of the key name, so a package and a keyboard both called "abc" have separate
  // entries.
  const std::string key = std::string(regnames::SRegKey_Uninstall) +
                          (isPackage ? "\\Zentyp Package " + GetShortPackageName(name)
                                     : "\\Zentyp Keyboard " + GetShortKeyboardName(name));
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.KeyExists(key)) return true;
  return reg.DeleteKey(key);
}

}  // namespace zt
