#pragma once

#include <string>
#include <vector>

#include "platform/process.h"

namespace zt::test {

// A program launcher that starts nothing and records what would have started.
class RecordingLauncher : public ProgramLauncher {
 public:
  struct Start_ {
    std::vector<std::string> argv;
    std::string workingDir;
  };
  int Start(const std::vector<std::string>& argv, const std::string& hostWorkingDir) override {
    starts.push_back({argv, hostWorkingDir});
    return result;
  }
  std::vector<Start_> starts;
  int result = 0;  // what Start returns: 0, or an errno value
};

// Puts a new RecordingLauncher into the current Platform and returns it.
RecordingLauncher& InstallRecordingLauncher();

}  // namespace zt::test
