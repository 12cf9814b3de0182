// Runs the real ztreg on a temporary prefix.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/registry/registry.h"
#include "platform/rtl.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

// The tests run ztreg in forked children on a prefix of their own, then check its output or open
// the registry file directly through RegistryStore. Start redirects the child's output into two
// scratch files named by a tag, and Finish, given the same tag, waits and reads them back into a
// Result. Run joins the two for the ordinary case, while the race test calls them separately to
// have two imports alive at once. The raw wait status is kept, so a test can tell a normal exit
// from a death by signal.
struct Result {
  int status = -1;  // wait status
  std::string out;
  std::string err;
};

class Ztreg : public ::testing::Test {
 protected:
  std::string Prefix() const { return machine_.Root() + "/ztreg-prefix"; }
  std::string RegistryFile() const { return Prefix() + "/registry.db"; }

  pid_t Start(const std::vector<std::string>& args, const std::string& tag,
              const std::string& extraEnv = "") {
    // Both paths are worked out before the fork, and Finish builds the same names again from the
    // tag.
    std::string out = machine_.Scratch(tag + ".out"), err = machine_.Scratch(tag + ".err");
    pid_t pid = fork();
    if (pid == 0) {
      // O_TRUNC matters because Run uses the same tag each time: without it the end of a longer
      // earlier output would remain.
      int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(o, 1);
      dup2(e, 2);
      // These changes happen in the child only, so the environment of the test process stays as it
      // was.
      setenv("ZENTYP_PREFIX", Prefix().c_str(), 1);
      unsetenv("ZENTYP_RIGHTS");
      unsetenv("ZENTYP_WINVER");
      // putenv keeps the pointer and makes no copy. The string belongs to the caller's argument,
      // which stays alive in the child until execv replaces it.
      if (!extraEnv.empty()) putenv(const_cast<char*>(extraEnv.c_str()));
      std::string program = std::string(ZT_PRODUCT_DIR) + "/ztreg";
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      // Reached only if execv fails. _exit skips the exit handlers and the buffered output that
      // the child inherited from the test process.
      _exit(127);
    }
    return pid;
  }

  Result Finish(pid_t pid, const std::string& tag) {
    Result r;
    // The wait comes before the reading, so the files are complete when they are read.
    waitpid(pid, &r.status, 0);
    r.out = test::ReadHostFile(machine_.Scratch(tag + ".out"));
    r.err = test::ReadHostFile(machine_.Scratch(tag + ".err"));
    return r;
  }

  Result Run(const std::vector<std::string>& args, const std::string& extraEnv = "") {
    return Finish(Start(args, "run", extraEnv), "run");
  }

  std::string WriteFile(const std::string& name, const std::string& text) {
    std::string path = machine_.Scratch(name);
    test::WriteHostFile(path, text);
    return path;
  }

  // Builds registry text with `count` distinct values under one key. For the stem "v", number 10
  // gives the line "v10"=dword:0000000a.
  static std::string ManyValues(const std::string& key, const std::string& stem, int count) {
    std::string text = "REGEDIT4\n\n[" + key + "]\n";
    for (int i = 0; i < count; ++i)
      text += "\"" + stem + std::to_string(i) + "\"=dword:" + LowerCase(IntToHex(i, 8)) + "\n";
    return text;
  }

  static bool ExitedWith(const Result& r, int code) {
    return WIFEXITED(r.status) && WEXITSTATUS(r.status) == code;
  }

  test::ScopedPlatform machine_;
};

