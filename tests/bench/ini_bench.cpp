// INI lookups at 10, 1,000 and 20,000 entries in one section (a package description's
// [Files] can be that long): every key read through the document (KeyNames then Value) and
// through TIniFile (ReadSection then ReadString of each listed key), and the section written
// key by key with SetValue, as the description writer does. Items are keys, so the rate is
// the cost per key; the file's parse is part of each read.

#include <benchmark/benchmark.h>

#include "platform/ini_file.h"
#include "platform/paths.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

std::string Line(int i) {
  return std::to_string(i) + "=\"Keyboard file number " + std::to_string(i) + "\",\"kbd" +
         std::to_string(i) + ".ztx\",0";
}

std::string Text(int entries) {
  std::string text = "[Package]\r\nVersion=6.0\r\n[Files]\r\n";
  for (int i = 0; i < entries; ++i)
    text += Line(i) + "\r\n";
  return text;
}

void BM_Ini_DocumentReadsEveryKey(benchmark::State& state) {
  const std::string text = Text(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    IniDocument doc;
    doc.Parse(text);
    size_t bytes = 0;
    for (const std::string& key : doc.KeyNames("Files"))
      bytes += doc.Value("Files", key)->size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Ini_DocumentReadsEveryKey)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

void BM_Ini_TIniFileReadsEveryKey(benchmark::State& state) {
  test::ScopedPlatform machine;
  const std::string file = WindowsPath(machine.Scratch("ztp.inf"));
  test::WriteHostFile(HostPath(file), Text(static_cast<int>(state.range(0))));
  int64_t listed = 0;
  for (auto _ : state) {
    TIniFile ini(file);
    TStringList keys;
    ini.ReadSection("Files", keys);
    size_t bytes = 0;
    for (const std::string& key : keys.Items())
      bytes += ini.ReadString("Files", key, "").size();
    benchmark::DoNotOptimize(bytes);
    listed = keys.Count();
  }
  // Items are the file's entries, which the parse goes through. The key list holds at most
  // 16,384 bytes of names: of 20,000 keys some 2,900 are listed and read.
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["listed"] = static_cast<double>(listed);
}
BENCHMARK(BM_Ini_TIniFileReadsEveryKey)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

void BM_Ini_SetValueKeyByKey(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  std::vector<std::pair<std::string, std::string>> lines;
  for (int i = 0; i < entries; ++i) {
    std::string line = Line(i);
    size_t eq = line.find('=');
    lines.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
  for (auto _ : state) {
    IniDocument doc;
    doc.SetValue("Package", "Version", "6.0");
    for (const auto& [key, value] : lines)
      doc.SetValue("Files", key, value);
    benchmark::DoNotOptimize(doc.Text().size());
  }
  state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(BM_Ini_SetValueKeyByKey)->Arg(10)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zt
