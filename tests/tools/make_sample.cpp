// Writes the sample package of the README (samples/zentyp-sample.ztp) from the fixture
// writers: make_sample <output file>.
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "tests/support/sample_package.h"
#include "tests/support/scoped_platform.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample <output .ztp>\n");
    return 2;
  }
  try {
    // Written beside the old one and renamed over it: a failed run leaves the old file whole.
    const std::string target = argv[1];
    const std::string temp = target + ".tmp";
    zt::test::WriteHostFile(temp, zt::test::SamplePackage());
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
      std::remove(temp.c_str());
      throw std::runtime_error("cannot replace " + target);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_sample: %s\n", e.what());
    return 1;
  }
  return 0;
}
