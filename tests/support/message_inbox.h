#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "platform/windows.h"

namespace zt::test {

// A window of this process that records the registered messages posted to it, as the
// runtime's "Zentyp50" window would receive them.
struct MessageInbox {
  using Received = std::tuple<std::string, WPARAM, LPARAM>;

  MessageInbox(const std::string& className, const std::string& title);
  // What has arrived within a short while: posting is asynchronous.
  const std::vector<Received>& Drain();
  // How many messages of that name arrived, after draining.
  int Count(const std::string& name);

  std::vector<Received> inbox;
  MessageWindow window;
};

}  // namespace zt::test
