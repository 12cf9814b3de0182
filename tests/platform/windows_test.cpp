/*
 * Exercises window lookup and messages between processes, carried by Unix datagram sockets in the
 * machine's runtime folder. PostMessage or a raw sendto queues a datagram on a window's socket;
 * nothing reaches the handler until the owner calls Dispatch, which the tests do through
 * DispatchUntil. Messages are collected in an Inbox in order of arrival. Registered messages
 * travel by name because their numbers can differ between processes, and fixed system messages
 * travel by number. Every test that opens a window first sets up a ScopedPlatform, so that it sees
 * only its own windows.
 */
#include "platform/windows.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "platform/errors.h"
#include "platform/platform.h"
#include "tests/support/scoped_platform.h"

namespace zt {
namespace {

using Received = std::tuple<UINT, WPARAM, LPARAM>;

// Stores what a window receives. The handler keeps a pointer to this object, so an Inbox must stay
// in place and outlive its window; the tests declare it first for that reason.
struct Inbox {
  std::vector<Received> messages;
  MessageWindow::Handler Handler() {
    return [this](UINT msg, WPARAM w, LPARAM l) { messages.emplace_back(msg, w, l); };
  }
};

// Dispatches until `count` messages have come or a few seconds have passed.
void DispatchUntil(MessageWindow& window, const Inbox& inbox, size_t count) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (inbox.messages.size() < count && std::chrono::steady_clock::now() < deadline) {
    // Waiting in slices of 50 ms lets the loop look at the deadline again. Running out of time is
    // not reported here, so callers must check the number of messages themselves.
    pollfd fd{window.Fd(), POLLIN, 0};
    if (poll(&fd, 1, 50) > 0) window.Dispatch();
  }
}

// Calls find every 10 ms for about three seconds, since another process may not have created its
// window yet. The result is nullptr when time runs out.
template <class F>
HWND WaitForWindow(F find) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < deadline) {
    if (HWND h = find()) return h;
    usleep(10000);
  }
  return nullptr;
}

std::vector<std::string> WindowFiles() {
  std::vector<std::string> names;
  if (DIR* d = opendir(Machine().runtimeDir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      // The length check leaves out a file named just ".win". A runtime folder that cannot be
      // opened yields an empty list.
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".win") == 0) names.push_back(name);
    }
    closedir(d);
  }
  return names;
}

TEST(WindowMessageTest, RegisteredIdsFollowTheNameWithoutRegardToCase) {
  UINT refresh = RegisterWindowMessage("WM_TEST_REFRESH");
  EXPECT_GE(refresh, kFirstRegisteredMessage);
  EXPECT_EQ(RegisterWindowMessage("wm_test_refresh"), refresh);
  EXPECT_NE(RegisterWindowMessage("WM_TEST_OTHER"), refresh);
  EXPECT_EQ(RegisteredMessageName(refresh), "WM_TEST_REFRESH");
  // A system message number has no registered name, which shows as an empty string.
  EXPECT_EQ(RegisteredMessageName(0x001D), "");
  // Zero is the failure result, given for an empty name and for one of 256 characters.
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
  EXPECT_EQ(RegisterWindowMessage(std::string(256, 'x')), 0u);
}

