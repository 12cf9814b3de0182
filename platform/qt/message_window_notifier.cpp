#include "platform/qt/message_window_notifier.h"

namespace zt {

MessageWindowNotifier::MessageWindowNotifier(MessageWindow& window, QObject* parent)
    : QObject(parent), notifier_(window.Fd(), QSocketNotifier::Read) {
  // Dispatch reads a bounded batch; the notifier fires again while more wait.
  QObject::connect(&notifier_, &QSocketNotifier::activated, this, [&window] { window.Dispatch(); });
}

}  // namespace zt
