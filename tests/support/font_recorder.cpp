/*
 * Moves a new recorder into the current Platform, keeping a reference for the test to inspect.
 */
#include "tests/support/font_recorder.h"

#include <memory>

namespace zt::test {

FontRecorder& InstallFontRecorder() {
  auto recorder = std::make_unique<FontRecorder>();
  FontRecorder& ref = *recorder;
  Platform::Current().Replace<FontResources>(std::move(recorder));
  return ref;
}

}  // namespace zt::test
