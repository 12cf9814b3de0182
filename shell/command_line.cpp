/*
 * Reads the arguments from left to right into one TShellCommand. Words found in the switch table
 * choose the mode, the chain after the lookup handles the options, and a word without a leading
 * dash becomes the file name. A later mode or file name replaces an earlier one. Whether a file
 * name is required is settled only after the loop, because the name may stand before or after its
 * switch.
 */
#include "shell/command_line.h"

#include "platform/platform.h"
#include "platform/rtl.h"

namespace zt {
namespace {

struct ModeSwitch {
  const char* text;
  TShellMode mode;
};

const ModeSwitch kModeSwitches[] = {
    {"-i", TShellMode::smInstall},
    {"-v", TShellMode::smView},
    {"-u", TShellMode::smUninstallKeyboard},
    {"-up", TShellMode::smUninstallPackage},
    {"-a", TShellMode::smAbout},
    {"-ra", TShellMode::smRegisterAssociations},
    {"-rr", TShellMode::smUnregisterAssociations},
    {"-pri", TShellMode::smProductInstall},
    {"-pru", TShellMode::smProductUninstall},
    {"-psi", TShellMode::smOfferRuntimeInstall},
    {"-h", TShellMode::smHelp},
    {"-?", TShellMode::smUsage},
    {"-m", TShellMode::smMigrateOnly},
    {"-zvk", TShellMode::smVisualKeyboard},
};

bool NeedsFileName(TShellMode mode) {
  return mode == TShellMode::smInstall || mode == TShellMode::smView ||
         mode == TShellMode::smUninstallKeyboard;
}

}  // namespace

bool ParseArguments(const std::vector<std::string>& args, TShellCommand& command) {
  command = TShellCommand{};
  std::string modeSwitch;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.empty()) {
      command.FileName.clear();
      continue;
    }
    if (arg[0] != '-') {
      command.FileName = arg;
      continue;
    }
    const std::string sw = LowerCase(arg);
    bool matched = false;
    for (const ModeSwitch& m : kModeSwitches) {
      if (sw == m.text) {
        command.Mode = m.mode;
        // Kept as typed, not lower-cased, so that the rejection text quotes the user's own
        // spelling.
        modeSwitch = arg;
        matched = true;
        break;
      }
    }
    if (matched) continue;
    if (sw == "-s") {
      command.Silent = true;
    } else if (sw == "-nsm") {
      command.NoStartMenu = true;
    } else if (sw == "-q") {
      // The question takes every remaining word, even those that look like switches: "-q is -s on"
      // gives "is -s on" and leaves Silent false.
      std::string question;
      for (size_t j = i + 1; j < args.size(); ++j)
        question += args[j] + " ";
      command.Question = Trim(question);
      // A word starting with "-ur" is passed over without effect; other unknown switches end the
      // parse.
      break;
    } else if (sw.compare(0, 3, "-ur") != 0) {
      command.Rejection = "\"" + arg + "\" is not a switch of this program";
      return false;
    }
  }
  if (NeedsFileName(command.Mode) && command.FileName.empty()) {
    command.Rejection = "\"" + modeSwitch + "\" needs a file or name after it";
    return false;
  }
  return true;
}

bool ParseCommandLine(TShellCommand& command) {
  std::vector<std::string> args;
  for (int i = 1; i <= ParamCount(); ++i)
    args.push_back(ParamStr(i));
  return ParseArguments(args, command);
}

}  // namespace zt
