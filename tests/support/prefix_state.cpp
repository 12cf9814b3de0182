/*
 * Takes a snapshot of a prefix as text and file contents, then compares two snapshots and words
 * the differences. Paths are kept relative to the prefix, so states of two different prefixes can
 * be compared.
 */
#include "tests/support/prefix_state.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "tests/support/run_program.h"

namespace zt::test {

namespace fs = std::filesystem;

PrefixState ReadPrefixState(const std::string& prefix) {
  PrefixState state;
  state.registry = RunProgram({ProductBinary("ztreg"), "export"}, {{"ZENTYP_PREFIX", prefix}}).out;
  for (auto it = fs::recursive_directory_iterator(prefix); it != fs::end(it); ++it) {
    const std::string path = fs::relative(it->path(), prefix).string();
    // A match at position 0 covers names that merely begin this way, at the top of the prefix
    // only.
    if (path.rfind("registry.db", 0) == 0) continue;
    if (it->path().filename() == "Temp" &&
        it->path().parent_path().filename() == "Local Settings") {
      // Without this the iterator would still descend into the skipped folder on its next step.
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_directory()) {
      state.files[path + "/"] = "";
    } else {
      std::ifstream in(it->path(), std::ios::binary);
      state.files[path] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return state;
}

std::string Differences(const PrefixState& expected, const PrefixState& actual) {
  std::ostringstream out;
  auto lines = [](const std::string& text) {
    std::multiset<std::string> set;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      set.insert(line);
    return set;
  };
  const auto want = lines(expected.registry), got = lines(actual.registry);
  // Both loops share this count, which also rises for lines not printed: 12 lacking lines print 10
  // and leave room for 8 of the second kind.
  int shown = 0;
  for (const auto& line : want)
    if (!got.count(line) && shown++ < 10) out << "registry lacks: " << line << "\n";
  for (const auto& line : got)
    if (!want.count(line) && shown++ < 20) out << "registry also has: " << line << "\n";
  // Keeps unequal exports from giving an empty result when each line of one occurs in the other.
  if (shown == 0 && expected.registry != actual.registry) out << "registry lines out of order\n";
  for (const auto& [path, contents] : expected.files) {
    auto it = actual.files.find(path);
    if (it == actual.files.end())
      out << "missing: " << path << "\n";
    else if (it->second != contents)
      out << "differs: " << path << "\n";
  }
  for (const auto& [path, contents] : actual.files)
    if (!expected.files.count(path)) out << "also there: " << path << "\n";
  return out.str();
}

}  // namespace zt::test
