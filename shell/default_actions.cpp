#include "core/refresh_keyboards.h"
#include "core/system_services.h"
#include "core/zentyp_message.h"
#include "install/install_preferences.h"
#include "install/migrate50.h"
#include "shell/form_loader.h"
#include "shell/run.h"

namespace zt {

TShellActions DefaultShellActions() {
  TShellActions actions;
  actions.MigrateCurrentUser = [] { MigrateCurrentUser(); };
  actions.ShowZentypMessage = ShowZentypMessage;
  actions.IsAdministrator = IsAdministrator;
  actions.RefreshKeyboards = RefreshKeyboards;
  actions.RestartWindows = RestartWindows;
  actions.UpdateUnknownLanguageLayout = UpdateUnknownLanguageLayout;
  actions.ShowAboutFromCommandLine = ShowAboutFromCommandLine;
  return actions;
}

}  // namespace zt
