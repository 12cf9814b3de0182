#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zt::test {

// The entries (name, bytes) of samples/zentyp-sample.ztp, the package the README's first run
// installs: two keyboards, a visual keyboard for the Greek one, a readme and the description.
std::vector<std::pair<std::string, std::string>> SamplePackageEntries();
// The archive of those entries.
std::string SamplePackage();

}  // namespace zt::test
