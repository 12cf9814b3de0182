#pragma once

#include <map>
#include <string>

namespace zt::test {

// What runs of the real program left on a prefix: the registry's export (both hives) and
// every file and folder with its contents ("/" ends a folder's name), but the user's
// temporary folder (a killed install's unpacking folder stays there) and the registry's
// own files (their bytes differ for the same keys and values).
struct PrefixState {
  std::string registry;
  std::map<std::string, std::string> files;
};

PrefixState ReadPrefixState(const std::string& prefix);

// The registry lines and the files that differ, '' when none: the states are too large to
// print whole.
std::string Differences(const PrefixState& expected, const PrefixState& actual);

}  // namespace zt::test
