#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/process_modules.h"

namespace zt::test {

// Processes for tests: each with its modules (executable first), listed in id order; one
// that does not open stands for another user's process or one that has ended.
class FakeProcessModules : public ProcessModules {
 public:
  struct Process {
    uint32_t id = 0;
    std::vector<std::string> modules;
    bool opens = true;
  };
  std::vector<Process> processes;

  std::vector<uint32_t> ProcessIds() override;
  bool Modules(uint32_t processId, std::vector<std::string>& modules) override;
};

// Puts a new FakeProcessModules into the current Platform and returns it.
FakeProcessModules& InstallFakeProcessModules();

}  // namespace zt::test
