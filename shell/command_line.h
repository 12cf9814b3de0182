#pragma once

#include <string>
#include <vector>

namespace zt {

// What a run of the program is to do.
enum class TShellMode {
  smMainWindow,
  smInstall,
  smView,
  smUninstallKeyboard,
  smUninstallPackage,
  smAbout,
  smRegisterAssociations,
  smUnregisterAssociations,
  smProductInstall,
  smProductUninstall,
  smOfferRuntimeInstall,
  smHelp,
  smUsage,
  smMigrateOnly,
  smVisualKeyboard,
};

// The parse result: the mode and the options that go with it.
struct TShellCommand {
  TShellMode Mode = TShellMode::smMainWindow;
  std::string FileName;
  bool Silent = false;
  bool NoStartMenu = false;
  std::string Question;
  // Why the command line was rejected: the word not understood, or the switch that lacks
  // its file name.
  std::string Rejection;
};

// Turns arguments 1..n into one mode and its options. False means the command line is
// rejected and the usage page is to be shown instead.
bool ParseArguments(const std::vector<std::string>& args, TShellCommand& command);
// The same over the process arguments (ParamStr(1) to ParamStr(ParamCount())).
bool ParseCommandLine(TShellCommand& command);

}  // namespace zt
