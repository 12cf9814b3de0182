// The main of the widget tests: an application object on Qt's offscreen platform, then
// every test.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/qt/application.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The program's application object, so that widget tests see its event dispatch.
  zt::TApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
