// Uninstalling every keyboard at product uninstall: UninstallAllPackagesAndKeyboards(ufSilent)
// over 10, 200 and 1,000 all-users keyboards, each with its file and folder, its Windows
// layout key and its Add/Remove Programs entry, beside its floor: the same end state reached
// through sqlite3 on the same file (every keyboard's record read in one statement, each key
// found from its parent's id and deleted with what is below it, a transaction for each
// keyboard's records once its files are gone), and unlink and rmdir.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <stdexcept>

#include "core/system_services.h"
#include "install/uninstall_all.h"
#include "platform/paths.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"
#include "tests/bench/bench_machine.h"
#include "tests/bench/direct_registry.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/ztx_writer.h"

namespace zt {
namespace {

std::string Name(int i) {
  return "Kbd" + IntToStr(10000 + i);
}
std::string LayoutId(int i) {
  return IntToHex((static_cast<int64_t>(i + 1) << 16) | 0x05FE, 8);
}
struct Machine : bench::RegistryMachine {
  std::string ztx = test::ZtxWriter().LanguageID(0x0407).Texts("Keyboard", "(c)", "").Build();
  Machine() {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey("\\Software\\Quenderwick\\Zentyp\\6.0\\Installed Keyboards", true) ||
        !reg.OpenKey("\\System\\CurrentControlSet\\Control\\keyboard layouts", true) ||
        !reg.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", true))
      throw std::runtime_error("cannot make the product's keys");
    ResetAdministratorCacheForTests();
    if (!IsAdministrator()) throw std::runtime_error("not an administrator");
  }
  // What the keyboard installer leaves for each keyboard, written in one transaction.
  void Plant(int count) {
    bench::DirectRegistry direct(file);
    direct.Begin(true);
    for (int i = 0; i < count; ++i) {
      const std::string path = bench::kKeyboardRoot + Name(i) + "\\" + Name(i) + ".ztx";
      test::WriteHostFile(HostPath(path), ztx);
      int64_t key = direct.CreatePath(bench::kMachineHive,
                                      bench::ProductPath("Installed Keyboards", Name(i)));
      direct.Write(key, "zentyp file", path);
      direct.Write(key, "zentyp keyboard id", LayoutId(i));
      key = direct.CreatePath(bench::kMachineHive, bench::Plus(bench::kLayoutsPath, LayoutId(i)));
      direct.Write(key, "layout text", Name(i));
      direct.Write(key, "layout file", "kbdus.dll");
      key = direct.CreatePath(bench::kMachineHive,
                              bench::Plus(bench::kUninstallPath, "Zentyp Keyboard " + Name(i)));
      direct.Write(key, "DisplayName", "Zentyp Keyboard - " + Name(i));
    }
    direct.Commit();
  }
  // Outside the timing: that no keyboard is left.
  void CheckNoneLeft(benchmark::State& state) {
    state.PauseTiming();
    bench::DirectRegistry direct(file);
    if (!direct
             .SubKeys(
                 direct.FindPath(bench::kMachineHive, bench::ProductPath("Installed Keyboards")))
             .empty())
      state.SkipWithError("keyboards left");
    state.ResumeTiming();
  }
};

// Real time makes the measure include waiting for the disk, which CPU time would leave out.
void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(10)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// The time per keyboard.
void Report(benchmark::State& state) {
  // The rate is keyboards per second over all iterations, and kInvert turns it into seconds per
  // keyboard: 200 keyboards in 0.1 s give 2,000 per second, shown as 0.0005.
  state.counters["per_keyboard"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_UninstallAllPackagesAndKeyboards(benchmark::State& state) {
  Machine machine;
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    machine.Plant(count);
    state.ResumeTiming();
    if (UninstallAllPackagesAndKeyboards(ufSilent) != urDone) state.SkipWithError("not done");
    machine.CheckNoneLeft(state);
  }
  Report(state);
}
BENCHMARK(BM_UninstallAllPackagesAndKeyboards)->Apply(Sizes);

// The floor: the packages and keyboards of both roots listed with their records in one
// statement each, then for each keyboard its file and folder removed and its three keys
// deleted by id (parents found once) in a transaction of its own: committed before the next
// keyboard's files go, so that a run killed on the way leaves each keyboard whole, as the
// program does.
void DirectUninstallAll(bench::DirectRegistry& direct) {
  using bench::kMachineHive, bench::kUserHive;
  direct.Begin(false);
  const int64_t layouts = direct.FindPath(kMachineHive, bench::kLayoutsPath);
  const int64_t entries = direct.FindPath(kMachineHive, bench::kUninstallPath);
  for (int64_t hive : {kUserHive, kMachineHive}) {
    if (!direct.SubKeys(direct.FindPath(hive, bench::ProductPath("Installed Packages"))).empty())
      throw std::runtime_error("the floor removes no packages");
  }
  struct Keyboard {
    int64_t hive, installed;
    bench::DirectRegistry::Record record;
  };
  std::vector<Keyboard> keyboards;
  for (int64_t hive : {kUserHive, kMachineHive}) {
    const int64_t installed = direct.FindPath(hive, bench::ProductPath("Installed Keyboards"));
    for (bench::DirectRegistry::Record& record : direct.SubKeyRecords(installed))
      keyboards.push_back({hive, installed, std::move(record)});
  }
  direct.Commit();
  for (const Keyboard& keyboard : keyboards) {
    const std::string file = HostPath(keyboard.record["zentyp file"]);
    unlink(file.c_str());
    direct.Begin(true);
    direct.DeleteKey(direct.Find(keyboard.installed, keyboard.record.name));
    if (keyboard.hive == kMachineHive) {
      direct.DeleteKey(direct.Find(layouts, keyboard.record["zentyp keyboard id"]));
      direct.DeleteKey(direct.Find(entries, "Zentyp Keyboard " + keyboard.record.name));
    }
    direct.Commit();
    rmdir(file.substr(0, file.rfind('/')).c_str());
  }
}

void BM_Direct_UninstallAllKeyboards(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  if (!bench::SameEndState(
          state,
          [&] {
            Machine machine;
            machine.Plant(count);
            UninstallAllPackagesAndKeyboards(ufSilent);
            return bench::EndState(machine.file);
          },
          [&] {
            Machine machine;
            machine.Plant(count);
            bench::DirectRegistry direct(machine.file);
            DirectUninstallAll(direct);
            return bench::EndState(machine.file);
          }))
    return;
  Machine machine;
  for (auto _ : state) {
    state.PauseTiming();
    machine.Plant(count);
    bench::DirectRegistry direct(machine.file);
    state.ResumeTiming();
    DirectUninstallAll(direct);
    machine.CheckNoneLeft(state);
  }
  Report(state);
}
BENCHMARK(BM_Direct_UninstallAllKeyboards)->Apply(Sizes);

}  // namespace
}  // namespace zt
