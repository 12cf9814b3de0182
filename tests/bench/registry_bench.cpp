// The cost of TRegistry over the SQL it issues: each registry benchmark has a twin that runs
// the same statements in the same transactions straight through sqlite3 on the same file.

#include <benchmark/benchmark.h>

#include <stdexcept>

#include "platform/registry/registry.h"
#include "tests/bench/bench_machine.h"
#include "tests/bench/direct_registry.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

// Times opening, reading and closing one key, and writing 1,000 values, once through TRegistry and
// once through DirectRegistry. Each benchmark builds its own Machine, whose constructor creates
// the key and value that the loops then open, so both twins start from the same contents. The
// direct twin opens its DirectRegistry before the loop, while the other makes a new TRegistry in
// each iteration. kPath and kPathText name the same key, as components and as a backslash path,
// and have to change together.
const std::vector<std::string> kPath = {"Software", "Quenderwick", "Zentyp", "6.0"};
const char kPathText[] = "Software\\Quenderwick\\Zentyp\\6.0";

// A machine whose registry is a file, holding the product key with "root path".
struct Machine : bench::RegistryMachine {
  Machine() {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(kPathText, true)) throw std::runtime_error("cannot make the key");
    reg.WriteString("root path", "C:\\Program Files\\Zentyp\\");
  }
};

// Called before the timed loops, so building "value 0" to "value 999" is not counted.
std::vector<std::string> ValueNames() {
  std::vector<std::string> names;
  for (int i = 0; i < 1000; ++i)
    names.push_back("value " + std::to_string(i));
  return names;
}

void BM_Registry_OpenReadClose(benchmark::State& state) {
  Machine machine;
  for (auto _ : state) {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKeyReadOnly(kPathText)) state.SkipWithError("no key");
    benchmark::DoNotOptimize(reg.ReadString("root path"));
    reg.CloseKey();
  }
}
BENCHMARK(BM_Registry_OpenReadClose);

void BM_Direct_OpenReadClose(benchmark::State& state) {
  Machine machine;
  bench::DirectRegistry direct(machine.file);
  for (auto _ : state) {
    int64_t key = direct.OpenPath(bench::kMachineHive, kPath);
    benchmark::DoNotOptimize(direct.Read(key, "root path"));
  }
}
BENCHMARK(BM_Direct_OpenReadClose);

void BM_Registry_Write1000(benchmark::State& state) {
  Machine machine;
  std::vector<std::string> names = ValueNames();
  // The machine outlives the iterations: the first one adds the 1,000 values and later ones write
  // the same names again.
  for (auto _ : state) {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(kPathText, true)) state.SkipWithError("no key");
    for (const std::string& name : names)
      reg.WriteString(name, "C:\\Program Files\\Zentyp\\Keyboards\\greek.ztx");
    reg.CloseKey();
  }
}
BENCHMARK(BM_Registry_Write1000)->Unit(benchmark::kMillisecond);

void BM_Direct_Write1000(benchmark::State& state) {
  Machine machine;
  bench::DirectRegistry direct(machine.file);
  std::vector<std::string> names = ValueNames();
  for (auto _ : state) {
    int64_t key = direct.OpenPath(bench::kMachineHive, kPath);
    for (const std::string& name : names)
      direct.Write(key, name, "C:\\Program Files\\Zentyp\\Keyboards\\greek.ztx");
  }
}
BENCHMARK(BM_Direct_Write1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zt
