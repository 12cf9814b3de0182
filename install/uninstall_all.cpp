#include "install/uninstall_all.h"

#include "core/registry_layout.h"
#include "install/uninstall.h"
#include "install/uninstall_items.h"
#include "platform/registry/registry.h"

namespace zt {

using namespace regnames;

void UninstallAllInKey(HKEY Root, bool IsPackage, const std::string& KeyPath, TUninstallFlags Flags,
                       bool& RestartNeeded) {
  TStringList names;
  {
    TRegistry reg;
    reg.SetRootKey(Root);
    if (!reg.OpenKeyReadOnly(KeyPath)) return;
    reg.GetKeyNames(names);
  }
  for (int i = 0; i < names.Count(); ++i) {
    const TUninstallResult result =
        IsPackage ? UninstallPackage(names[i], Flags, "") : UninstallKeyboard(names[i], Flags);
    if (result == urRebootNeeded) RestartNeeded = true;
    // Its files are gone: its records are made durable before the next one's files go, so
    // that a run killed on the way leaves each item whole and the next one finishes.
    InterruptRegistryGroups();
  }
}

TUninstallResult UninstallAllPackagesAndKeyboards(TUninstallFlags Flags) {
  // One operation in the registry, made durable after each item (below); a message on the
  // way, or the runtime told of a package gone, ends its transaction too and a new one goes
  // on (see InterruptRegistryGroups).
  TRegistryGroup group(false);
  const std::string packages = std::string(SRegKey_Zentyp60) + "\\" + SRegSubKey_InstalledPackages;
  const std::string keyboards =
      std::string(SRegKey_Zentyp60) + "\\" + SRegSubKey_InstalledKeyboards;
  bool restart = false;
  UninstallAllInKey(HKEY_CURRENT_USER, true, packages, Flags, restart);
  UninstallAllInKey(HKEY_LOCAL_MACHINE, true, packages, Flags, restart);
  UninstallAllInKey(HKEY_CURRENT_USER, false, keyboards, Flags, restart);
  UninstallAllInKey(HKEY_LOCAL_MACHINE, false, keyboards, Flags, restart);
  return restart ? urRebootNeeded : urDone;
}

TUninstallResult UninstallAllAddins(TUninstallFlags Flags) {
  const std::string addins = std::string("\\") + SRegKey_Zentyp60 + "\\" + SRegSubKey_Addins;
  TStringList names;
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly(addins)) return urDone;
    reg.GetKeyNames(names);
  }
  bool restart = false;
  for (int i = 0; i < names.Count(); ++i) {
    std::string path;
    {
      TRegistry reg;
      reg.SetRootKey(HKEY_LOCAL_MACHINE);
      // A subkey without a file name gives nothing to call, so it is skipped and the walk goes on.
      if (!reg.OpenKeyReadOnly(addins + "\\" + names[i]) ||
          !reg.ValueExists(SRegValue_AddinFileName))
        continue;
      path = reg.ReadString(SRegValue_AddinFileName);
    }
    // The list was read from the local machine root, so the registration is removed for all users
    // as well.
    if (UninstallAddin(path, Flags, true) == urRebootNeeded) restart = true;
  }
  return restart ? urRebootNeeded : urDone;
}

}  // namespace zt
