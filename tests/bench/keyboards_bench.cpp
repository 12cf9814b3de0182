// The keyboard model over the registry: TRegKeyboardList.Load then RemoveStaleAndSave with 200
// and 1,000 installed keyboards (half for all users, half for the user), each seen by the
// user before, beside its floor (tests/bench/direct_registry.h): the same end state reached
// straight through sqlite3 on the same file in one transaction, each key's records read in
// one statement, with the keyboard files read.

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

bool LoadRemoveStaleAndSave(int perRoot) {
  TRegKeyboardList list;
  list.Load();
  list.RemoveStaleAndSave();
  return list.Count() == 2 * perRoot && !list.Items(0).KeyboardName.empty();
}

void BM_Keyboards_LoadRemoveStaleAndSave(benchmark::State& state) {
  const int perRoot = static_cast<int>(state.range(0));
  Machine machine(perRoot);
  for (auto _ : state)
    if (!LoadRemoveStaleAndSave(perRoot)) state.SkipWithError("keyboards not read");
}
BENCHMARK(BM_Keyboards_LoadRemoveStaleAndSave)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_Direct_LoadRemoveStaleAndSave(benchmark::State& state) {
  const int perRoot = static_cast<int>(state.range(0));
  if (!bench::SameEndState(
          state,
          [&] {
            Machine machine(perRoot);
            LoadRemoveStaleAndSave(perRoot);
            return bench::EndState(machine.file);
          },
          [&] {
            Machine machine(perRoot);
            bench::DirectRegistry direct(machine.file);
            bench::DirectKeyboardListWork(direct);
            return bench::EndState(machine.file);
          }))
    return;
  Machine machine(perRoot);
  bench::DirectRegistry direct(machine.file);
  for (auto _ : state)
    if (bench::DirectKeyboardListWork(direct) == 0) state.SkipWithError("files not read");
}
BENCHMARK(BM_Direct_LoadRemoveStaleAndSave)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zt
