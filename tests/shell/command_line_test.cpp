/*
 * Feeds argument lists to ParseArguments and compares its return value, and the mode, file, flags
 * and question left in the TShellCommand, with the outcome in the same table row. Each row gets a
 * new command holding a stale file name, so a parse that did not reset the field would show up. A
 * failed parse does not end the comparison when the mode was recognised: -i without a file must
 * still leave smInstall behind.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

using M = TShellMode;

TEST(CommandLine, ArgumentLists) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool ok;
    M mode;
    // The last plain argument wins, in the case it was typed. In {"-i", "a.ztp", ""} the empty
    // argument replaces a.ztp, which leaves the install without a file, so that row expects false.
    std::string file;
    bool silent = false;
    bool noStartMenu = false;
    // Words after -q joined by spaces and then trimmed, so " a " and "" give "a". Values are
    // positional: a row with a question must spell out both flags.
    std::string question = "";
  } cases[] = {
      {"no arguments", {}, true, M::smMainWindow, ""},
      {"install without a file", {"-i"}, false, M::smInstall, ""},
      {"view without a file", {"-v"}, false, M::smView, ""},
      {"uninstall without a name", {"-u"}, false, M::smUninstallKeyboard, ""},
      {"package uninstall without a name", {"-up"}, true, M::smUninstallPackage, ""},
      {"install", {"-i", "C:\\a.ztp"}, true, M::smInstall, "C:\\a.ztp"},
      {"last file wins", {"-i", "a.ztp", "b.ztx"}, true, M::smInstall, "b.ztx"},
      {"empty argument clears the file", {"-i", "a.ztp", ""}, false, M::smInstall, ""},
      {"upper case switch, file keeps case",
       {"-I", "-S", "Greek.ZTX"},
       true,
       M::smInstall,
       "Greek.ZTX",
       true},
      {"switch with extra letters", {"-ix", "a.ztp"}, false, M::smMainWindow, ""},
      {"stops at an unknown switch", {"-x", "-i", "a.ztp"}, false, M::smMainWindow, ""},
      {"later mode wins", {"-a", "-h"}, true, M::smHelp, ""},
      {"question",
       {"-pri", "-q", "Install", "now?"},
       true,
       M::smProductInstall,
       "",
       false,
       false,
       "Install now?"},
      {"switches after -q are words",
       {"-pri", "-q", "-s", "-i"},
       true,
       M::smProductInstall,
       "",
       false,
       false,
       "-s -i"},
      {"question trimmed", {"-q", " a ", ""}, true, M::smMainWindow, "", false, false, "a"},
      {"-ur alone", {"-ur"}, true, M::smMainWindow, ""},
      {"-ur with more", {"-urAnything", "-m"}, true, M::smMigrateOnly, ""},
      {"-up before the -ur rule", {"-UP", "Greek"}, true, M::smUninstallPackage, "Greek"},
      {"lone dash", {"-"}, false, M::smMainWindow, ""},
      {"options", {"-pri", "-s", "-nsm"}, true, M::smProductInstall, "", true, true},
      {"-zvk later", {"x", "-zvk"}, true, M::smVisualKeyboard, "x"},
      {"every plain mode", {"-rr"}, true, M::smUnregisterAssociations, ""},
      {"usage", {"-?"}, true, M::smUsage, ""},
      {"offer", {"-psi"}, true, M::smOfferRuntimeInstall, ""},
      {"product uninstall", {"-pru", "-s"}, true, M::smProductUninstall, "", true},
      {"register", {"-RA"}, true, M::smRegisterAssociations, ""},
  };
  for (const Case& c : cases) {
    TShellCommand command;
    command.FileName = "stale";  // the parse starts from its defaults
    bool ok = ParseArguments(c.args, command);
    EXPECT_EQ(ok, c.ok) << c.name;
    // These rows met a bad switch, as in {"-x", "-i", "a.ztp"}; their smMainWindow is a marker and
    // their fields are left unchecked.
    if (!ok && c.mode == M::smMainWindow && !c.args.empty()) continue;  // stopped early
    EXPECT_EQ(command.Mode, c.mode) << c.name;
    EXPECT_EQ(command.FileName, c.file) << c.name;
    EXPECT_EQ(command.Silent, c.silent) << c.name;
    EXPECT_EQ(command.NoStartMenu, c.noStartMenu) << c.name;
    EXPECT_EQ(command.Question, c.question) << c.name;
  }
}

}  // namespace
}  // namespace zt
