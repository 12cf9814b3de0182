// The real program on a temporary prefix, read back with ztreg.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/mutex.h"
#include "platform/platform.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

// Programs run as separate processes, so a test learns what ztshell did from its exit status, its
// output, and what a later ztreg run reads from the same prefix.
class ZtshellTest : public testing::Test {
 protected:
  using Env = std::map<std::string, std::string>;
  // Prefix and runtime folder both lie under the machine's root, so the programs started by one
  // test meet in the same registry store. The display, version and rights variables start out
  // empty, and a test that needs one passes it to Run.
  std::map<std::string, std::string> Environment() {
    return {{"ZENTYP_PREFIX", Prefix()},
            {"XDG_RUNTIME_DIR", machine_.Root() + "/run"},
            {"DISPLAY", ""},
            {"WAYLAND_DISPLAY", ""},
            {"ZENTYP_WINVER", ""},
            {"ZENTYP_RIGHTS", ""}};
  }
  test::ProgramResult Run(const std::string& binary, std::vector<std::string> args,
                          const Env& changes = {}) {
    // The program's path becomes the first argument, so callers pass just the switches:
    // Run("ztshell", {"-ra"}) starts {path of ztshell, "-ra"}.
    args.insert(args.begin(), test::ProductBinary(binary));
    Env env = Environment();
    // A change replaces the entry of the same name and leaves the rest: {"ZENTYP_RIGHTS", "user"}
    // overwrites the empty value while the prefix stays. An entry can be set to "" this way but
    // not removed.
    for (const auto& [k, v] : changes)
      env[k] = v;
    return test::RunProgram(args, env);
  }
  std::string Prefix() { return machine_.Root() + "/prefix"; }
  // Each call starts a new ztreg, so the text shows the store as it is at that moment. Callers
  // search it for a value instead of comparing it whole.
  std::string ProductKey() {
    return Run("ztreg", {"export", "HKLM\\Software\\Quenderwick\\Zentyp\\6.0"}).out;
  }

  test::ScopedPlatform machine_;
};

