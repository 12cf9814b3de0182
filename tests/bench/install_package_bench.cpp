// InstallPackage of a package of 300 keyboards, silent, as an administrator, beside its
// floor: the same end state reached with libzip (each entry written straight into the
// package's folder), plain file calls and sqlite3 on the same file: one transaction for the
// package's records, one for each keyboard (its layout key found free and numbered from one
// statement over the layouts, and its keyboard key) and one for the uninstall entry. Each
// iteration installs on a fresh copy of the prefix, made outside the timing.

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "core/registry_layout.h"
#include "core/shell_path.h"
#include "core/system_services.h"
#include "install/install_package.h"
#include "platform/paths.h"
#include "platform/registry/registry.h"
#include "platform/rtl.h"
#include "tests/bench/bench_machine.h"
#include "tests/bench/direct_registry.h"
#include "tests/support/package_archive_writer.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/ztx_writer.h"

namespace zt {
namespace {

constexpr int kKeyboards = 300;
const std::string kPackage = "C:\\in\\Bench300.ztp";

std::string KeyboardName(int i) {
  return "kbd" + IntToStr(1000 + i);
}

// The product registered with its keyboard root, and the package file.
struct Machine : bench::RegistryMachine {
  Machine() {
    ResetAdministratorCacheForTests();
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey("\\Software\\Quenderwick\\Zentyp\\6.0", true))
      throw std::runtime_error("no product key");
    reg.WriteString("root path", "C:\\Program Files\\Zentyp\\");
    reg.WriteString("root keyboard admin path", bench::kKeyboardRoot);
    test::PackageArchiveWriter package;
    package.inf.Info("Name", "Bench package", "");
    for (int i = 0; i < kKeyboards; ++i)
      package.Add(KeyboardName(i) + ".ztx", test::ZtxWriter()
                                                .LanguageID(0x0407)
                                                .HotKey(0x20041)
                                                .Texts("Keyboard " + IntToStr(i), "(c)", "")
                                                .Build());
    package.WriteTo(HostPath(kPackage));
    IsAdministrator();
  }
  ~Machine() { ResetAdministratorCacheForTests(); }
};

bool ProgramInstall() {
  return InstallPackage(kPackage, ifSilent) == isInstalled;
}

// The floor. The keyboards' facts (names, languages, hotkeys) are those the benchmark wrote
// into them; the description's name is the package's.
void DirectInstallPackage(const std::string& registryFile) {
  using bench::kMachineHive;
  bench::DirectRegistry direct(registryFile);
  const std::string packageDir = bench::kKeyboardRoot + "_Package\\Bench300\\";
  const std::string hostDir = HostPath(packageDir);
  if (mkdir(hostDir.c_str(), 0755) != 0 && errno == ENOENT)
    std::filesystem::create_directories(hostDir);
  int error = 0;
  zip_t* zip = zip_open(HostPath(kPackage).c_str(), ZIP_RDONLY, &error);
  if (!zip) throw std::runtime_error("no archive");
  std::vector<char> buffer;
  const zip_int64_t entries = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < entries; ++i) {
    zip_stat_t st;
    zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st);
    zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
    buffer.resize(st.size);
    zip_fread(file, buffer.data(), st.size);
    zip_fclose(file);
    std::ofstream(hostDir + "/" + st.name, std::ios::binary)
        .write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  }
  zip_close(zip);

  direct.Begin(true);
  const int64_t product = direct.FindPath(kMachineHive, bench::kProductPath);
  const int64_t package = direct.CreatePath(product, {"Installed Packages", "Bench300"});
  direct.Write(package, "package inf file", packageDir + "ztp.inf");
  direct.Write(package, "package description", "Bench package");
  direct.Commit();

  const int64_t layouts = direct.FindPath(kMachineHive, bench::kLayoutsPath);
  const int64_t installed = direct.Create(product, "Installed Keyboards");
  for (int k = 0; k < kKeyboards; ++k) {
    direct.Begin(true);
    const bench::NewLayout next = bench::NextLayout(direct.SubKeyValue(layouts, "layout id"));
    const int64_t layout = direct.Create(layouts, next.key);
    direct.Write(layout, "zentyp install", "1");
    direct.Write(layout, "layout file", "kbdus.dll");
    direct.Write(layout, "layout text", "Keyboard " + IntToStr(k));
    direct.Write(layout, "layout id", next.layoutId);
    const int64_t keyboard = direct.Create(installed, KeyboardName(k));
    direct.Write(keyboard, "zentyp file", packageDir + KeyboardName(k) + ".ztx");
    direct.Write(keyboard, "zentyp keyboard id", next.key);
    direct.Write(keyboard, "default language id", "00000407");
    direct.Write(keyboard, "zentyp default hotkey", "131137");
    direct.Write(keyboard, "package name", "Bench300");
    direct.Commit();
  }

  direct.Begin(true);
  const int64_t entry = direct.CreatePath(
      kMachineHive, bench::Plus(bench::kUninstallPath, "Zentyp Package Bench300"));
  direct.Write(entry, "DisplayName", "Zentyp Package - Bench package");
  direct.Write(entry, "UninstallString", "\"" + ZTShellPath + "\" -up \"Bench300\"");
  direct.Commit();
}

// Each iteration on a new machine, made outside the timing.
template <class Install>
void Run(benchmark::State& state, Install install) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      auto machine = std::make_unique<Machine>();
      state.ResumeTiming();
      if (!install(*machine)) state.SkipWithError("not installed");
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}

void BM_InstallPackage300(benchmark::State& state) {
  Run(state, [](Machine&) { return ProgramInstall(); });
}
BENCHMARK(BM_InstallPackage300)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Direct_InstallPackage300(benchmark::State& state) {
  if (!bench::SameEndState(
          state,
          [] {
            Machine machine;
            ProgramInstall();
            return bench::EndState(machine.file);
          },
          [] {
            Machine machine;
            DirectInstallPackage(machine.file);
            return bench::EndState(machine.file);
          }))
    return;
  Run(state, [](Machine& machine) {
    DirectInstallPackage(machine.file);
    return true;
  });
}
BENCHMARK(BM_Direct_InstallPackage300)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zt
