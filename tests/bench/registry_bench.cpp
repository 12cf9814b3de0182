// The cost of TRegistry over its floor: each registry benchmark has a twin that reaches the
// same state straight through sqlite3 on the same file (tests/bench/direct_registry.h). 1,000
// writes go alone (a transaction each, as TRegistry's calls outside a group) and in one
// TRegistryGroup, against one raw transaction.

#include <benchmark/benchmark.h>

#include <optional>
#include <stdexcept>

#include "platform/registry/registry.h"
#include "tests/bench/bench_machine.h"
#include "tests/bench/direct_registry.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

// The same key twice, as components for DirectRegistry and as one backslash-joined string for
// TRegistry. The two must stay in step: if they name different keys, the twins no longer do the
// same work.
const std::vector<std::string> kPath = {"Software", "Quenderwick", "Zentyp", "6.0"};
const char kPathText[] = "Software\\Quenderwick\\Zentyp\\6.0";

// A machine whose registry is a file, holding the product key with "root path".
struct Machine : bench::RegistryMachine {
  // Makes the key before any timing, because the direct twins only look it up with FindPath and
  // never create it.
  Machine() {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(kPathText, true)) throw std::runtime_error("cannot make the key");
    reg.WriteString("root path", "C:\\Program Files\\Zentyp\\");
  }
};

// "value 0" to "value 999": all distinct, so one pass leaves 1,000 separate values beside "root
// path". Later passes write the same names again, so the key does not grow with the iteration
// count.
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
    // Keeps the compiler from dropping a result that nothing else uses.
    benchmark::DoNotOptimize(reg.ReadString("root path"));
    reg.CloseKey();
  }
}
BENCHMARK(BM_Registry_OpenReadClose);

void BM_Direct_OpenReadClose(benchmark::State& state) {
  Machine machine;
  // Opened once, outside the loop, while the path is looked up again in each iteration.
  bench::DirectRegistry direct(machine.file);
  for (auto _ : state) {
    benchmark::DoNotOptimize(direct.Values(direct.FindPath(bench::kMachineHive, kPath)));
  }
}
BENCHMARK(BM_Direct_OpenReadClose);

const char kData[] = "C:\\Program Files\\Zentyp\\Keyboards\\greek.ztx";

void Write1000(const std::vector<std::string>& names, bool grouped) {
  // Declared before reg, so it is destroyed after it: the key is closed first, then the group ends
  // as the function returns, which is still inside the caller's timed iteration. Left empty when
  // not grouped.
  std::optional<TRegistryGroup> group;
  if (grouped) group.emplace(true);
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKey(kPathText, true)) throw std::runtime_error("no key");
  for (const std::string& name : names)
    reg.WriteString(name, kData);
  reg.CloseKey();
}

void DirectWrite1000(bench::DirectRegistry& direct, const std::vector<std::string>& names,
                     bool oneTransaction) {
  // Begun before the lookup, so that finding the key and all the writes share the transaction.
  if (oneTransaction) direct.Begin(true);
  int64_t key = direct.FindPath(bench::kMachineHive, kPath);
  for (const std::string& name : names)
    direct.Write(key, name, kData);
  if (oneTransaction) direct.Commit();
}

void BM_Registry_Write1000(benchmark::State& state) {
  Machine machine;
  std::vector<std::string> names = ValueNames();
  for (auto _ : state)
    Write1000(names, false);
}
BENCHMARK(BM_Registry_Write1000)->Unit(benchmark::kMillisecond);

void BM_Direct_Write1000(benchmark::State& state) {
  Machine machine;
  bench::DirectRegistry direct(machine.file);
  std::vector<std::string> names = ValueNames();
  for (auto _ : state)
    DirectWrite1000(direct, names, false);
}
BENCHMARK(BM_Direct_Write1000)->Unit(benchmark::kMillisecond);

void BM_Registry_Write1000InAGroup(benchmark::State& state) {
  Machine machine;
  std::vector<std::string> names = ValueNames();
  for (auto _ : state)
    Write1000(names, true);
}
BENCHMARK(BM_Registry_Write1000InAGroup)->Unit(benchmark::kMillisecond);

void BM_Direct_Write1000InOneTransaction(benchmark::State& state) {
  std::vector<std::string> names = ValueNames();
  // Runs before the timing, and a mismatch returns without entering the loop. Each side builds its
  // own Machine, so both start from a key holding only "root path".
  if (!bench::SameEndState(
          state,
          [&] {
            Machine machine;
            Write1000(names, true);
            // Write1000 has returned by now, so its group has ended before the file is examined.
            return bench::EndState(machine.file);
          },
          [&] {
            Machine machine;
            bench::DirectRegistry direct(machine.file);
            DirectWrite1000(direct, names, true);
            return bench::EndState(machine.file);
          }))
    return;
  // A new machine for the timing, apart from the two that were compared.
  Machine machine;
  bench::DirectRegistry direct(machine.file);
  for (auto _ : state)
    DirectWrite1000(direct, names, true);
}
BENCHMARK(BM_Direct_Write1000InOneTransaction)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zt
