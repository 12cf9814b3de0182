// Unpacking and copying a package as InstallPackage does it (ReadArchiveDirectory, ExtractAll
// into a fresh temporary folder, then each file copied into the package's folder) for archives
// of 10, 100 and 1,000 entries of 4 KiB and one of a single 16 MiB entry, beside a baseline
// that does the same with libzip directly: zip_fopen_index and zip_fread into a fresh folder,
// then std::filesystem::copy_file.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <random>
#include <stdexcept>

#include "platform/files.h"
#include "platform/paths.h"
#include "platform/temp_files.h"
#include "platform/unzip.h"
#include "tests/support/scoped_platform.h"
#include "tests/support/zip_writer.h"

namespace zt {
namespace {

namespace fs = std::filesystem;

// Text-like data that deflates about as well as a package's files do.
std::string Data(size_t size, unsigned seed) {
  static const char* const words[] = {"key ", "store ", "group ", "+ ", "> ", "U+0391 ", "\r\n"};
  std::mt19937 random(seed);
  std::string out;
  while (out.size() < size)
    out += words[random() % 7];
  out.resize(size);
  return out;
}

// The machine with the archive: `entries` files of `size` bytes each, deflated.
struct Archive {
  test::ScopedPlatform platform;
  std::string zip;
  Archive(int entries, size_t size) : zip(platform.Scratch("bench.ztp")) {
    test::ZipWriter writer;
    for (int i = 0; i < entries; ++i)
      writer.Deflated("pkg/file" + std::to_string(i) + ".dat", Data(size, i));
    writer.WriteTo(zip);
  }
};

void Args(benchmark::internal::Benchmark* b) {
  b->Args({10, 4096})->Args({100, 4096})->Args({1000, 4096})->Args({1, 16 << 20});
  b->Unit(benchmark::kMillisecond);
}

// The time per entry, in seconds.
void Report(benchmark::State& state) {
  state.counters["per_entry"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Package_UnzipAndCopy(benchmark::State& state) {
  Archive archive(static_cast<int>(state.range(0)), static_cast<size_t>(state.range(1)));
  const std::string name = WindowsPath(archive.zip);
  for (auto _ : state) {
    const std::string temp = IncludeTrailingBackslash(CreateTempDir("ztp"));
    const std::string packageDir = IncludeTrailingBackslash(CreateTempDir("pkg"));
    TVCLUnZip unzip;
    unzip.ZipName = name;
    unzip.DestDir = temp;
    unzip.DoAll = true;
    unzip.ReadArchiveDirectory();
    if (unzip.ExtractAll() != unzip.EntryCount()) state.SkipWithError("not all written");
    std::vector<std::string> files;
    for (int i = 0; i < unzip.EntryCount(); ++i)
      files.push_back(unzip.EntryFileName(i));
    if (CopyFilesToFolder(temp, packageDir, files) != files.size())
      state.SkipWithError("not copied");
    state.PauseTiming();
    RemoveTempDir(temp);
    RemoveTempDir(packageDir);
    state.ResumeTiming();
  }
  Report(state);
}
BENCHMARK(BM_Package_UnzipAndCopy)->Apply(Args);

void BM_Direct_UnzipAndCopy(benchmark::State& state) {
  Archive archive(static_cast<int>(state.range(0)), static_cast<size_t>(state.range(1)));
  const std::string tempRoot = HostPath(GetTempPath());
  std::vector<char> buf(65536);
  for (auto _ : state) {
    std::string temp = tempRoot + "/directXXXXXX";
    std::string packageDir = tempRoot + "/copiesXXXXXX";
    if (!mkdtemp(temp.data()) || !mkdtemp(packageDir.data())) throw std::runtime_error("mkdtemp");
    int error = 0;
    zip_t* zip = zip_open(archive.zip.c_str(), ZIP_RDONLY, &error);
    if (!zip) throw std::runtime_error("zip_open");
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
      const std::string entry = fs::path(zip_get_name(zip, i, 0)).filename().string();
      zip_file_t* in = zip_fopen_index(zip, i, 0);
      const std::string out = temp + "/" + entry;
      int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      for (zip_int64_t n; (n = zip_fread(in, buf.data(), buf.size())) > 0;)
        if (write(fd, buf.data(), static_cast<size_t>(n)) != n) state.SkipWithError("write");
      close(fd);
      zip_fclose(in);
      fs::copy_file(out, packageDir + "/" + entry, fs::copy_options::overwrite_existing);
    }
    zip_discard(zip);
    state.PauseTiming();
    fs::remove_all(temp);
    fs::remove_all(packageDir);
    state.ResumeTiming();
  }
  Report(state);
}
BENCHMARK(BM_Direct_UnzipAndCopy)->Apply(Args);

}  // namespace
}  // namespace zt
