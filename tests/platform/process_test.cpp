/*
 * Follows a command line from its text to a started program: it is split into words, the first is
 * resolved to a host file, and WinExec or ShellExecute hands the result to the ProgramLauncher
 * service. Tests that call Record swap in a launcher that notes its arguments and starts nothing,
 * which also lets them choose its result. The last test starts small shell scripts through the
 * real launcher, to see what reaches a program.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/errors.h"
#include "platform/paths.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLineToArgv, SplitsByWindowsRules) {
  // Backslashes count only before a quote: a pair gives one backslash, and an odd one left over
  // makes the quote literal. So \\\"b becomes \"b, while a\\b keeps both. Two quotes inside a
  // quoted part give one quote, and the end of the line closes an open one. Shell signs such as ;
  // and | are ordinary characters.
  struct Row {
    const char* line;
    Args argv;
  } rows[] = {
      {"", {}},
      {"   \t ", {}},
      {"prog", {"prog"}},
      {"  prog  a\tb  ", {"prog", "a", "b"}},
      {R"("C:\Program Files\Zentyp\ztshell.exe" -i "C:\My Files\k.ztp")",
       {R"(C:\Program Files\Zentyp\ztshell.exe)", "-i", R"(C:\My Files\k.ztp)"}},
      // The program name takes no escapes: a backslash before its closing quote is literal.
      {R"("C:\dir\"x y)", {R"(C:\dir\)", "x", "y"}},
      {R"(p a"b c"d e)", {"p", "ab cd", "e"}},
      {R"(p \"b)", {"p", R"("b)"}},
      {R"(p \\"b c")", {"p", R"(\b c)"}},
      {R"(p \\\"b)", {"p", R"(\"b)"}},
      {R"(p a\\b c\)", {"p", R"(a\\b)", R"(c\)"}},
      {R"(p "b""c" d)", {"p", R"(b"c)", "d"}},
      {R"(p "" "")", {"p", "", ""}},
      {R"(p "unterminated arg)", {"p", "unterminated arg"}},
      {R"(p a;touch x|y)", {"p", "a;touch", "x|y"}},
      {R"(hh.exe mk:@MSITStore:C:\Program Files\Zentyp\zentyp.chm::/main/contents.html)",
       {"hh.exe", R"(mk:@MSITStore:C:\Program)",
        R"(Files\Zentyp\zentyp.chm::/main/contents.html)"}},
  };
  for (const Row& row : rows)
    EXPECT_EQ(CommandLineToArgv(row.line), row.argv) << row.line;
}

// Unlike CommandLineToArgv, which would end the first word at the second quote here, this takes \"
// as a literal quote in that word too.
TEST(SplitArguments, TheFirstWordTakesEscapesToo) {
  EXPECT_EQ(SplitArguments(R"("a\"b" c)"), (Args{R"(a"b)", "c"}));
  EXPECT_EQ(SplitArguments(""), Args{});
}

// Stands in for the real launcher. A call adds one entry to both lists, so right after it the last
// entries belong together.
class RecordingLauncher : public ProgramLauncher {
 public:
  int Start(const Args& argv, const std::string& dir) override {
    starts.push_back(argv);
    dirs.push_back(dir);
    return result;
  }
  std::vector<Args> starts;
  std::vector<std::string> dirs;
  // What Start returns: 0 for success, otherwise an errno value such as EACCES.
  int result = 0;
};

// The execute bits are needed for the scripts that are really started later on.
void WriteProgram(const std::string& hostPath, const std::string& text = "#!/bin/sh\n") {
  test::WriteHostFile(hostPath, text);
  chmod(hostPath.c_str(), 0755);
}

class ProcessTest : public ::testing::Test {
 protected:
  // The reference is taken before the move, which leaves the pointer empty. It stays good while
  // the platform keeps this launcher, so a second Record in the same test would replace it.
  RecordingLauncher& Record() {
    auto launcher = std::make_unique<RecordingLauncher>();
    RecordingLauncher& ref = *launcher;
    platform_->Replace<ProgramLauncher>(std::move(launcher));
    return ref;
  }
  std::string Scratch(const std::string& name) { return platform_.Scratch(name); }
  test::ScopedPlatform platform_;
};

TEST_F(ProcessTest, ProductProgramsResolveToTheirHostBinaries) {
  // In the named folder: the host binary, else a file of the Windows name.
  WriteProgram(Scratch("a/ztshell"));
  // Both names exist in folder a, so the lookup below shows that the host binary goes first;
  // folder b has just the Windows name, in another case.
  WriteProgram(Scratch("a/ztshell.exe"));
  WriteProgram(Scratch("b/ZENTYP.EXE"));
  EXPECT_EQ(ResolveProgram(WindowsPath(Scratch("a")) + "\\ztshell.exe", ""), Scratch("a/ztshell"));
  EXPECT_EQ(ResolveProgram(WindowsPath(Scratch("b")) + "\\zentyp.exe", ""),
            Scratch("b/ZENTYP.EXE"));
  // Elsewhere, and without a folder: beside the running program.
  EXPECT_EQ(ResolveProgram("hh.exe", ""), std::string(ZT_PRODUCT_DIR) + "/zthelp");
  // Folder b has no help viewer, so a product program named there is still found beside the
  // running one.
  EXPECT_EQ(ResolveProgram(WindowsPath(Scratch("b")) + "\\HH.EXE", ""),
            std::string(ZT_PRODUCT_DIR) + "/zthelp");
  // Moves the running program to folder a, which shows that "beside" follows programPath. The next
  // lookup but one fails because folder a has no zentyp.
  platform_->MutableConfig().programPath = WindowsPath(Scratch("a")) + "\\ztshell.exe";
  EXPECT_EQ(ResolveProgram("ztshell.exe", ""), Scratch("a/ztshell"));
  EXPECT_EQ(ResolveProgram("zentyp.exe", "/nonexistent"), "");
}

TEST_F(ProcessTest, OtherProgramsResolveOnTheEmulatedMachinesSearchPathOnly) {
  std::string drive = platform_->Config().prefixDir + "/drive_c";
  WriteProgram(drive + "/Tools/Prog.exe");
  WriteProgram(Scratch("work/sub/tool"));
  WriteProgram(Scratch("work/local.exe"));
  WriteProgram(drive + "/WINDOWS/system32/sysprog.exe");
  WriteProgram(drive + "/WINDOWS/winprog.exe");
  // A second local.exe in the Windows folder, so that finding the one in the working folder proves
  // the order of the search.
  WriteProgram(drive + "/WINDOWS/local.exe");
  EXPECT_EQ(ResolveProgram("c:\\TOOLS\\prog.EXE", ""), drive + "/Tools/Prog.exe");
  // A name with a full folder is not looked for elsewhere when the file is missing.
  EXPECT_EQ(ResolveProgram("C:\\Tools\\missing.exe", ""), "");
  EXPECT_EQ(ResolveProgram("sub\\tool", Scratch("work")), Scratch("work/sub/tool"));
  // A bare name: the working folder first, then the system folder and the Windows folder.
  EXPECT_EQ(ResolveProgram("local.exe", Scratch("work")), Scratch("work/local.exe"));
  EXPECT_EQ(ResolveProgram("SYSPROG.EXE", Scratch("work")),
            drive + "/WINDOWS/system32/sysprog.exe");
  EXPECT_EQ(ResolveProgram("winprog.exe", Scratch("work")), drive + "/WINDOWS/winprog.exe");
  // Never the host's PATH: host tools are not programs of the emulated machine.
  for (const char* hostTool : {"sh", "touch", "env", "sub\\sh"})
    EXPECT_EQ(ResolveProgram(hostTool, Scratch("work")), "") << hostTool;
  EXPECT_EQ(ResolveProgram("no-such-program-here", ""), "");
}

TEST_F(ProcessTest, WinExecStartsTheResolvedProgramWithTheSplitArguments) {
  RecordingLauncher& launcher = Record();
  // The help viewer takes the rest of its line whole: blanks in a row and a tab stay.
  EXPECT_GT(WinExec("hh.exe  mk:@MSITStore:C:\\My  Pro\tduct\\zentyp.chm::/main/contents.html",
                    SW_SHOWNORMAL),
            31u);
  ASSERT_EQ(launcher.starts.size(), 1u);
  EXPECT_EQ(launcher.starts[0],
            (Args{std::string(ZT_PRODUCT_DIR) + "/zthelp",
                  "mk:@MSITStore:C:\\My  Pro\tduct\\zentyp.chm::/main/contents.html"}));
  EXPECT_EQ(launcher.dirs[0], "");
  // Other programs get their words.
  EXPECT_GT(WinExec("ztshell.exe -i \"a  b.ztp\" c", SW_SHOWNORMAL), 31u);
  ASSERT_EQ(launcher.starts.size(), 2u);
  EXPECT_EQ(launcher.starts[1],
            (Args{std::string(ZT_PRODUCT_DIR) + "/ztshell", "-i", "a  b.ztp", "c"}));
  // Back to one entry, so that the count below shows that the refused lines did not reach the
  // launcher.
  launcher.starts.pop_back();

  EXPECT_EQ(WinExec("C:\\missing.exe a", SW_SHOW), uint32_t{ERROR_FILE_NOT_FOUND});
  EXPECT_EQ(GetLastError(), uint32_t{ERROR_FILE_NOT_FOUND});
  EXPECT_EQ(WinExec("", SW_SHOW), uint32_t{ERROR_FILE_NOT_FOUND});
  EXPECT_EQ(launcher.starts.size(), 1u);

  // The launcher's errno value has to arrive translated, both as the result and as the last error.
  launcher.result = EACCES;
  EXPECT_EQ(WinExec("hh.exe", SW_SHOW), uint32_t{ERROR_ACCESS_DENIED});
  EXPECT_EQ(GetLastError(), uint32_t{ERROR_ACCESS_DENIED});
}

TEST_F(ProcessTest, ControlPanelOpensOnlyTheInputLanguageSettings) {
  RecordingLauncher& launcher = Record();
  const std::string ztinput = std::string(ZT_PRODUCT_DIR) + "/ztinput";
  // The settings program stands in for certain applet lines only. An extra word, another applet or
  // a missing argument is refused before anything starts.
  struct Row {
    const char* line;
    bool starts;
  } rows[] = {
      {"rundll32.exe shell32.dll,Control_RunDLL input.dll", true},
      {"control.exe intl.cpl,@0,5", true},
      {"CONTROL.EXE keyboard.cpl,@0,1", true},
      {"control.exe", false},
      {"control.exe desk.cpl", false},
      {"control.exe intl.cpl,@0,5 extra", false},
      {"rundll32.exe shell32.dll,Control_RunDLL", false},
      {"rundll32.exe user32.dll,LockWorkStation", false},
  };
  for (const Row& row : rows) {
    // The rows share one launcher, so its list is emptied before each.
    launcher.starts.clear();
    uint32_t result = WinExec(row.line, SW_SHOWNORMAL);
    if (row.starts) {
      EXPECT_GT(result, 31u) << row.line;
      ASSERT_EQ(launcher.starts.size(), 1u) << row.line;
      EXPECT_EQ(launcher.starts[0][0], ztinput);
    } else {
      EXPECT_EQ(result, uint32_t{ERROR_FILE_NOT_FOUND}) << row.line;
      EXPECT_TRUE(launcher.starts.empty()) << row.line;
    }
  }
  launcher.starts.clear();
  // ShellExecute gets the program and its parameters apart, yet both calls have to meet the same
  // rule as the lines above.
  EXPECT_GT(ShellExecute(nullptr, "open", "control.exe", "keyboard.cpl,@0,1", "", SW_SHOW), 32);
  EXPECT_EQ(ShellExecute(nullptr, "open", "control.exe", "main.cpl", "", SW_SHOW), SE_ERR_FNF);
  EXPECT_EQ(launcher.starts.size(), 1u);
}

TEST_F(ProcessTest, ShellExecuteStartsProgramsAndHandsDocumentsToTheOpener) {
  RecordingLauncher& launcher = Record();
  std::string drive = platform_->Config().prefixDir + "/drive_c";
  WriteProgram(drive + "/Tools/prog.exe");
  test::WriteHostFile(drive + "/Docs/read me.txt", "text");

  EXPECT_GT(
      ShellExecute(nullptr, "open", "C:\\Tools\\prog.exe", "-s \"a b\" c", "C:\\Docs", SW_SHOW),
      32);
  // An empty verb opens the document like "open". The parameters are dropped, and the blank in the
  // name needs no quoting because the opener gets the path as one argument.
  EXPECT_GT(ShellExecute(0, "", "C:\\Docs\\read me.txt", "ignored", "", SW_SHOW), 32);
  ASSERT_EQ(launcher.starts.size(), 2u);
  EXPECT_EQ(launcher.starts[0], (Args{drive + "/Tools/prog.exe", "-s", "a b", "c"}));
  EXPECT_EQ(launcher.dirs[0], drive + "/Docs");
  EXPECT_EQ(launcher.starts[1], (Args{"xdg-open", drive + "/Docs/read me.txt"}));

  // The codes tell the reasons apart: an address or a verb with no handler, a missing file, and a
  // working folder that is missing although the program exists.
  struct Row {
    const char* verb;
    const char* file;
    const char* dir;
    intptr_t result;
  } failures[] = {
      {"open", "https://example.org/", "", SE_ERR_NOASSOC},  // addresses go through OpenURL
      {"open", "mailto:a@example.org", "", SE_ERR_NOASSOC},
      {"print", "C:\\Docs\\read me.txt", "", SE_ERR_NOASSOC},
      {"open", "C:\\Docs\\missing.txt", "", SE_ERR_FNF},
      {"open", "C:\\Tools\\prog.exe", "C:\\NoSuchFolder", SE_ERR_PNF},
  };
  for (const Row& row : failures)
    EXPECT_EQ(ShellExecute(nullptr, row.verb, row.file, "", row.dir, SW_SHOW), row.result)
        << row.file;
  EXPECT_EQ(launcher.starts.size(), 2u);
}

// Waits for a file that a started program writes last.
std::string WaitForFile(const std::string& hostPath) {
  // Polls for about five seconds, 500 times 10 ms. The scripts write to a temporary name and
  // rename it, so a file that exists is complete.
  for (int i = 0; i < 500; ++i) {
    if (access(hostPath.c_str(), F_OK) == 0) return test::ReadHostFile(hostPath);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Cannot equal an expected output, so a timeout shows up in the caller's comparison.
  return "<timed out>";
}

TEST_F(ProcessTest, RealStartPassesArgumentsUnchangedAndNoDescriptors) {
  // The recorder writes its arguments one a line, and whether descriptor 7 is open in it.
  std::string recorder = Scratch("bin/recorder");
  WriteProgram(recorder,
               "#!/bin/sh\n"
               "out=\"$1\"; shift\n"
               "{ printf '%s\\n' \"$@\"; if [ -e /proc/$$/fd/7 ]; then echo fd7-open; fi; }"
               " > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n");
  int leaked = open("/dev/null", O_RDONLY);  // deliberately without O_CLOEXEC
  ASSERT_GE(leaked, 0);
  // A fixed number the script can look for; the copy made by dup2 is not marked close-on-exec
  // either.
  ASSERT_EQ(dup2(leaked, 7), 7);

  std::string out = Scratch("out.txt");
  // This file would appear if a shell ran the touch hidden in the arguments.
  const std::string planted = Scratch("planted");
  uint32_t rc = WinExec("\"" + WindowsPath(recorder) + "\" " + out + " \"a;touch " + planted +
                            "\" \"$(id)\" \"b \\\"c\\\"\" `false`",
                        SW_SHOW);
  // Closed after WinExec has returned, so that the descriptors were open while the program was
  // started.
  close(7);
  close(leaked);
  ASSERT_GT(rc, 31u);
  // One line for each argument after the output name, unchanged except that \" has become a plain
  // quote. An inherited descriptor 7 would add the line fd7-open.
  EXPECT_EQ(WaitForFile(out), "a;touch " + planted + "\n$(id)\nb \"c\"\n`false`\n");
  // Checked after the wait, since before it the script might not have run yet.
  EXPECT_NE(access(planted.c_str(), F_OK), 0) << "a shell ran the command line";

  // In the folder asked for.
  std::string pwdOut = Scratch("pwd.txt");
  WriteProgram(Scratch("bin/pwd-recorder"),
               "#!/bin/sh\npwd > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n");
  // The folder goes in as a Windows name and pwd has to print its host path.
  ASSERT_GT(ShellExecute(nullptr, "open", WindowsPath(Scratch("bin/pwd-recorder")), pwdOut,
                         WindowsPath(Scratch("bin")), SW_SHOW),
            32);
  EXPECT_EQ(WaitForFile(pwdOut), Scratch("bin") + "\n");

  // A program that cannot be started is reported to the caller as an errno value.
  EXPECT_EQ(PlatformService<ProgramLauncher>().Start({Scratch("bin/nothing")}, ""), ENOENT);
}

}  // namespace
}  // namespace zt
