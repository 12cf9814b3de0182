#pragma once

class QWidget;

namespace zt {

// The window a new window of the program belongs to when it was made without an owner: the
// modal window in front, else the active window, else any other window of the program on the
// screen (the visual keyboard, which never becomes active). Null when the program shows no
// other window: the new one is then a window of its own.
QWidget* OwnerForNewWindow(const QWidget* newWindow);

// Keeps an owned window together with its owner: transient for it (when it has no parent
// widget that says so already) and off the task bar, which shows the owner only. Call it
// before the window is shown.
void KeepWithOwner(QWidget* window, QWidget* owner);

}  // namespace zt
