/*
 * Records messages sent to a window by registered name, reading them only when drained.
 */
#include "tests/support/message_inbox.h"

#include <poll.h>

#include <algorithm>

namespace zt::test {

// The callback fills `inbox`, which is declared before `window` and so is built first and
// destroyed last.
MessageInbox::MessageInbox(const std::string& className, const std::string& title)
    : window(className, title, [this](UINT msg, WPARAM w, LPARAM l) {
        inbox.emplace_back(RegisteredMessageName(msg), w, l);
      }) {}

const std::vector<MessageInbox::Received>& MessageInbox::Drain() {
  pollfd fd{window.Fd(), POLLIN, 0};
  // Each message restarts the 100 ms wait; the loop ends at the first quiet spell.
  while (poll(&fd, 1, 100) > 0)
    window.Dispatch();
  return inbox;
}

int MessageInbox::Count(const std::string& name) {
  Drain();
  return static_cast<int>(std::count_if(inbox.begin(), inbox.end(),
                                        [&](const Received& r) { return std::get<0>(r) == name; }));
}

}  // namespace zt::test
