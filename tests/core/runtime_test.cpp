#include "core/runtime.h"

#include <poll.h>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "platform/windows.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

using Received = std::tuple<std::string, WPARAM, LPARAM>;

struct Window {
  std::vector<Received> inbox;
  MessageWindow window;
  Window(const std::string& className, const std::string& title)
      : window(className, title, [this](UINT msg, WPARAM w, LPARAM l) {
          inbox.emplace_back(RegisteredMessageName(msg), w, l);
        }) {}
  // What has arrived within a short while: posting is asynchronous.
  const std::vector<Received>& Drain() {
    pollfd fd{window.Fd(), POLLIN, 0};
    while (poll(&fd, 1, 100) > 0)
      window.Dispatch();
    return inbox;
  }
};

TEST(NotifyRuntimeRefreshTest, PostsTheRefreshToTheWindowNamedZentyp50Only) {
  test::ScopedPlatform machine;
  NotifyRuntimeRefresh();  // no runtime: nothing happens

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
