// InstallKeyboard then UninstallKeyboard of one stand-alone keyboard, silent, as an
// administrator, among 10 and 1,000 other keyboards' layout keys, beside its floor: the same
// end state reached straight through sqlite3 on the same file, one transaction for the
// install and one for the uninstall, keys found from their parent's id, every layout's
// "layout id" read in one statement, the file work done with plain calls.

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "core/registry_layout.h"
#include "core/shell_path.h"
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
    reg.WriteString("root keyboard admin path", bench::kKeyboardRoot);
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

bool ProgramInstall() {
  return InstallKeyboard(kSource, "", ifSilent) == isInstalled;
}
bool ProgramUninstall() {
  return UninstallKeyboard("Bench", ufSilent) == urDone;
}

void BM_Install_InstallUninstallKeyboard(benchmark::State& state) {
  Machine machine(static_cast<int>(state.range(0)));
  for (auto _ : state)
    if (!ProgramInstall() || !ProgramUninstall())
      state.SkipWithError("not installed and uninstalled");
}
BENCHMARK(BM_Install_InstallUninstallKeyboard)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

// The floor of the two operations. The keyboard's facts (name, language, hotkey) are those
// the benchmark wrote into its file; the file is read once, for the copy.
struct DirectKeyboardWork {
  explicit DirectKeyboardWork(const std::string& file) : direct(file) {}
  bench::DirectRegistry direct;
  const std::string source = HostPath(kSource);
  const std::string folder = HostPath(bench::kKeyboardRoot) + "/Bench";
  const std::string copy = folder + "/Bench.ztx";

  bool Install() {
    using bench::kMachineHive, bench::kUserHive;
    const std::string bytes = test::ReadHostFile(source);
    direct.Begin(true);
    const int64_t product = direct.FindPath(kMachineHive, bench::kProductPath);
    const int64_t installed = direct.Create(product, "Installed Keyboards");
    // Not installed yet under either root.
    if (direct.Find(installed, "Bench") ||
        direct.FindPath(
            kUserHive,
            bench::Plus(bench::Plus(bench::kProductPath, "Installed Keyboards"), "Bench")))
      return false;
    const std::string root = direct.Values(product)["root keyboard admin path"];
    // The folder's parents only when they are missing (the first install).
    if (mkdir(folder.c_str(), 0755) != 0 && errno == ENOENT) {
      std::filesystem::create_directories(folder);
    }
    std::ofstream(copy, std::ios::binary) << bytes;
    // The free layout number and the next "layout id" from one statement over the layouts.
    const int64_t layouts = direct.FindPath(kMachineHive, bench::kLayoutsPath);
    const bench::NewLayout next = bench::NextLayout(direct.SubKeyValue(layouts, "layout id"));
    id = next.key;
    const int64_t layout = direct.Create(layouts, id);
    direct.Write(layout, "zentyp install", "1");
    direct.Write(layout, "layout file", "kbdus.dll");
    direct.Write(layout, "layout text", "Bench keyboard");
    direct.Write(layout, "layout id", next.layoutId);
    const int64_t entry = direct.CreatePath(
        kMachineHive, bench::Plus(bench::kUninstallPath, "Zentyp Keyboard Bench"));
    direct.Write(entry, "DisplayName", "Zentyp Keyboard - Bench keyboard");
    direct.Write(entry, "UninstallString", "\"" + ZTShellPath + "\" -u \"Bench\"");
    const int64_t keyboard = direct.Create(installed, "Bench");
    direct.Write(keyboard, "zentyp file", root + "Bench\\Bench.ztx");
    direct.Write(keyboard, "zentyp keyboard id", id);
    direct.Write(keyboard, "default language id", "00000000");
    direct.Write(keyboard, "zentyp default hotkey", "0");
    direct.Commit();
    return !bytes.empty();
  }

  bool Uninstall() {
    using bench::kMachineHive;
    direct.Begin(true);
    const int64_t product = direct.FindPath(kMachineHive, bench::kProductPath);
    const int64_t keyboard = direct.FindPath(product, {"Installed Keyboards", "Bench"});
    if (!keyboard) return false;
    const bench::DirectRegistry::Record record = direct.Values(keyboard);
    const std::string file = HostPath(record["zentyp file"]);
    unlink(file.c_str());
    direct.DeleteKey(keyboard);
    direct.DeleteKey(direct.Find(direct.FindPath(kMachineHive, bench::kLayoutsPath),
                                 record["zentyp keyboard id"]));
    direct.DeleteKey(
        direct.Find(direct.FindPath(kMachineHive, bench::kUninstallPath), "Zentyp Keyboard Bench"));
    direct.Commit();
    rmdir(file.substr(0, file.rfind('/')).c_str());
    return true;
  }

  std::string id;
};

void BM_Direct_InstallUninstallKeyboard(benchmark::State& state) {
  const int others = static_cast<int>(state.range(0));
  // After the install and after the uninstall.
  const auto program = [&](bool uninstall) {
    Machine machine(others);
    ProgramInstall();
    if (uninstall) ProgramUninstall();
    return bench::EndState(machine.file);
  };
  const auto floor = [&](bool uninstall) {
    Machine machine(others);
    DirectKeyboardWork work(machine.file);
    work.Install();
    if (uninstall) work.Uninstall();
    return bench::EndState(machine.file);
  };
  for (bool uninstall : {false, true})
    if (!bench::SameEndState(
            state, [&] { return program(uninstall); }, [&] { return floor(uninstall); }))
      return;
  Machine machine(others);
  DirectKeyboardWork work(machine.file);
  for (auto _ : state)
    if (!work.Install() || !work.Uninstall()) state.SkipWithError("not installed and uninstalled");
}
BENCHMARK(BM_Direct_InstallUninstallKeyboard)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zt
