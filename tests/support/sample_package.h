#pragma once

#include <string>

namespace zt::test {

// The archive of samples/zentyp-sample.ztp, the package the README's first run installs: its
// description, two keyboards, a visual keyboard for the Greek one and a readme.
std::string SamplePackage();

}  // namespace zt::test
