// ztuninst: the clean-up program of the product uninstall. The uninstall runs it from the
// temporary folder as its last step, because a running program cannot remove its own file:
// it waits for the uninstalling program to end, removes the program and the library it
// held, and the folder they leave empty, and deletes itself.

#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <string>
#include <thread>

#include "core/directories.h"
#include "core/system_services.h"
#include "platform/file_usage.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/qt/application.h"
#include "platform/qt/qt_prompter.h"
#include "platform/reboot.h"

namespace {

const char kUsage[] =
    "Usage: ztuninst [-R] PROGRAM LIBRARY\n"
    "  Waits until PROGRAM is no longer in use (at most 60 seconds), deletes PROGRAM and\n"
    "  LIBRARY (Windows paths) where they exist, removes their folder and its parents while\n"
    "  they are empty, and deletes its own file. A file that cannot be deleted is deleted at\n"
    "  the next restart. With -R, or when a file had to wait for the restart, it asks\n"
    "  whether to restart Windows. A file that cannot be scheduled either is named on\n"
    "  stderr, and the exit status is 1. The machine is the one named by ZENTYP_PREFIX; the\n"
    "  machine is not started.\n";

constexpr auto kWaitLimit = std::chrono::seconds(60);
constexpr auto kPollInterval = std::chrono::milliseconds(100);

void WaitUntilFree(const std::string& program) {
  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  while (zt::IsFileInUse(program) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(kPollInterval);
}

void DeleteOwnFile() {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return;
  self[n] = '\0';
  unlink(self);
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  bool restart = false;
  bool left = false;
  if (argc > first && std::string(argv[first]) == "-R") {
    restart = true;
    ++first;
  }
  if (argc - first != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string program = argv[first];
  const std::string library = argv[first + 1];
  try {
    WaitUntilFree(program);
    for (const std::string& file : {program, library}) {
      if (!zt::FileExists(file)) continue;
      const zt::TDeleteOutcome outcome = zt::DeleteFileNowOrOnReboot(file);
      if (outcome == zt::TDeleteOutcome::Scheduled) restart = true;
      if (outcome == zt::TDeleteOutcome::Left) {
        // No restart would remove it: say so, and end with a failure.
        std::fprintf(stderr, "ztuninst: '%s' is in use and could not be scheduled for deletion\n",
                     file.c_str());
        left = true;
      }
    }
    zt::RemoveDirectoryAndEmptyParents(zt::ExtractFileDir(program));
    if (zt::ExtractFileDir(library) != zt::ExtractFileDir(program))
      zt::RemoveDirectoryAndEmptyParents(zt::ExtractFileDir(library));
    if (restart) {
      if (!zt::Machine().hasDisplay) setenv("QT_QPA_PLATFORM", "offscreen", 0);
      zt::TApplication app(argc, argv);
      if (zt::Machine().hasDisplay) zt::InstallQtPrompter();
      zt::SetApplicationTitle("Quenderwick Zentyp");
      zt::RestartWindows(zt::SRestartToRemoveFiles);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ztuninst: %s\n", e.what());
    DeleteOwnFile();
    return 1;
  }
  DeleteOwnFile();
  return zt::ProgramExitCode(left ? 1 : 0);
}
