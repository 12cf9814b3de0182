/*
 * Hands a new launcher to the current Platform, taking the reference before the move empties the
 * pointer.
 */
#include "tests/support/recording_launcher.h"

namespace zt::test {

RecordingLauncher& InstallRecordingLauncher() {
  auto launcher = std::make_unique<RecordingLauncher>();
  RecordingLauncher& ref = *launcher;
  Platform::Current().Replace<ProgramLauncher>(std::move(launcher));
  return ref;
}

}  // namespace zt::test
