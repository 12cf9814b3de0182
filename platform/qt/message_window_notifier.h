#pragma once

#include <QObject>
#include <QSocketNotifier>

#include "platform/windows.h"

namespace zt {

// Joins a MessageWindow to the Qt event loop: its messages reach its handler from the loop,
// like the posted messages of a Windows window. The window must outlive this object.
class MessageWindowNotifier : public QObject {
 public:
  explicit MessageWindowNotifier(MessageWindow& window, QObject* parent = nullptr);

 private:
  QSocketNotifier notifier_;
};

}  // namespace zt
