#pragma once

#include <map>
#include <string>
#include <vector>

namespace zt::test {

struct ProgramResult {
  int exitCode = -1;  // -1 when it did not end by itself within the time limit
  std::string out;
  std::string err;
};

// Runs a host program to its end (killed after `timeoutSeconds`) with the environment
// of this process changed by `env` (an empty value removes the variable), and gives back
// what it printed.
ProgramResult RunProgram(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& env = {},
                         int timeoutSeconds = 30, const std::string& input = "");

// The host path of a binary of the build's product folder.
std::string ProductBinary(const std::string& name);

}  // namespace zt::test
