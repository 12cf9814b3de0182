/*
 * Checks that a message posted to a message window waits until the Qt event loop runs and then
 * reaches the window's handler, in the order of posting.
 */
#include "platform/qt/message_window_notifier.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <vector>

#include "platform/windows.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

TEST(MessageWindowNotifierTest, PostedMessagesReachTheHandlerFromTheEventLoop) {
  test::ScopedPlatform machine;
  std::vector<WPARAM> received;
  MessageWindow window("TfrmVisualKeyboard", "Visual Keyboard",
                       [&](UINT, WPARAM w, LPARAM) { received.push_back(w); });
  MessageWindowNotifier notifier(window);

  HWND h = FindWindow("TfrmVisualKeyboard", nullptr);
  ASSERT_NE(h, nullptr);
  UINT unicode = RegisterWindowMessage("WM_ZTVISUALKEYBOARD_UNICODE");
  ASSERT_TRUE(PostMessage(h, unicode, 1, 0));
  ASSERT_TRUE(PostMessage(h, unicode, 0, 0));
  EXPECT_TRUE(received.empty()) << "nothing is delivered outside the event loop";

  QElapsedTimer timer;
  timer.start();
  // Stops as soon as both messages are in, and gives up after 3000 ms so that a lost message fails
  // the comparison below instead of hanging the run.
  while (received.size() < 2 && timer.elapsed() < 3000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(received, (std::vector<WPARAM>{1, 0}));
}

}  // namespace
}  // namespace zt
