// The keyboard model over the registry: TRegKeyboardList.Load then RemoveStaleAndSave with 200
// and 1,000 installed keyboards (half for all users, half for the user), each seen by the
// user before, beside two floors that read the same keyboard files and issue the same
// registry reads and writes straight through sqlite3 on the same file: one statement at a
// time, and grouped in one read and one write transaction (the cheapest correct way, which
// the model is held to: within 2 times).

#include <benchmark/benchmark.h>

#include "core/reg_keyboards.h"
#include "platform/rtl.h"
#include "tests/bench/bench_machine.h"
#include "tests/bench/direct_registry.h"

namespace zt {
namespace {

std::string KeyboardName(bool allUsers, int i) {
  return (allUsers ? "Common" : "Mine") + IntToStr(1000 + i);
}

std::string KeyboardFile(bool allUsers, int i) {
  return "C:\\Keyboards\\" + KeyboardName(allUsers, i) + "\\" + KeyboardName(allUsers, i) + ".ztx";
}

struct Machine : bench::RegistryMachine {
  explicit Machine(int perRoot) {
    for (bool allUsers : {true, false})
      for (int i = 0; i < perRoot; ++i)
        bench::PlantSeenKeyboard(KeyboardName(allUsers, i), KeyboardFile(allUsers, i), allUsers);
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

// The same work as the model straight through sqlite3 (tests/bench/direct_registry.h); with
// `grouped`, the reads in one read transaction and the writes in one write transaction.
void DirectLoadRemoveStaleAndSave(benchmark::State& state, bool grouped) {
  Machine machine(static_cast<int>(state.range(0)));
  bench::DirectRegistry direct(machine.file);
  for (auto _ : state)
    if (bench::DirectKeyboardListWork(direct, grouped) == 0) state.SkipWithError("files not read");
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
