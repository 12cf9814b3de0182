// Unpacking and copying a package as InstallPackage does it (ReadArchiveDirectory, ExtractAll
// into a fresh temporary folder, then each file copied into the package's folder) for archives
// of 10, 100 and 1,000 entries of 4 KiB and one of a single 16 MiB entry, beside its floor: the
// same two folders of the same files made with libzip and plain calls, each entry inflated once
// with zip_fread and its bytes written at once into a new file in each folder. The floor is
// checked once to leave the program's files, with their modes.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <map>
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

// The two folders an unpacking leaves, as host paths.
struct Folders {
  std::string temp, package;
};

Folders ProgramUnzipAndCopy(const std::string& zipName, benchmark::State& state) {
  const std::string temp = IncludeTrailingBackslash(CreateTempDir("ztp"));
  const std::string packageDir = IncludeTrailingBackslash(CreateTempDir("pkg"));
  TVCLUnZip unzip;
  unzip.ZipName = zipName;
  unzip.DestDir = temp;
  unzip.DoAll = true;
  unzip.ReadArchiveDirectory();
  if (unzip.ExtractAll() != unzip.EntryCount()) state.SkipWithError("not all written");
  std::vector<std::string> files;
  for (int i = 0; i < unzip.EntryCount(); ++i)
    files.push_back(unzip.EntryFileName(i));
  if (CopyFilesToFolder(temp, packageDir, files) != files.size()) state.SkipWithError("not copied");
  return {HostPath(temp), HostPath(packageDir)};
}

void WriteAll(int fd, const char* data, size_t size) {
  if (write(fd, data, size) != static_cast<ssize_t>(size)) throw std::runtime_error("write");
}

Folders DirectUnzipAndCopy(const std::string& zipHost, const std::string& tempRoot,
                           std::vector<char>& buf) {
  Folders folders{tempRoot + "/directXXXXXX", tempRoot + "/copiesXXXXXX"};
  if (!mkdtemp(folders.temp.data()) || !mkdtemp(folders.package.data()))
    throw std::runtime_error("mkdtemp");
  int error = 0;
  zip_t* zip = zip_open(zipHost.c_str(), ZIP_RDONLY, &error);
  if (!zip) throw std::runtime_error("zip_open");
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const std::string entry = fs::path(zip_get_name(zip, i, 0)).filename().string();
    zip_file_t* in = zip_fopen_index(zip, i, 0);
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    int temp = open((folders.temp + "/" + entry).c_str(), flags, 0600);
    int copy = open((folders.package + "/" + entry).c_str(), flags, 0600);
    if (!in || temp < 0 || copy < 0) throw std::runtime_error("open");
    for (zip_int64_t n; (n = zip_fread(in, buf.data(), buf.size())) > 0;) {
      WriteAll(temp, buf.data(), static_cast<size_t>(n));
      WriteAll(copy, buf.data(), static_cast<size_t>(n));
    }
    close(temp);
    close(copy);
    zip_fclose(in);
  }
  zip_discard(zip);
  return folders;
}

// The files of a host folder by name, with their modes and bytes.
std::map<std::string, std::pair<fs::perms, std::string>> Files(const std::string& dir) {
  std::map<std::string, std::pair<fs::perms, std::string>> files;
  for (const auto& entry : fs::directory_iterator(dir))
    files[entry.path().filename()] = {entry.status().permissions(),
                                      test::ReadHostFile(entry.path())};
  return files;
}

void BM_Package_UnzipAndCopy(benchmark::State& state) {
  Archive archive(static_cast<int>(state.range(0)), static_cast<size_t>(state.range(1)));
  const std::string name = WindowsPath(archive.zip);
  for (auto _ : state) {
    Folders folders = ProgramUnzipAndCopy(name, state);
    state.PauseTiming();
    fs::remove_all(folders.temp);
    fs::remove_all(folders.package);
    state.ResumeTiming();
  }
  Report(state);
}
BENCHMARK(BM_Package_UnzipAndCopy)->Apply(Args);

void BM_Direct_UnzipAndCopy(benchmark::State& state) {
  Archive archive(static_cast<int>(state.range(0)), static_cast<size_t>(state.range(1)));
  const std::string tempRoot = HostPath(GetTempPath());
  std::vector<char> buf(65536);
  {
    Folders program = ProgramUnzipAndCopy(WindowsPath(archive.zip), state);
    Folders direct = DirectUnzipAndCopy(archive.zip, tempRoot, buf);
    if (Files(program.temp) != Files(direct.temp) ||
        Files(program.package) != Files(direct.package))
      state.SkipWithError("the floor's files are not the program's");
    for (const Folders& folders : {program, direct}) {
      fs::remove_all(folders.temp);
      fs::remove_all(folders.package);
    }
  }
  for (auto _ : state) {
    Folders folders = DirectUnzipAndCopy(archive.zip, tempRoot, buf);
    state.PauseTiming();
    fs::remove_all(folders.temp);
    fs::remove_all(folders.package);
    state.ResumeTiming();
  }
  Report(state);
}
BENCHMARK(BM_Direct_UnzipAndCopy)->Apply(Args);

}  // namespace
}  // namespace zt