TEST(WindowMessageTest, FindsAWindowByClassAndTitleWhileItLives) {
  test::ScopedPlatform machine;
  EXPECT_EQ(FindWindow("Zentyp50", "Zentyp50"), nullptr);
  Inbox inbox;
  {
    MessageWindow window("TfrmVisualKeyboard", "Visual Keyboard - Café", inbox.Handler());
    HWND h = FindWindow("TfrmVisualKeyboard", "Visual Keyboard - Café");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(FindWindow("tfrmvisualkeyboard", "VISUAL keyboard - Café"), h);
    EXPECT_EQ(FindWindow("TfrmVisualKeyboard", nullptr), h);
    // A null title matches any title, but an empty one is compared as text and so does not match
    // this window.
    EXPECT_EQ(FindWindow("TfrmVisualKeyboard", ""), nullptr);
    EXPECT_EQ(FindWindow("Zentyp50", nullptr), nullptr);

    UINT update = RegisterWindowMessage("WM_ZTVISUALKEYBOARD_UPDATE");
    // The extreme values show that both parameters keep all 64 bits and that the second keeps its
    // sign.
    ASSERT_TRUE(PostMessage(h, update, UINT64_MAX, INT64_MIN));
    ASSERT_TRUE(PostMessage(h, 0x001D, 7, -1));  // a fixed system message goes by number
    DispatchUntil(window, inbox, 2);
    ASSERT_EQ(inbox.messages.size(), 2u);
    EXPECT_EQ(inbox.messages[0], Received(update, UINT64_MAX, INT64_MIN));
    EXPECT_EQ(inbox.messages[1], Received(0x001D, 7, -1));

    EXPECT_FALSE(PostMessage(h, 0xFFF0, 0, 0)) << "an id this process never registered";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  // The window was destroyed at the end of the block, so neither the lookup nor its socket file
  // may remain.
  EXPECT_EQ(FindWindow("TfrmVisualKeyboard", nullptr), nullptr);
  EXPECT_TRUE(WindowFiles().empty());
  EXPECT_FALSE(PostMessage(nullptr, 0x001D, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

// The child registers other names first, so its id for the message differs from ours: the
// name is what must arrive.
TEST(WindowMessageTest, ReachesAWindowOfAnotherProcessByName) {
  test::ScopedPlatform machine;
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  // Forking after the machine is set up makes both processes use the same runtime folder.
  pid_t child = fork();
  if (child == 0) {
    close(report[0]);
    for (int i = 0; i < 5; ++i)
      RegisterWindowMessage("WM_CHILD_ONLY_" + std::to_string(i));
    Inbox inbox;
    MessageWindow window("Zentyp50", "Zentyp50", inbox.Handler());
    DispatchUntil(window, inbox, 1);
    std::string line;
    if (!inbox.messages.empty()) {
      auto [msg, w, l] = inbox.messages[0];
      line = RegisteredMessageName(msg) + " " + std::to_string(w) + " " + std::to_string(l);
    }
    if (write(report[1], line.data(), line.size()) < 0) _exit(1);
    // _exit ends the child without running destructors for its copies of the parent's objects or
    // returning into the test runner.
    _exit(0);
  }
  // With the parent's write end closed, the read below ends when the child exits, even if it wrote
  // nothing.
  close(report[1]);
  UINT refresh = RegisterWindowMessage("WM_ZENTYPREFRESH");
  HWND h = WaitForWindow([] { return FindWindow("Zentyp50", "Zentyp50"); });
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(PostMessage(h, refresh, 42, -42));
  char buffer[128] = {};
  // This blocks until the child reports or exits. The child stops waiting for messages after about
  // three seconds, so the read does not hang on a lost message.
  ssize_t n = read(report[0], buffer, sizeof buffer - 1);
  close(report[0]);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), "WM_ZENTYPREFRESH 42 -42");
}

TEST(WindowMessageTest, AWindowWhoseOwnerDiedIsNoWindowAndItsSocketIsCleanedUp) {
  test::ScopedPlatform machine;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    MessageWindow window("Zentyp50", "Zentyp50", [](UINT, WPARAM, LPARAM) {});
    // The byte is sent only once the window exists, so the parent can look it up right after
    // reading it, without polling.
    if (write(ready[1], "y", 1) != 1) _exit(1);
    for (;;)
      pause();
  }
  close(ready[1]);
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  HWND h = FindWindow("Zentyp50", "Zentyp50");
  ASSERT_NE(h, nullptr);
  // SIGKILL cannot be caught, so the window's destructor never runs. Waiting for the child
  // afterwards makes sure that it is gone before the checks.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);

  ASSERT_EQ(WindowFiles().size(), 1u) << "a killed owner leaves its socket behind";
  EXPECT_EQ(FindWindow("Zentyp50", "Zentyp50"), nullptr);
  // The handle was obtained while the owner lived; posting to it must now fail as it does for a
  // handle that is no window.
  EXPECT_FALSE(PostMessage(h, 0x001D, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);

  MessageWindow fresh("Other", "Other", [](UINT, WPARAM, LPARAM) {});
  // One file is left, not two: it belongs to the new window, and the dead owner's socket is gone.
  EXPECT_EQ(WindowFiles().size(), 1u) << "binding a window removes stale sockets";
}

// Builds a raw message: 4 bytes of magic, the number with its lowest byte first, 16 bytes of
// parameters, one length byte and the name. The header is thus 25 bytes long. The length is passed
// separately from the name so that tests can make the two disagree.
std::string Datagram(const char magic[4], uint32_t msg, uint8_t nameLength,
                     const std::string& name) {
  std::string d(magic, 4);
  for (int i = 0; i < 4; ++i)
    d += static_cast<char>(msg >> (8 * i));
  d += std::string(16, '\x01');  // wParam and lParam
  d += static_cast<char>(nameLength);
  return d + name;
}

// The address of the one window socket of the machine.
sockaddr_un OnlyWindowAddress() {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::vector<std::string> files = WindowFiles();
  EXPECT_EQ(files.size(), 1u);
  if (files.size() == 1) {
    std::string path = Machine().runtimeDir + "/" + files[0];
    // The address starts zeroed and at most size minus one bytes are copied, so the path always
    // ends in a NUL.
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  }
  return addr;
}

TEST(WindowMessageTest, DropsMalformedDatagrams) {
  test::ScopedPlatform machine;
  Inbox inbox;
  MessageWindow window("Target", "Target", inbox.Handler());
  sockaddr_un addr = OnlyWindowAddress();

  // Each item breaks one rule of the layout or its limits. Cutting a valid 25-byte header to 24
  // bytes, for instance, leaves it one byte short.
  const std::string bad[] = {
      "",
      "ZTM1",
      Datagram("ZTM0", 0x10, 0, ""),                    // wrong magic
      Datagram("ZTM1", 0x10, 0, "").substr(0, 24),      // short header
      Datagram("ZTM1", 0, 5, "WM_X"),                   // name shorter than its length
      Datagram("ZTM1", 0, 3, "WM_X"),                   // trailing bytes
      Datagram("ZTM1", 0x10, 4, "WM_X"),                // both a number and a name
      Datagram("ZTM1", 0xC123, 0, ""),                  // registered id without a name
      Datagram("ZTM1", 0, 4, std::string("W\0_X", 4)),  // NUL in the name
      Datagram("ZTM1", 0, 255, std::string(300, 'x')),  // oversized
      std::string(4096, 'Z'),
  };
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  // A Unix datagram socket queues only a few datagrams, so each is taken in turn.
  for (const std::string& d : bad) {
    ASSERT_EQ(sendto(fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr),
              static_cast<ssize_t>(d.size()));
    // Nothing is checked inside the loop. A bad datagram that got through would be stored in the
    // inbox and upset the count of exactly one below.
    window.Dispatch();
  }
  // Number 0 with a name marks a registered message; 12 is the exact length of WM_TEST_GOOD.
  std::string good = Datagram("ZTM1", 0, 12, "WM_TEST_GOOD");
  ASSERT_GT(
      sendto(fd, good.data(), good.size(), 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(fd);
  DispatchUntil(window, inbox, 1);
  ASSERT_EQ(inbox.messages.size(), 1u);
  // Registering the name only now still gives the id that was delivered, because the name was
  // already registered on receipt. Both parameters consist of 01 bytes, as Datagram filled them.
  EXPECT_EQ(inbox.messages[0], Received(RegisterWindowMessage("WM_TEST_GOOD"),
                                        0x0101010101010101ull, 0x0101010101010101ll));
}

TEST(WindowMessageTest, RefusesMessagesFromAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "sending as another user needs root";
  test::ScopedPlatform machine;
  Inbox inbox;
  MessageWindow window("Target", "Target", inbox.Handler());
  sockaddr_un addr = OnlyWindowAddress();
  // The stranger connects while it may still reach the private folder, then sends as nobody.
  pid_t child = fork();
  if (child == 0) {
    int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    std::string d = Datagram("ZTM1", 0, 16, "WM_TEST_STRANGER");
    // Connecting needs access to the private folder, so it happens while the child is still root;
    // the connected socket stays usable afterwards.
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) _exit(1);
    // The group must go first, because a process that has given up root may no longer change it.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    // The exit code tells which step failed: 1 for connecting, 2 for dropping root, 3 for sending.
    // Code 0 means the datagram was sent, so any refusal happens on the receiving side.
    _exit(send(fd, d.data(), d.size(), 0) == static_cast<ssize_t>(d.size()) ? 0 : 3);
  }
  int status = -1;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  HWND h = FindWindow("Target", "Target");
  // This message is queued behind the stranger's. If that one were accepted it would arrive first,
  // so finding only WM_TEST_OWN shows that it was dropped.
  ASSERT_TRUE(PostMessage(h, RegisterWindowMessage("WM_TEST_OWN"), 0, 0));
  DispatchUntil(window, inbox, 1);
  ASSERT_EQ(inbox.messages.size(), 1u);
  EXPECT_EQ(RegisteredMessageName(std::get<0>(inbox.messages[0])), "WM_TEST_OWN");
}

TEST(WindowMessageTest, ABroadcastReachesEveryLiveWindowAndSkipsAFullOne) {
  test::ScopedPlatform machine;
  // A broadcast succeeds even when there is nobody to receive it.
  EXPECT_TRUE(PostMessage(HWND_BROADCAST, WM_FONTCHANGE, 0, 0));  // no window at all
  Inbox first, full;
  MessageWindow a("TestA", "A", first.Handler());
  MessageWindow b("TestB", "B", full.Handler());
  HWND toB = FindWindow("TestB", "B");
  ASSERT_NE(toB, nullptr);
  int queued = 0;
  // Nothing dispatches b, so its queue fills until a post fails. The cap of 100,000 keeps the loop
  // from running forever if that never happens.
  while (PostMessage(toB, 0x0400, 0, 0) && queued < 100000)
    ++queued;
  // The error must be read before another platform call can change it; it confirms that the loop
  // ended on a full queue and not at the cap.
  ASSERT_EQ(GetLastError(), static_cast<uint32_t>(ERROR_NOT_ENOUGH_MEMORY));
  // The full window must neither block the broadcast nor make it fail.
  EXPECT_TRUE(PostMessage(HWND_BROADCAST, WM_FONTCHANGE, 1, 2));
  DispatchUntil(a, first, 1);
  ASSERT_EQ(first.messages.size(), 1u);
  EXPECT_EQ(first.messages[0], Received(WM_FONTCHANGE, 1, 2));
  // A registered message goes by its name to everyone too.
  const UINT refresh = RegisterWindowMessage("WM_TEST_BROADCAST");
  EXPECT_TRUE(PostMessage(HWND_BROADCAST, refresh, 0, 0));
  // The inbox is not emptied between broadcasts, so the target is two messages in all.
  DispatchUntil(a, first, 2);
  ASSERT_EQ(first.messages.size(), 2u);
  EXPECT_EQ(std::get<0>(first.messages[1]), refresh);
}

}  // namespace
}  // namespace zt