TEST_F(ZtshellTest, RegisterRunRecordsTheProductFolder) {
  EXPECT_EQ(ProductKey().find("root path"), std::string::npos) << "a fresh prefix has no product";
  auto result = Run("ztshell", {"-ra"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  std::string folder = "Z:" + std::string(ZT_PRODUCT_DIR) + "/";
  std::string escaped;
  for (char c : folder)
    escaped += c == '/' ? std::string("\\\\") : std::string(1, c);
  EXPECT_NE(ProductKey().find("\"root path\"=\"" + escaped + "\""), std::string::npos)
      << ProductKey();
}

// The exit status of each kind of run, as a shell or a script sees it, with the line that
// says why. Without a display the help viewer prints its page before the program ends.
TEST_F(ZtshellTest, ExitStatusesAsAShellSeesThem) {
  // Done once before the table: the rows share one prefix, and all of them run with the product
  // registered.
  Run("ztshell", {"-ra"});
  const std::string usage = "Zentyp Configuration command line";
  // A display no server can be on, whatever runs on this machine: a name in the test's own
  // folder that is no display name at all.
  const std::string noDisplay = machine_.Scratch("no-display");
  struct Row {
    const char* what;
    std::vector<std::string> args;
    Env env;
    int status;
    // An empty text here or in `out` means "not checked", since searching for "" succeeds at
    // position 0. It does not demand an empty stream.
    std::string err;  // a part of standard error
    std::string out;  // a part of standard output
  } rows[] = {
      {"usage page", {"-?"}, {}, 0, "", usage},
      {"contents page", {"-h"}, {}, 0, "", "Quenderwick Zentyp Help"},
      {"unknown switch", {"-nonsense"}, {}, 2, "\"-nonsense\" is not a switch", usage},
      {"switch without its file", {"-I"}, {}, 2, "\"-I\" needs a file", usage},
      {"a file that does not install", {"-i", "missing.ztp"}, {}, 1, "", ""},
      {"administrator only",
       {"-i", "k.ztx"},
       {{"ZENTYP_RIGHTS", "user"}},
       1,
       "only install or uninstall keyboards as Administrator",
       ""},
      {"not supported", {"-v", "k.ztp"}, {{"ZENTYP_WINVER", "nt3"}}, 1, "not supported", ""},
      {"migration only", {"-m"}, {}, 0, "", ""},
      {"cancelled question", {"-pri", "-q", "Go?"}, {}, 1, "Go?", ""},
      {"environment the program cannot set up on",
       {"-m"},
       {{"ZENTYP_WINVER", "os2"}},
       1,
       "ZENTYP_WINVER",
       ""},
      {"prefix it cannot make", {"-m"}, {{"ZENTYP_PREFIX", "/proc/no/prefix"}}, 1, "", ""},
      // Qt's own options are words of the program's command line, not Qt's.
      {"-platform", {"-platform", "foo"}, {}, 2, "\"-platform\"", usage},
      {"-reverse", {"-reverse"}, {}, 2, "\"-reverse\"", usage},
      {"-style", {"-style", "fusion"}, {}, 2, "\"-style\"", usage},
      {"-stylesheet", {"-stylesheet", "x.qss"}, {}, 2, "\"-stylesheet\"", usage},
      {"-display", {"-display", ":5"}, {}, 2, "\"-display\"", usage},
      {"-geometry", {"-geometry", "10x10"}, {}, 2, "\"-geometry\"", usage},
      {"-session", {"-session", "s"}, {}, 2, "\"-session\"", usage},
      {"a question holding Qt's words",
       {"-pri", "-q", "Go", "-platform", "x?"},
       {},
       1,
       "Go -platform x?",
       ""},
      // A display that does not answer is none, and so is Qt's offscreen platform.
      {"display that does not answer",
       {"-?"},
       {{"DISPLAY", noDisplay}, {"QT_QPA_PLATFORM", ""}},
       0,
       "cannot open the display \"" + noDisplay + "\"",
       usage},
      {"offscreen with a display named",
       {"-a"},
       {{"DISPLAY", noDisplay}, {"QT_QPA_PLATFORM", "offscreen"}},
       1,
       "needs a display",
       ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    test::ProgramResult r = Run("ztshell", row.args, row.env);
    EXPECT_EQ(r.exitCode, row.status) << r.err;
    EXPECT_NE(r.err.find(row.err), std::string::npos) << r.err;
    EXPECT_NE(r.out.find(row.out), std::string::npos) << r.out;
  }
}

TEST_F(ZtshellTest, MigrateOnlyCarriesTheUsers50SettingsOver) {
  const std::string reg = machine_.Scratch("zentyp50.reg");
  test::WriteHostFile(reg,
                      "REGEDIT4\r\n\r\n"
                      "[HKEY_CURRENT_USER\\Software\\Quenderwick\\Zentyp\\5.0]\r\n"
                      "\"simulate altgr\"=dword:00000001\r\n\r\n"
                      "[HKEY_CURRENT_USER\\Software\\Quenderwick\\Zentyp\\5.0\\Installed "
                      "Keyboards\\Greek]\r\n"
                      "\"zentyp file\"=\"C:\\\\Zentyp50\\\\Greek.ztx\"\r\n"
                      "\"zentyp id\"=\"3\"\r\n");
  // Stops the test if the import fails, because the migration would then have nothing to carry
  // over and the checks below would blame the wrong program.
  ASSERT_EQ(Run("ztreg", {"import", reg}).exitCode, 0);
  auto result = Run("ztshell", {"-m"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  std::string user = Run("ztreg", {"export", "HKCU\\Software\\Quenderwick\\Zentyp"}).out;
  // The export covers the whole Zentyp branch, so this proves that the old key is gone and not
  // merely copied. The path "Zentyp50" in the data has no dot and cannot match by accident.
  EXPECT_EQ(user.find("5.0"), std::string::npos) << user;
  EXPECT_NE(user.find("\"simulate altgr\"=dword:00000001"), std::string::npos) << user;
  // The searched text runs across a line end, so "zentyp file" must be the first value under the
  // new Greek key.
  EXPECT_NE(
      user.find(
          "6.0\\Installed Keyboards\\Greek]\n\"zentyp file\"=\"C:\\\\Zentyp50\\\\Greek.ztx\""),
      std::string::npos)
      << user;
  // The old "zentyp id" turns round: the value "zentyp id"="3" of Greek becomes a value named "3"
  // holding "Greek" in the list of active keyboards.
  EXPECT_NE(user.find("6.0\\Active Keyboards]\n\"3\"=\"Greek\""), std::string::npos) << user;
}

TEST_F(ZtshellTest, ASecondInstanceFails) {
  // The mutex as the program's prefix names it.
  setenv("ZENTYP_PREFIX", Prefix().c_str(), 1);
  // Both variables must equal what Environment() gives the child. The platform below is configured
  // from them, and with another prefix the two processes would not meet on the same mutex.
  setenv("XDG_RUNTIME_DIR", (machine_.Root() + "/run").c_str(), 1);
  // Install hands back the platform that was current until now. It is kept in `own` and put back
  // at the end of the test.
  std::unique_ptr<Platform> own =
      Platform::Install(std::make_unique<Platform>(PlatformConfig::FromEnvironment()));
  unsetenv("ZENTYP_PREFIX");
  HANDLE mutex = CreateMutex(true, "ZTShell.Mutex");
  ASSERT_NE(mutex, nullptr);
  // "-?" ends with status 0 when nothing else is running, as the table of exit statuses shows, so
  // status 1 here comes from the mutex that the test process holds.
  test::ProgramResult r = Run("ztshell", {"-?"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("already running"), std::string::npos) << r.err;
  // The handle is closed while the platform that made it is still installed; the next line
  // replaces that platform.
  CloseHandle(mutex);
  Platform::Install(std::move(own));
}

TEST_F(ZtshellTest, AStoreThatCannotBeUsedIsNamedWithItsCause) {
  Run("ztreg", {"export"});  // makes the prefix
  // 4096 bytes of 'x' take the place of the store. They carry no database header, which is what
  // the expected message reports.
  test::WriteHostFile(Prefix() + "/registry.db", std::string(4096, 'x'));
  for (const char* sw : {"-a", "-i", "-ra"}) {
    std::vector<std::string> args{sw};
    // "-i" needs a file name, or the run could end as a usage error with status 2 instead. The
    // file is never created: the store's failure must be reported, not the missing package.
    if (std::string(sw) == "-i") args.push_back("k.ztp");
    test::ProgramResult r = Run("ztshell", args);
    EXPECT_EQ(r.exitCode, 1) << sw;
    EXPECT_NE(r.err.find(Prefix() + "/registry.db: file is not a database"), std::string::npos)
        << sw << ": " << r.err;
  }
}

// Nothing has run on this prefix before, so the product key does not exist yet and the run has to
// create it under HKEY_LOCAL_MACHINE, which user rights do not allow. The message must name both
// the full key and the cause.
TEST_F(ZtshellTest, AUserOnAFreshPrefixIsToldAccessWasDenied) {
  test::ProgramResult r = Run("ztshell", {"-ra"}, {{"ZENTYP_RIGHTS", "user"}});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(
      r.err.find("Failed to create key HKEY_LOCAL_MACHINE\\Software\\Quenderwick\\Zentyp\\6.0: "
                 "Access is denied."),
      std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace zt
