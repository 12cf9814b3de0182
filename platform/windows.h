#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace zt {

// A window of this or another program of the same machine and user, as FindWindow found it;
// null is no window. The value means something only in the process that got it.
struct HWND__;
using HWND = HWND__*;
using UINT = uint32_t;
using WPARAM = uint64_t;
using LPARAM = int64_t;

// Registered messages take ids from here up; lower ids are the system's fixed messages.
inline constexpr UINT kFirstRegisteredMessage = 0xC000;
// Fixed system messages travel by their number.
inline constexpr UINT WM_FONTCHANGE = 0x001D;
// The first of the messages a program defines for its own windows.
inline constexpr UINT WM_USER = 0x0400;

// PostMessage to every top-level window of the machine.
inline HWND const HWND_BROADCAST = reinterpret_cast<HWND>(static_cast<uintptr_t>(0xFFFF));

// The process's id for a message name (names compare without regard to letter case); the
// same name gives the same id for the life of the process. 0 (ERROR_INVALID_PARAMETER) for an
// empty name, a name longer than 255 bytes or when the id range is used up. Other programs
// have their own ids: PostMessage carries the name.
UINT RegisterWindowMessage(const std::string& name);
// The name registered for `msg`; '' when `msg` is no registered message of this process.
std::string RegisteredMessageName(UINT msg);

// A live window of class `className` and title `title`; null when there is none.
HWND FindWindow(const std::string& className, const std::string& title);
// A live window of class `className`, whatever its title (the null title of Windows).
HWND FindWindow(const std::string& className, std::nullptr_t anyTitle);

// Queues a message for `window` and returns at once. A registered message goes by its name
// and reaches the window as the receiver's own id for that name. False (with GetLastError())
// when the window is gone, `msg` is a registered id this process does not know, or the
// window's queue is full. To HWND_BROADCAST the message goes to every live window of this
// user on the machine, skipping any whose queue is full, and the result is true (false only
// for an unknown registered id).
bool PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

// A window that takes messages from other programs (and from this one). It lives in the
// machine's runtime folder while the object lives; FindWindow sees it by class and title.
// Messages come from the same user only. Fd() becomes readable when messages wait;
// Dispatch() then hands each to the handler.
class MessageWindow {
 public:
  using Handler = std::function<void(UINT msg, WPARAM wParam, LPARAM lParam)>;

  // Raises Exception when the runtime folder cannot be used or the socket cannot be made.
  MessageWindow(std::string className, std::string title, Handler handler);
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  const std::string& ClassName() const { return className_; }
  const std::string& Title() const { return title_; }
  int Fd() const { return fd_; }
  // Reads the messages waiting now (a bounded number per call, so that a flood cannot hold
  // the caller) and calls the handler for each well-formed one from this user; others are
  // dropped. Does not block. An exception from the handler passes to the caller.
  void Dispatch();

 private:
  std::string className_;
  std::string title_;
  Handler handler_;
  std::string path_;
  int fd_ = -1;
};

}  // namespace zt
