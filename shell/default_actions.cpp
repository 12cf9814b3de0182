#include "core/refresh_keyboards.h"
#include "core/system_services.h"
#include "core/zentyp_message.h"
#include "install/file_assoc.h"
#include "install/install_file.h"
#include "install/install_preferences.h"
#include "install/migrate50.h"
#include "install/product_install.h"
#include "install/uninstall.h"
#include "shell/form_loader.h"
#include "shell/run.h"
#include "shell/view_file.h"
#include "viskbd/viskbd.h"

namespace zt {

TShellActions DefaultShellActions() {
  TShellActions actions;
  actions.RunVisualKeyboard = RunVisualKeyboard;
  actions.MigrateCurrentUser = [](bool again) { MigrateCurrentUser(nullptr, again); };
  actions.ShowZentypMessage = ShowZentypMessage;
  actions.IsAdministrator = IsAdministrator;
  actions.RefreshKeyboards = RefreshKeyboards;
  actions.RestartWindows = RestartWindows;
  actions.UpdateUnknownLanguageLayout = UpdateUnknownLanguageLayout;
  actions.ShowAboutFromCommandLine = ShowAboutFromCommandLine;
  actions.RunMainForm = RunMainForm;
  actions.RegisterFileAssociations = RegisterFileAssociations;
  actions.UnregisterFileAssociations = UnregisterFileAssociations;
  actions.CheckAndRegisterAssociations = CheckAndRegisterAssociations;
  actions.FixDeveloperUninstallEntry = FixDeveloperUninstallEntry;
  actions.ProductInstall = ProductInstall;
  actions.ProductUninstall = ProductUninstall;
  actions.InstallFile = InstallFile;
  actions.ViewFile = ViewFile;
  actions.UninstallKeyboard = [](const std::string& name, unsigned flags) {
    return static_cast<int>(UninstallKeyboard(name, flags));
  };
  actions.UninstallPackage = [](const std::string& name, unsigned flags,
                                const std::string& keyboard) {
    return static_cast<int>(UninstallPackage(name, flags, keyboard));
  };
  return actions;
}

}  // namespace zt
