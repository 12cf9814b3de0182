// Uninstalling every keyboard at product uninstall: UninstallAllPackagesAndKeyboards(ufSilent)
// over 10, 200 and 1,000 all-users keyboards, each with its file and folder, its Windows
// layout key and its Add/Remove Programs entry, beside the floor of the same work: the same
// keys deleted through sqlite3 on the same file, one write transaction per keyboard for its
// three keys, then unlink and rmdir.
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

// Each iteration plants the same keyboards with the timer paused, removes them with it running,
// then checks that none is left. One variant calls UninstallAllPackagesAndKeyboards; the other
// walks the subkeys of Installed Keyboards itself. Planting and direct removal meet through shared
// names: a keyboard's key name leads to its uninstall entry, and its stored "zentyp keyboard id"
// to its layout key.
const std::string kRoot =
    "C:\\Documents and Settings\\All Users\\Application Data\\Quenderwick\\Zentyp\\Keyboard\\";
const std::vector<std::string> kLayoutsPath = {"System", "CurrentControlSet", "Control",
                                               "keyboard layouts"};
const std::vector<std::string> kUninstallPath = {"Software", "Microsoft", "Windows",
                                                 "CurrentVersion", "Uninstall"};

std::string Name(int i) {
  return "Kbd" + IntToStr(10000 + i);
}
// The index plus one fills the high 16 bits over a fixed low half, so each keyboard gets its own
// layout key: 0 gives 000105FE and 999 gives 03E805FE.
std::string LayoutId(int i) {
  return IntToHex((static_cast<int64_t>(i + 1) << 16) | 0x05FE, 8);
}
std::vector<std::string> Under(std::vector<std::string> path, const std::string& name) {
  path.push_back(name);
  return path;
}

struct Machine : bench::RegistryMachine {
  // Built once per machine; Plant writes these same bytes for every keyboard.
  std::string ztx = test::ZtxWriter().LanguageID(0x0407).Texts("Keyboard", "(c)", "").Build();
  Machine() {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey("\\Software\\Quenderwick\\Zentyp\\6.0\\Installed Keyboards", true) ||
        !reg.OpenKey("\\System\\CurrentControlSet\\Control\\keyboard layouts", true) ||
        !reg.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", true))
      throw std::runtime_error("cannot make the product's keys");
    // An answer cached under an earlier machine is dropped and asked for again here, before the
    // timed loop.
    ResetAdministratorCacheForTests();
    if (!IsAdministrator()) throw std::runtime_error("not an administrator");
  }
  // What the keyboard installer leaves for each keyboard, written in one transaction.
  void Plant(int count) {
    bench::DirectRegistry direct(file);
    // One transaction covers all the keyboards, so planting 1,000 of them needs one commit instead
    // of thousands.
    direct.Begin(true);
    for (int i = 0; i < count; ++i) {
      const std::string path = kRoot + Name(i) + "\\" + Name(i) + ".ztx";
      test::WriteHostFile(HostPath(path), ztx);
      int64_t key = direct.CreatePath(bench::kMachineHive,
                                      bench::ProductPath("Installed Keyboards", Name(i)));
      direct.Write(key, "zentyp file", path);
      // Has to match the layout key's name below, because the direct removal finds that key
      // through this value alone.
      direct.Write(key, "zentyp keyboard id", LayoutId(i));
      key = direct.CreatePath(bench::kMachineHive, Under(kLayoutsPath, LayoutId(i)));
      direct.Write(key, "layout text", Name(i));
      direct.Write(key, "layout file", "kbdus.dll");
      key = direct.CreatePath(bench::kMachineHive,
                              Under(kUninstallPath, "Zentyp Keyboard " + Name(i)));
      direct.Write(key, "DisplayName", "Zentyp Keyboard - " + Name(i));
    }
    direct.Commit();
  }
  // Outside the timing: that no keyboard is left.
  void CheckNoneLeft(benchmark::State& state) {
    state.PauseTiming();
    bench::DirectRegistry direct(file);
    // Looks only at the subkeys of Installed Keyboards, not at files, layout keys or uninstall
    // entries.
    if (!direct
             .SubKeys(
                 direct.OpenPath(bench::kMachineHive, bench::ProductPath("Installed Keyboards")))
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

void BM_Direct_UninstallAllKeyboards(benchmark::State& state) {
  Machine machine;
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    machine.Plant(count);
    // Opened while the timer is paused, so connecting to the file is not part of the floor.
    bench::DirectRegistry direct(machine.file);
    state.ResumeTiming();
    const int64_t keyboards =
        direct.OpenPath(bench::kMachineHive, bench::ProductPath("Installed Keyboards"));
    // The names are collected before the first delete, so removing keys does not disturb the walk.
    for (const std::string& name : direct.SubKeys(keyboards)) {
      direct.Begin(true);
      const int64_t key =
          direct.OpenPath(bench::kMachineHive, bench::ProductPath("Installed Keyboards", name));
      // Both values are read before their key is deleted: the layout id is needed for the next
      // delete and the path after the commit.
      const std::string path = direct.Read(key, "zentyp file");
      const std::string layout = direct.Read(key, "zentyp keyboard id");
      direct.DeleteKey(key);
      direct.DeleteKey(direct.OpenPath(bench::kMachineHive, Under(kLayoutsPath, layout)));
      direct.DeleteKey(
          direct.OpenPath(bench::kMachineHive, Under(kUninstallPath, "Zentyp Keyboard " + name)));
      direct.Commit();
      const std::string host = HostPath(path);
      // The file goes first, since rmdir removes only an empty folder; cutting the path at its
      // last slash gives that folder.
      unlink(host.c_str());
      rmdir(host.substr(0, host.rfind('/')).c_str());
    }
    machine.CheckNoneLeft(state);
  }
  Report(state);
}
BENCHMARK(BM_Direct_UninstallAllKeyboards)->Apply(Sizes);

}  // namespace
}  // namespace zt
