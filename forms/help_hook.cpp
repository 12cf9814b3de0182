#include "forms/help_hook.h"

#include "core/shell_path.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace zt {
namespace {
THookHelpSystem* active = nullptr;
}

THookHelpSystem::THookHelpSystem(std::string helpFile)
    : helpFile_(std::move(helpFile)), previous_(active) {
  active = this;
}

THookHelpSystem::~THookHelpSystem() {
  active = previous_;
}

THookHelpSystem* THookHelpSystem::Active() {
  return active;
}

void OpenHelpPage(const std::string& page) {
  // The folder goes in unquoted, as the help viewer takes the rest of its command line as
  // one address; the result is not looked at.
  WinExec("hh.exe mk:@MSITStore:" + ExtractFilePath(ZTShellPath) + page, SW_SHOWNORMAL);
}

}  // namespace zt
