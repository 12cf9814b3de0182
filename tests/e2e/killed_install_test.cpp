// A package install killed while it installs its keyboards, then uninstalled and installed
// again by the real program: what is left must be what the same commands leave after an
// install that ran to its end.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <string>

#include "tests/support/package_archive_writer.h"
#include "tests/support/prefix_state.h"
#include "tests/support/run_program.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/ztx_writer.h"

namespace zt {
namespace {

namespace fs = std::filesystem;

constexpr int kKeyboards = 200;
const char* const kInstalledKeyboards[] = {"SOFTWARE", "QUENDERWICK", "ZENTYP", "6.0",
                                           "INSTALLED KEYBOARDS"};

// The id of the n-th layout the product numbers.
std::string LayoutId(int n) {
  char id[16];
  std::snprintf(id, sizeof id, "%04X05FE", n);
  return id;
}

// Counts the keyboards recorded under HKEY_LOCAL_MACHINE, reading the store's file as another
// program would while ztshell writes it (the tables of docs/registry.md).
class KeyboardRecords {
 public:
  explicit KeyboardRecords(const std::string& prefix) {
    sqlite3_open_v2((prefix + "/registry.db").c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_busy_timeout(db_, 1000);
    sqlite3_prepare_v2(db_, "SELECT id FROM reg_keys WHERE parent = ? AND fold = ?", -1, &find_,
                       nullptr);
    sqlite3_prepare_v2(db_, "SELECT count(*) FROM reg_keys WHERE parent = ?", -1, &children_,
                       nullptr);
  }
  ~KeyboardRecords() {
    sqlite3_finalize(find_);
    sqlite3_finalize(children_);
    sqlite3_close(db_);
  }
  KeyboardRecords(const KeyboardRecords&) = delete;
  KeyboardRecords& operator=(const KeyboardRecords&) = delete;

  int Count() {
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_int64 key = 1;  // HKEY_LOCAL_MACHINE
    for (const char* name : kInstalledKeyboards) {
      sqlite3_reset(find_);
      sqlite3_bind_int64(find_, 1, key);
      sqlite3_bind_text(find_, 2, name, -1, SQLITE_STATIC);
      key = sqlite3_step(find_) == SQLITE_ROW ? sqlite3_column_int64(find_, 0) : 0;
    }
    int count = 0;
    sqlite3_reset(children_);
    sqlite3_bind_int64(children_, 1, key);
    if (key != 0 && sqlite3_step(children_) == SQLITE_ROW) count = sqlite3_column_int(children_, 0);
    sqlite3_reset(find_);
    sqlite3_reset(children_);
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    return count;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* find_ = nullptr;
  sqlite3_stmt* children_ = nullptr;
};

class KilledInstallTest : public testing::Test {
 protected:
  KilledInstallTest() : base_(machine_.Root() + "/base"), package_(machine_.Scratch("Many.ztp")) {
    EXPECT_EQ(Run(base_, {"-ra"}), "");
    test::PackageArchiveWriter p;
    p.inf.Info("name", "Many keyboards", "").StartMenu("Many", true, true);
    const uint32_t languages[] = {0x0408, 0x0409, 0x040C};
    for (int i = 1; i <= kKeyboards; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "K%03d", i);
      p.Add(std::string(name) + ".ztx", test::ZtxWriter()
                                            .Texts(std::string("Keyboard ") + name, "(c)", "")
                                            .LanguageID(languages[i % 3])
                                            .Build());
    }
    p.WriteTo(package_);
  }

  // A copy of a prefix, under a new name.
  std::string CopyPrefix(const std::string& from, const std::string& name) {
    const std::string prefix = machine_.Root() + "/" + name;
    fs::copy(from, prefix, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    return prefix;
  }
  std::map<std::string, std::string> Environment(const std::string& prefix) {
    return {{"ZENTYP_PREFIX", prefix}, {"XDG_RUNTIME_DIR", machine_.Root() + "/run"},
            {"DISPLAY", ""},           {"WAYLAND_DISPLAY", ""},
            {"ZENTYP_WINVER", ""},     {"ZENTYP_RIGHTS", ""}};
  }
  // Runs ztshell with `args` on the prefix: '' when it ended with 0, else what went wrong.
  std::string Run(const std::string& prefix, std::vector<std::string> args) {
    args.insert(args.begin(), test::ProductBinary("ztshell"));
    const auto result = test::RunProgram(args, Environment(prefix), 120);
    if (result.exitCode == 0) return "";
    return args[1] + " ended with " + std::to_string(result.exitCode) + ": " + result.err + "\n";
  }

  // A copy of `from` on which ztshell with `args` was killed as soon as `reached` held for
  // the number of keyboards recorded; `killedAt` is that number when it died. A busy machine
  // can let the run get to its last count, `last`, before the kill lands: then it is tried
  // again on another copy.
  std::string Killed(const std::string& from, const std::string& name,
                     std::vector<std::string> args, const std::function<bool(int)>& reached,
                     int last, int& killedAt) {
    args.insert(args.begin(), test::ProductBinary("ztshell"));
    std::string prefix;
    for (int attempt = 1; attempt <= 3; ++attempt) {
      prefix = CopyPrefix(from, name + "." + std::to_string(attempt));
      test::StartedPrograms programs;
      const pid_t run = programs.Start(args, Environment(prefix), prefix + ".log");
      KeyboardRecords recorded(prefix);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      // No pause between the reads: the kill lands as close after the change as it can. A
      // run that ends by itself is waited for here and so not killed.
      while (!reached(recorded.Count()) && programs.Wait(run, 0) == -1 &&
             std::chrono::steady_clock::now() < deadline) {
      }
      const bool killed = programs.Kill(run);
      killedAt = recorded.Count();
      if (killed && killedAt != last) break;
    }
    return prefix;
  }

  test::ScopedPlatform machine_;
  std::string base_;  // every run starts from a copy of it
  std::string package_;
};

// What the runs after a kill (or the reference runs) left.
struct Outcome {
  int killedAt = 0;
  std::string errors;
  test::PrefixState uninstalled, reinstalled;
};

TEST_F(KilledInstallTest, AnInstallKilledAmongItsKeyboardsIsUninstalledAndReinstalledWhole) {
  // The package was installed and removed once before: what its complete install leaves by
  // design after the uninstall (the user's language ties, the loaded layouts, the per-user
  // key that turns the Start Menu subfolder off) is there before every run, so that "-up"
  // must come back to exactly this.
  ASSERT_EQ(Run(base_, {"-i", package_, "-s"}), "");
  ASSERT_EQ(Run(base_, {"-up", "Many", "-s"}), "");
  const test::PrefixState before = test::ReadPrefixState(base_);

  // The clean install and the killed ones run side by side, each on a copy of its own.
  auto clean = std::async(std::launch::async, [&] {
    const std::string prefix = CopyPrefix(base_, "clean");
    Outcome outcome;
    outcome.errors = Run(prefix, {"-i", package_, "-s"});
    outcome.reinstalled = test::ReadPrefixState(prefix);
    return outcome;
  });
  std::map<int, std::future<Outcome>> killed;
  for (const int records : {1, kKeyboards / 2, kKeyboards - 1}) {
    killed[records] = std::async(std::launch::async, [&, records] {
      Outcome outcome;
      const std::string prefix = Killed(
          base_, "killed" + std::to_string(records), {"-i", package_, "-s"},
          [records](int n) { return n >= records; }, kKeyboards, outcome.killedAt);
      outcome.errors = Run(prefix, {"-up", "Many", "-s"});
      outcome.uninstalled = test::ReadPrefixState(prefix);
      outcome.errors += Run(prefix, {"-i", package_, "-s"});
      outcome.reinstalled = test::ReadPrefixState(prefix);
      return outcome;
    });
  }

  const Outcome reference = clean.get();
  EXPECT_EQ(reference.errors, "");
  const test::PrefixState& installed = reference.reinstalled;
  // The layouts are numbered from 1 on, one for each keyboard: the reinstalls must number
  // them alike.
  EXPECT_NE(installed.registry.find("\"zentyp keyboard id\"=\"" + LayoutId(kKeyboards) + "\""),
            std::string::npos);
  EXPECT_EQ(installed.registry.find("keyboard layouts\\\\" + LayoutId(kKeyboards + 1) + "]"),
            std::string::npos);
  for (auto& [records, future] : killed) {
    SCOPED_TRACE(records);
    const Outcome outcome = future.get();
    EXPECT_GE(outcome.killedAt, records);
    EXPECT_LT(outcome.killedAt, kKeyboards) << "not killed while it installed its keyboards";
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(test::Differences(before, outcome.uninstalled), "");
    EXPECT_EQ(test::Differences(installed, outcome.reinstalled), "");
  }
}

TEST_F(KilledInstallTest, AnUninstallKilledAmongTheKeyboardsIsFinishedByTheNextOne) {
  ASSERT_EQ(Run(base_, {"-i", package_, "-s"}), "");
  auto complete = std::async(std::launch::async, [&] {
    const std::string prefix = CopyPrefix(base_, "complete");
    Outcome outcome;
    outcome.errors = Run(prefix, {"-up", "Many", "-s"});
    outcome.uninstalled = test::ReadPrefixState(prefix);
    return outcome;
  });
  Outcome outcome;
  const std::string prefix = Killed(
      base_, "killed", {"-up", "Many", "-s"}, [](int n) { return n <= kKeyboards / 2; }, 0,
      outcome.killedAt);
  EXPECT_LE(outcome.killedAt, kKeyboards / 2);
  EXPECT_GT(outcome.killedAt, 0) << "not killed while it uninstalled its keyboards";
  EXPECT_EQ(Run(prefix, {"-up", "Many", "-s"}), "");
  const Outcome reference = complete.get();
  EXPECT_EQ(reference.errors, "");
  EXPECT_EQ(test::Differences(reference.uninstalled, test::ReadPrefixState(prefix)), "");
}

}  // namespace
}  // namespace zt
