// The main block: the host boundary. It makes the host's process the emulated machine's
// program (its own path and its file arguments in Windows form), makes the application
// object and calls Run; an exception that leaves Run is shown in an error box.
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "install/font_registrations.h"
#include "platform/display.h"
#include "platform/exception.h"
#include "platform/machine_start.h"
#include "platform/platform.h"
#include "platform/prefix.h"
#include "platform/prompter.h"
#include "platform/qt/application.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_prompter.h"
#include "platform/reboot.h"
#include "platform/rtl.h"
#include "shell/form_loader.h"
#include "shell/forms/icons.h"
#include "shell/host_boundary.h"
#include "shell/run.h"
#include "viskbd/viskbd.h"

int main(int argc, char** argv) {
  using namespace zt;
  try {
    PlatformConfig config = PlatformConfig::FromEnvironment();
    std::vector<std::string> hostArgs(argv + 1, argv + argc);
    char* cwd = getcwd(nullptr, 0);
    std::string hostCwd = cwd ? cwd : "/";
    free(cwd);
    auto platform = std::make_unique<Platform>(std::move(config));
    Platform::Install(std::move(platform));
    // The conversion needs the prefix of the platform just installed.
    Platform::Current().MutableConfig().arguments = ArgumentsToWindowsForm(hostArgs, hostCwd);
    Platform::Current().MutableConfig().programPath = ProgramWindowsPath("ztshell.exe");
    EnsurePrefix();
    StartEmulatedMachine();
  } catch (const std::exception& e) {
    // An environment or prefix the program cannot set itself up on; 2 is for a rejected
    // command line.
    std::fprintf(stderr, "ztshell: %s\n", e.what());
    return rsFailed;
  }

  // Without a display the program still runs: Qt draws offscreen, messages go to standard
  // error and questions take their safe answer. A display that is named but does not open
  // counts as none, rather than let Qt abort.
  std::string noDisplay;
  const bool display = OpenableDisplay(noDisplay);
  Platform::Current().MutableConfig().hasDisplay = display;
  if (!display) {
    if (!noDisplay.empty()) std::fprintf(stderr, "ztshell: %s\n", noDisplay.c_str());
    UseNoDisplay();
  } else if (argc > 1 && LowerCase(argv[1]) == "-zvk") {
    PrepareVisualKeyboardPlatform();
  }
  // Qt wants a private runtime folder too; without one of the session's, it gets the one
  // that holds ours (and the programs started from here find the same folder again).
  if (!getenv("XDG_RUNTIME_DIR")) {
    const std::string& ours = zt::Machine().runtimeDir;
    std::string base = ours.substr(0, ours.rfind("/zentyp/"));
    try {
      EnsurePrivateDir(base);
      setenv("XDG_RUNTIME_DIR", base.c_str(), 0);
    } catch (const std::exception&) {
      // Qt then picks a folder of its own and says so.
    }
  }
  // Qt gets the program's name alone: the command line is the program's, and words such as
  // "-platform" or "-style" in it are not Qt's to act on.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  TApplication app(qtArgc, qtArgv);
  if (display) InstallQtPrompter();
  InstallQtFontResources();
  // Windows has the installed fonts from its start; here they are added for the windows only,
  // and the program's icon, drawn from its pictures, is made only for a run that shows one
  // (unless the run chose another icon before its first window).
  app.SetBeforeFirstWindow([] {
    if (QApplication::windowIcon().isNull()) SetApplicationIcon();
    try {
      LoadInstalledFonts();
    } catch (const Exception&) {
      // A Fonts key that cannot be read leaves the windows with the fonts they have.
    }
  });
  RegisterFormLoader();

  try {
    return ProgramExitCode(Run(DefaultShellActions()));
  } catch (const std::exception& e) {
    MessageBox(e.what(), ApplicationTitle(), MB_OK | MB_ICONERROR);
    return rsFailed;
  }
}
