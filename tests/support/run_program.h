#pragma once

#include <sys/types.h>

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

// A host program started in the background, its output discarded, for tests that stop it
// part way (SIGKILL, as a crash or a power cut would). Destruction kills it if it still runs.
class StartedProgram {
 public:
  StartedProgram(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& env = {});
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  // Whether it has ended, without waiting.
  bool Ended();
  // Ends it with SIGKILL, unless it has ended, and waits for it.
  void Kill();
  // Whether Kill() ended it (rather than the program itself).
  bool Killed() const;

 private:
  pid_t pid_ = 0;
  int status_ = 0;
  bool ended_ = false;
};

// The host path of a binary of the build's product folder.
std::string ProductBinary(const std::string& name);

}  // namespace zt::test
