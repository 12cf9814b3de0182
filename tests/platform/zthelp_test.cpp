// Runs the built help viewer on the built help file, as the program starts it.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/process.h"
#include "tests/support/scoped_platform.h"

extern char** environ;

namespace zt {
namespace {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the viewer without a display, its output in files.
RunResult RunViewer(const std::vector<std::string>& args, const test::ScopedPlatform& platform) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string var = *e;
    if (var.rfind("DISPLAY=", 0) == 0 || var.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
        var.rfind("ZENTYP_PREFIX=", 0) == 0)
      continue;
    env.push_back(var);
  }
  env.push_back("ZENTYP_PREFIX=" + platform.Root() + "/prefix");
  std::vector<std::string> argv{std::string(ZT_PRODUCT_DIR) + "/zthelp"};
  argv.insert(argv.end(), args.begin(), args.end());

  std::string outPath = platform.Scratch("viewer.out");
  std::string errPath = platform.Scratch("viewer.err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<char*> cargv, cenv;
  for (auto& a : argv)
    cargv.push_back(a.data());
  cargv.push_back(nullptr);
  for (auto& e : env)
    cenv.push_back(e.data());
  cenv.push_back(nullptr);
  pid_t pid;
  RunResult result;
  int rc = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    result.err = std::strerror(rc);
    return result;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = test::ReadHostFile(outPath);
  result.err = test::ReadHostFile(errPath);
  return result;
}

// Whether a line of the text starts with the switch as a word of its own ("-u" is not
// found in "-up").
bool StartsALine(const std::string& text, const std::string& sw) {
  for (size_t at = text.find("\n" + sw); at != std::string::npos;
       at = text.find("\n" + sw, at + 1)) {
    size_t next = at + 1 + sw.size();
    if (next == text.size() || !std::isalnum(static_cast<unsigned char>(text[next]))) return true;
  }
  return false;
}

class ZtHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder with a blank, as "C:\Program Files\..." is: the caller does not quote it.
    folder_ = platform_.Scratch("Quenderwick Zentyp");
    test::WriteHostFile(folder_ + "/zentyp.chm",
                        test::ReadHostFile(std::string(ZT_PRODUCT_DIR) + "/zentyp.chm"));
    ASSERT_FALSE(test::ReadHostFile(folder_ + "/zentyp.chm").empty());
  }
  // The address split at blanks, as WinExec splits "hh.exe mk:@MSITStore:<folder>...".
  std::vector<std::string> SplitAddress(const std::string& page) {
    std::string address = "mk:@MSITStore:" + WindowsPath(folder_) + "\\zentyp.chm::" + page;
    std::vector<std::string> words;
    size_t start = 0;
    for (size_t blank; (blank = address.find(' ', start)) != std::string::npos; start = blank + 1)
      words.push_back(address.substr(start, blank - start));
    words.push_back(address.substr(start));
    return words;
  }
  test::ScopedPlatform platform_;
  std::string folder_;
};

TEST_F(ZtHelpTest, PrintsTheUsagePageFromAFolderWithABlank) {
  std::vector<std::string> args = SplitAddress("/context/zentyp_usage.html");
  ASSERT_GT(args.size(), 1u);
  RunResult r = RunViewer(args, platform_);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Zentyp Configuration command line"), std::string::npos) << r.out;
  for (const char* sw : {"-i", "-v", "-u", "-up", "-a", "-ra", "-rr", "-pri", "-pru", "-psi", "-h",
                         "-?", "-m", "-zvk", "-s", "-nsm", "-q", "-ur"})
    EXPECT_TRUE(StartsALine(r.out, sw)) << sw;
  EXPECT_EQ(r.out.find('<'), std::string::npos) << "markup left in the text";
}

// As the program opens a page: WinExec with the folder unquoted, a folder holding two blanks
// in a row and a tab. Without a display WinExec waits for the page to be printed.
TEST_F(ZtHelpTest, WinExecHandsTheViewerTheAddressAsWritten) {
  std::string folder = platform_.Scratch("My  Pro\tduct");
  test::WriteHostFile(folder + "/zentyp.chm", test::ReadHostFile(folder_ + "/zentyp.chm"));
  std::string outPath = platform_.Scratch("winexec.out");
  fflush(stdout);
  int saved = dup(1);
  int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(out, 0);
  dup2(out, 1);
  close(out);
  uint32_t started = WinExec(
      "hh.exe mk:@MSITStore:" + WindowsPath(folder) + "\\zentyp.chm::/context/zentyp_usage.html",
      SW_SHOWNORMAL);
  dup2(saved, 1);
  close(saved);
  EXPECT_GT(started, 31u);
  std::string text = test::ReadHostFile(outPath);
  EXPECT_NE(text.find("Zentyp Configuration command line"), std::string::npos) << text;
  // A table row is one line: the switch, then what it does.
  size_t row = text.find("\n-a ");
  ASSERT_NE(row, std::string::npos) << text;
  EXPECT_NE(text.substr(row, text.find('\n', row + 1) - row).find("Shows the About box."),
            std::string::npos)
      << text;
}

TEST_F(ZtHelpTest, PrintsTheContentsPage) {
  RunResult r = RunViewer(SplitAddress("/main/contents.html"), platform_);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Quenderwick Zentyp Help"), std::string::npos) << r.out;
}

TEST_F(ZtHelpTest, FailsClearlyOnAMissingPageFileOrBadAddress) {
  struct Row {
    std::vector<std::string> args;
    const char* says;
  } rows[] = {
      {SplitAddress("/context/nothing.html"), "no page"},
      {{"mk:@MSITStore:Z:\\nonexistent\\zentyp.chm::/main/contents.html"}, "cannot be opened"},
      {{"zentyp.chm"}, "not a help address"},
      {{}, "usage: zthelp ADDRESS"},
  };
  for (const Row& row : rows) {
    RunResult r = RunViewer(row.args, platform_);
    EXPECT_EQ(r.exitCode, row.args.empty() ? 2 : 1) << row.says;
    EXPECT_NE(r.err.find(row.says), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

}  // namespace
}  // namespace zt
