/*
 * Checks which window gets the posted refresh message, using inbox windows made with a class name
 * and a title. Each test first calls the function with no window present, then adds a matching
 * window and decoys, and drains the queues to see what arrived where.
 */
#include "core/runtime.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "platform/windows.h"
#include "tests/support/message_inbox.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

using Received = test::MessageInbox::Received;
using Window = test::MessageInbox;

TEST(NotifyRuntimeRefreshTest, PostsTheRefreshToTheWindowNamedZentyp50Only) {
  test::ScopedPlatform machine;
  NotifyRuntimeRefresh();  // no runtime: nothing happens

  // Each decoy matches in one respect only, so looking up by class alone or by title alone would
  // be caught here.
  Window wrongTitle("Zentyp50", "Zentyp");
  Window wrongClass("TfrmVisualKeyboard", "Zentyp50");
  Window runtime("Zentyp50", "Zentyp50");
  NotifyRuntimeRefresh();
  EXPECT_EQ(runtime.Drain(), std::vector<Received>{Received("WM_ZENTYPREFRESH", 0, 0)});
  EXPECT_TRUE(wrongTitle.Drain().empty());
  EXPECT_TRUE(wrongClass.Drain().empty());
}

TEST(RefreshVisualKeyboardTest, PostsTheRefreshToTheVisualKeyboardWindowOfAnyTitle) {
  test::ScopedPlatform machine;
  RefreshVisualKeyboard();  // no window: nothing happens

  Window runtime("Zentyp50", "Zentyp50");
  Window keyboard("TfrmVisualKeyboard", "Greek - Visual Keyboard");
  RefreshVisualKeyboard();
  EXPECT_EQ(keyboard.Drain(), std::vector<Received>{Received("WM_ZENTYPREFRESH", 0, 0)});
  EXPECT_TRUE(runtime.Drain().empty());
}

}  // namespace
}  // namespace zt
