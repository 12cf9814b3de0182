#include "platform/qt/application.h"

#include <QAbstractButton>
#include <QEvent>
#include <QShortcutEvent>
#include <QWidget>
#include <string>

#include "platform/prompter.h"

namespace zt {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setQuitOnLastWindowClosed(false);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    if (beforeFirstWindow_ && event->type() == QEvent::Show && receiver->isWidgetType() &&
        static_cast<QWidget*>(receiver)->isWindow()) {
      std::function<void()> work = std::move(beforeFirstWindow_);
      beforeFirstWindow_ = nullptr;
      work();
    }
    // A button's mnemonic clicks it at once, as on Windows. Qt shows the button pressed for
    // 100 ms first and clicks it then, so an Enter typed right after Alt+letter reached the
    // window before the click had enabled the button it was meant for.
    if (event->type() == QEvent::Shortcut) {
      auto* button = qobject_cast<QAbstractButton*>(receiver);
      if (button && button->isEnabled() && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
        button->click();
        return true;
      }
    }
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    ShowException(e);
  } catch (...) {
    ShowException(std::runtime_error("Unknown exception"));
  }
  return true;
}

void TApplication::ShowException(const std::exception& e) {
  std::string message = e.what();
  // The VCL ends the message with a full stop unless it ends with one already (or with
  // another mark that sorts before it).
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  MessageBox(message, ApplicationTitle(), MB_OK | MB_ICONERROR);
}

}  // namespace zt