TEST_F(Ztreg, ImportsAndExports) {
  std::string file = WriteFile("in.reg",
                               "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Quenderwick]\n"
                               "\"hotkeys are toggles\"=dword:00000001\n");
  Result r = Run({"import", file});
  ASSERT_TRUE(ExitedWith(r, 0)) << r.err;
  // The key is asked for in another case than it was imported in, and the output must show it as
  // it was first written.
  r = Run({"export", "hkcu\\software\\QUENDERWICK"});
  ASSERT_TRUE(ExitedWith(r, 0)) << r.err;
  EXPECT_EQ(r.out,
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Quenderwick]\n"
            "\"hotkeys are toggles\"=dword:00000001\n\n");
  r = Run({"export"});
  EXPECT_NE(r.out.find("\"ProgramFilesDir\"=\"C:\\\\Program Files\"\n"), std::string::npos);

  // Bad input names its line and changes nothing.
  std::string bad = WriteFile("bad.reg",
                              "REGEDIT4\n[HKCU\\Software\\Quenderwick]\n\"x\"=\"1\"\n"
                              "\"y\"=hex:0g\n");
  r = Run({"import", bad});
  EXPECT_TRUE(ExitedWith(r, 1));
  EXPECT_NE(r.err.find("line 4: "), std::string::npos) << r.err;
  Result after = Run({"export", "HKCU\\Software\\Quenderwick"});
  EXPECT_EQ(after.out.find("\"x\""), std::string::npos);

  EXPECT_TRUE(ExitedWith(Run({"export", "HKEY_USERS"}), 1));
  // An unknown command ends with 2, while a known one that fails ends with 1.
  EXPECT_TRUE(ExitedWith(Run({"frobnicate"}), 2));
}

TEST_F(Ztreg, AKilledImportLeavesNoneOfItself) {
  std::string file =
      WriteFile("big.reg", ManyValues("HKEY_CURRENT_USER\\Software\\Big", "v", 2000));
  ASSERT_TRUE(ExitedWith(Run({"export"}), 0));  // the store exists before the import
  // The import is told to kill itself at 1000, well short of the 2000 values in the file, so work
  // is under way when it dies.
  Result r = Run({"import", file}, "ZTREG_TEST_KILL_AFTER=1000");
  ASSERT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGKILL) << r.status << r.err;

  {
    RegistryStore store(RegistryFile());
    EXPECT_FALSE(store.FindPath(store.HiveKey(HKEY_CURRENT_USER), {"Software", "Big"}));
    // The first export had already made this key, so finding it shows that the broken import left
    // the earlier contents alone.
    EXPECT_TRUE(store.FindPath(store.HiveKey(HKEY_LOCAL_MACHINE), {"Software", "Classes"}));
  }
  // The store opened above was closed at the end of its block, before this import starts. The same
  // file must now go in completely.
  ASSERT_TRUE(ExitedWith(Run({"import", file}), 0));
  RegistryStore store(RegistryFile());
  auto key = store.FindPath(store.HiveKey(HKEY_CURRENT_USER), {"Software", "Big"});
  ASSERT_TRUE(key);
  EXPECT_EQ(store.ValueNames(*key).size(), 2000u);
}

TEST_F(Ztreg, TwoImportsAtOnceBothLand) {
  std::string a = WriteFile("a.reg", ManyValues("HKCU\\Software\\Race", "a", 500));
  std::string b = WriteFile("b.reg", ManyValues("HKCU\\Software\\Race", "b", 500));
  // Both start on a prefix that does not exist yet, so they also race to make the store.
  pid_t first = Start({"import", a}, "a");
  // Start does not wait, so the first import may still be running here. The separate tags keep the
  // outputs of the two apart.
  pid_t second = Start({"import", b}, "b");
  Result ra = Finish(first, "a"), rb = Finish(second, "b");
  EXPECT_TRUE(ExitedWith(ra, 0)) << ra.err;
  EXPECT_TRUE(ExitedWith(rb, 0)) << rb.err;
  RegistryStore store(RegistryFile());
  auto key = store.FindPath(store.HiveKey(HKEY_CURRENT_USER), {"Software", "Race"});
  ASSERT_TRUE(key);
  // The stems differ, so the 500 values of one file cannot replace those of the other, and any
  // lost write makes the count fall below 1000.
  EXPECT_EQ(store.ValueNames(*key).size(), 1000u);
}

}  // namespace
}  // namespace zt
