// The keyboard model over the registry: TRegKeyboardList.Load then RemoveStaleAndSave with 200
// and 1,000 installed keyboards (half for all users, half for the user), each seen by the
// user before, beside two floors that read the same keyboard files and issue the same
// registry reads and writes straight through sqlite3 on the same file: one statement at a
// time, and grouped in one read and one write transaction (the cheapest correct way, which
// the model is held to: within 2 times).

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/reg_keyboards.h"
#include "platform/paths.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"
#include "tests/bench/direct_registry.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/ztx_writer.h"

namespace zt {
namespace {

const std::string kProduct = "\\Software\\Quenderwick\\Zentyp\\6.0\\";
const std::vector<std::string> kProductPath = {"Software", "Quenderwick", "Zentyp", "6.0"};

std::string KeyboardName(bool allUsers, int i) {
  return (allUsers ? "Common" : "Mine") + IntToStr(1000 + i);
}

std::string KeyboardFile(bool allUsers, int i) {
  return "C:\\Keyboards\\" + KeyboardName(allUsers, i) + "\\" + KeyboardName(allUsers, i) + ".ztx";
}

struct Machine {
  test::ScopedPlatform platform;
  std::string file;
  explicit Machine(int perRoot) {
    file = platform.Scratch("registry.db");
    platform->MutableConfig().registryFile = file;
    for (bool allUsers : {true, false}) {
      for (int i = 0; i < perRoot; ++i) {
        std::string name = KeyboardName(allUsers, i);
        test::WriteHostFile(HostPath(KeyboardFile(allUsers, i)),
                            test::ZtxWriter()
                                .LanguageID(0x0407)
                                .HotKey(0x20041)
                                .Texts(name + " keyboard", "(c)", "Hello")
                                .Build());
        TRegistry reg;
        reg.SetRootKey(allUsers ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
        if (!reg.OpenKey(kProduct + "Installed Keyboards\\" + name, true))
          throw std::runtime_error("cannot install");
        reg.WriteString("zentyp file", KeyboardFile(allUsers, i));
        reg.WriteString("zentyp keyboard id", "00000000");
        reg.WriteString("default language id", "00000407");
        reg.WriteString("zentyp default hotkey", "131137");
        reg.SetRootKey(HKEY_CURRENT_USER);
        if (!reg.OpenKey(kProduct + "Active Keyboards\\" + name, true))
          throw std::runtime_error("cannot activate");
        reg.WriteString("zentyp id", "00000000");
        reg.WriteString("zentyp active hotkey", "0");
      }
    }
  }
};

void BM_Keyboards_LoadRemoveStaleAndSave(benchmark::State& state) {
  const int perRoot = static_cast<int>(state.range(0));
  Machine machine(perRoot);
  for (auto _ : state) {
    TRegKeyboardList list;
    list.Load();
    list.RemoveStaleAndSave();
    if (list.Count() != 2 * perRoot || list.Items(0).KeyboardName.empty())
      state.SkipWithError("keyboards not read");
  }
}
BENCHMARK(BM_Keyboards_LoadRemoveStaleAndSave)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

std::vector<std::string> Path(const std::string& subKey, const std::string& name = "") {
  std::vector<std::string> path = kProductPath;
  path.push_back(subKey);
  if (!name.empty()) path.push_back(name);
  return path;
}

std::string ReadFile(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The same work as the model: per keyboard the installed key (four values and the test for a
// visual keyboard), the active key (two tests and two reads), the file; then the active
// subkeys listed twice, each active key written, and the numbered values rewritten. With
// `grouped`, the reads go in one read transaction and the writes in one write transaction.
void DirectLoadRemoveStaleAndSave(benchmark::State& state, bool grouped) {
  Machine machine(static_cast<int>(state.range(0)));
  bench::DirectRegistry direct(machine.file);
  using bench::kMachineHive, bench::kUserHive;
  for (auto _ : state) {
    if (grouped) direct.Begin(false);
    std::vector<std::string> names;
    size_t bytes = 0;
    for (int64_t hive : {kMachineHive, kUserHive}) {
      for (const std::string& name :
           direct.SubKeys(direct.OpenPath(hive, Path("Installed Keyboards")))) {
        int64_t key = direct.OpenPath(hive, Path("Installed Keyboards", name));
        benchmark::DoNotOptimize(direct.Read(key, "zentyp default hotkey"));
        std::string file = direct.Read(key, "zentyp file");
        benchmark::DoNotOptimize(direct.Read(key, "zentyp keyboard id"));
        benchmark::DoNotOptimize(direct.Read(key, "default language id"));
        benchmark::DoNotOptimize(direct.Read(key, "package name"));
        benchmark::DoNotOptimize(direct.Exists(key, "visual keyboard"));
        int64_t active = direct.OpenPath(kUserHive, Path("Active Keyboards", name));
        if (direct.Exists(active, "zentyp id"))
          benchmark::DoNotOptimize(direct.Read(active, "zentyp id"));
        if (direct.Exists(active, "zentyp active hotkey"))
          benchmark::DoNotOptimize(direct.Read(active, "zentyp active hotkey"));
        bytes += ReadFile(HostPath(file)).size();
        names.push_back(name);
      }
    }
    int64_t activeKeyboards = direct.OpenPath(kUserHive, Path("Active Keyboards"));
    benchmark::DoNotOptimize(direct.SubKeys(activeKeyboards));
    if (grouped) {
      direct.Commit();
      direct.Begin(true);
    }
    benchmark::DoNotOptimize(direct.SubKeys(activeKeyboards));
    for (size_t i = 0; i < names.size(); ++i) {
      int64_t active = direct.OpenPath(kUserHive, Path("Active Keyboards", names[i]));
      direct.Write(active, "zentyp id", IntToHex(static_cast<int64_t>(i), 8));
      direct.Write(active, "zentyp active hotkey", "0");
    }
    for (const std::string& value : direct.Values(activeKeyboards))
      direct.Delete(activeKeyboards, value);
    for (size_t i = 0; i < names.size(); ++i)
      direct.Write(activeKeyboards, IntToStr(static_cast<int64_t>(i)), names[i]);
    if (grouped) direct.Commit();
    if (bytes == 0) state.SkipWithError("files not read");
  }
}

void BM_Direct_LoadRemoveStaleAndSave(benchmark::State& state) {
  DirectLoadRemoveStaleAndSave(state, false);
}
BENCHMARK(BM_Direct_LoadRemoveStaleAndSave)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_DirectOneTransaction_LoadRemoveStaleAndSave(benchmark::State& state) {
  DirectLoadRemoveStaleAndSave(state, true);
}
BENCHMARK(BM_DirectOneTransaction_LoadRemoveStaleAndSave)
    ->Arg(100)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zt
