// InstallKeyboard then UninstallKeyboard of one stand-alone keyboard, silent, as an
// administrator, among 10 and 1,000 other keyboards' layout keys, beside a baseline that
// issues the same registry reads and writes (each its own transaction, as TRegistry's are)
// straight through sqlite3 on the same file and does the file work with plain calls.

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "core/system_services.h"
#include "install/install_keyboard.h"
#include "install/uninstall.h"
#include "platform/paths.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"
#include "tests/bench/bench_machine.h"
#include "tests/bench/direct_registry.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/ztx_writer.h"

namespace zt {
namespace {

const std::string kSource = "C:\\in\\Bench.ztx";
const std::string kRoot =
    "C:\\Documents and Settings\\All Users\\Application Data\\Quenderwick\\Zentyp\\Keyboard\\";
const std::vector<std::string> kProduct = {"Software", "Quenderwick", "Zentyp", "6.0"};
const std::vector<std::string> kLayouts = {"System", "CurrentControlSet", "Control",
                                           "keyboard layouts"};
const std::vector<std::string> kUninstall = {"Software", "Microsoft", "Windows", "CurrentVersion",
                                             "Uninstall"};

std::vector<std::string> Plus(std::vector<std::string> path, const std::string& name) {
  path.push_back(name);
  return path;
}

// The product registered with its keyboard root recorded, `others` layout keys of other
// keyboards, and the keyboard file to install.
struct Machine : bench::RegistryMachine {
  explicit Machine(int others) {
    ResetAdministratorCacheForTests();
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey("\\Software\\Quenderwick\\Zentyp\\6.0", true))
      throw std::runtime_error("no product key");
    reg.WriteString("root path", "C:\\Program Files\\Zentyp\\");
    reg.WriteString("root keyboard admin path", kRoot);
    for (int i = 1; i <= others; ++i) {
      if (!reg.OpenKey("\\System\\CurrentControlSet\\Control\\keyboard layouts\\" +
                           IntToHex((static_cast<int64_t>(i) << 16) | 0x05FE, 8),
                       true))
        throw std::runtime_error("no layout key");
      reg.WriteString("layout id", IntToHex(i, 4));
    }
    test::WriteHostFile(HostPath(kSource),
                        test::ZtxWriter().Texts("Bench keyboard", "(c)", "").Build());
    IsAdministrator();  // once per process, outside the loop
  }
  ~Machine() { ResetAdministratorCacheForTests(); }
};

void BM_Install_InstallUninstallKeyboard(benchmark::State& state) {
  Machine machine(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (InstallKeyboard(kSource, "", ifSilent) != isInstalled ||
        UninstallKeyboard("Bench", ufSilent) != urDone)
      state.SkipWithError("not installed and uninstalled");
  }
}
BENCHMARK(BM_Install_InstallUninstallKeyboard)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same work: the keyboard file read; the replace check's lookups under both roots; the
// root read; the folder and the copy; the layout keys listed and each one's "layout id" read;
// the layout key, the uninstall entry and the keyboard key written; then the uninstall's
// lookups and reads, the file read for the display name, the deletes and the folder removed.
void BM_Direct_InstallUninstallKeyboard(benchmark::State& state) {
  Machine machine(static_cast<int>(state.range(0)));
  bench::DirectRegistry direct(machine.file);
  using bench::kMachineHive, bench::kUserHive;
  const std::string source = HostPath(kSource);
  const std::string folder = HostPath(kRoot) + "/Bench";
  const std::string copy = folder + "/Bench.ztx";
  const std::string kbdPath = kRoot + "Bench\\Bench.ztx";
  for (auto _ : state) {
    const std::string bytes = test::ReadHostFile(source);
    const int64_t product = direct.OpenPath(kMachineHive, kProduct);
    const int64_t installed =
        direct.CreatePath(kMachineHive, Plus(kProduct, "Installed Keyboards"));
    benchmark::DoNotOptimize(direct.Find(installed, "Bench"));
    benchmark::DoNotOptimize(direct.Read(product, "root keyboard admin path"));
    mkdir(folder.c_str(), 0755);
    std::ofstream(copy, std::ios::binary) << bytes;
    const int64_t layouts = direct.OpenPath(kMachineHive, kLayouts);
    const std::vector<std::string> names = direct.SubKeys(layouts);
    for (const std::string& name : direct.SubKeys(layouts))
      benchmark::DoNotOptimize(
          direct.Read(direct.OpenPath(kMachineHive, Plus(kLayouts, name)), "layout id"));
    const std::string id = IntToHex((static_cast<int64_t>(names.size() + 1) << 16) | 0x05FE, 8);
    const int64_t layout = direct.CreatePath(layouts, {id});
    direct.Write(layout, "zentyp install", "1");
    direct.Write(layout, "layout file", "kbdus.dll");
    direct.Write(layout, "layout text", "Bench keyboard");
    direct.Write(layout, "layout id", "1000");
    benchmark::DoNotOptimize(direct.Find(kUserHive, "Software"));
    const int64_t entry =
        direct.CreatePath(kMachineHive, Plus(kUninstall, "Zentyp Keyboard Bench"));
    direct.Write(entry, "DisplayName", "Zentyp Keyboard - Bench keyboard");
    direct.Write(entry, "UninstallString", "ztshell.exe -u \"Bench\"");
    const int64_t keyboard = direct.CreatePath(installed, {"Bench"});
    direct.Write(keyboard, "zentyp file", kbdPath);
    direct.Write(keyboard, "zentyp keyboard id", id);
    direct.Write(keyboard, "default language id", "00000000");
    direct.Write(keyboard, "zentyp default hotkey", "0");
    benchmark::DoNotOptimize(direct.Exists(keyboard, "package name"));

    const int64_t found = direct.Find(installed, "Bench");
    benchmark::DoNotOptimize(test::ReadHostFile(HostPath(direct.Read(found, "zentyp file"))));
    benchmark::DoNotOptimize(direct.Exists(found, "package name"));
    benchmark::DoNotOptimize(direct.Read(found, "zentyp file"));
    benchmark::DoNotOptimize(direct.Exists(found, "visual keyboard"));
    unlink(copy.c_str());
    benchmark::DoNotOptimize(direct.Read(found, "zentyp keyboard id"));
    direct.DeleteKey(found);
    direct.DeleteKey(direct.Find(layouts, id));
    direct.DeleteKey(direct.OpenPath(kMachineHive, Plus(kUninstall, "Zentyp Keyboard Bench")));
    rmdir(folder.c_str());
    if (bytes.empty()) state.SkipWithError("file not read");
  }
}
BENCHMARK(BM_Direct_InstallUninstallKeyboard)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zt
