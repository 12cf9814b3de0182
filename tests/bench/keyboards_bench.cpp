// The keyboard model over the registry: TRegKeyboardList.Load then RemoveStaleAndSave with 200
// installed keyboards (100 for all users, 100 for the user), each seen by the user before,
// beside a twin that reads the same keyboard files and issues the same registry reads and
// writes straight through sqlite3 on the same file.

#include <benchmark/benchmark.h>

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

constexpr int kPerRoot = 100;
const std::string kProduct = "\\Software\\Quenderwick\\Zentyp\\6.0\\";

std::string KeyboardName(bool allUsers, int i) {
  return (allUsers ? "Common" : "Mine") + IntToStr(1000 + i);
}

std::string KeyboardFile(bool allUsers, int i) {
  return "C:\\Keyboards\\" + KeyboardName(allUsers, i) + "\\" + KeyboardName(allUsers, i) + ".ztx";
}

struct Machine {
  test::ScopedPlatform platform;
  std::string file;
  Machine() {
    file = platform.Scratch("registry.db");
    platform->MutableConfig().registryFile = file;
    for (bool allUsers : {true, false}) {
      for (int i = 0; i < kPerRoot; ++i) {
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
  Machine machine;
  for (auto _ : state) {
    TRegKeyboardList list;
    list.Load();
    list.RemoveStaleAndSave();
    if (list.Count() != 2 * kPerRoot || list.Items(0).KeyboardName.empty())
      state.SkipWithError("keyboards not read");
  }
}
BENCHMARK(BM_Keyboards_LoadRemoveStaleAndSave)->Unit(benchmark::kMillisecond);

// The same work as the model, straight through sqlite3 (tests/bench/direct_registry.h).
void BM_Direct_LoadRemoveStaleAndSave(benchmark::State& state) {
  Machine machine;
  bench::DirectRegistry direct(machine.file);
  for (auto _ : state)
    if (bench::DirectKeyboardListWork(direct) == 0) state.SkipWithError("files not read");
}
BENCHMARK(BM_Direct_LoadRemoveStaleAndSave)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zt
