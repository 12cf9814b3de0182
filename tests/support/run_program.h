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

// The environment of this process changed by `env` (an empty value removes the variable).
std::vector<std::string> ChangedEnvironment(const std::map<std::string, std::string>& env);

// Runs a host program to its end (killed after `timeoutSeconds`) with the environment
// of this process changed by `env`, and gives back what it printed. The program runs in a
// process group of its own, which is ended when it returns: whatever it started and left
// running ends with it.
ProgramResult RunProgram(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& env = {},
                         int timeoutSeconds = 30, const std::string& input = "");

// The programs a test starts in the background. Each runs in a process group of its own and
// dies with the test process, however that ends; the destructor ends every group, so what
// they started goes too, also when the test fails.
class StartedPrograms {
 public:
  StartedPrograms() = default;
  ~StartedPrograms();
  StartedPrograms(const StartedPrograms&) = delete;
  StartedPrograms& operator=(const StartedPrograms&) = delete;

  // Starts `argv` with the environment changed by `env`; its standard output and error go
  // to the host file `output` when one is given, else they are this process's.
  pid_t Start(const std::vector<std::string>& argv,
              const std::map<std::string, std::string>& env = {}, const std::string& output = "");
  // The exit code of `pid` once it ended by itself within `seconds`; -1 when it did not end
  // normally in that time (it is then still running, and still ended with the others).
  int Wait(pid_t pid, double seconds);
  // Ends the group of `pid` now.
  void End(pid_t pid);
  // Kills the group of `pid` at once with SIGKILL, as a crash or a power cut would end the
  // program; true when that is what ended it, false when it had ended by itself first.
  bool Kill(pid_t pid);

 private:
  std::vector<pid_t> groups_;  // leaders, in the order started
};

// The host path of a binary of the build's product folder.
std::string ProductBinary(const std::string& name);

}  // namespace zt::test
