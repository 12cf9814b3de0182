/*
 * Drives modal windows and single controls from a test by handing Qt the events a user would
 * cause. WhenShown has to be called before the entry that blocks in its modal loop, since its
 * timer fires from inside that loop. Key and mouse events go through sendEvent, so the control has
 * handled them when the helper returns.
 */
#include "tests/support_qt/form_helpers.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace zt::test {

PlatformConfig WithDisplay() {
  PlatformConfig config;
  config.hasDisplay = true;
  return config;
}

void WhenShown(std::function<void(TForm&)> act, int tries) {
  // Looks every 5 ms: with 200 tries that is 201 looks, about a second, before the failure. The
  // lambda is mutable so that it can move `act` on to the next look.
  QTimer::singleShot(5, [act = std::move(act), tries]() mutable {
    auto* form = qobject_cast<TForm*>(QApplication::activeModalWidget());
    if (form && form->isVisible()) {
      act(*form);
    } else if (tries > 0) {
      WhenShown(std::move(act), tries - 1);
    } else {
      ADD_FAILURE() << "no window came up";
    }
  });
}

void PressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers) {
  const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
}

void Click(QWidget* target, QEvent::Type type) {
  const QPointF at(2, 2);
  QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

void PressEscape(TForm& form) {
  PressKey(QApplication::focusWidget() ? QApplication::focusWidget() : &form, Qt::Key_Escape);
}

DroppedList DropDown(QComboBox* combo) {
  combo->showPopup();
  QApplication::processEvents();
  DroppedList dropped;
  dropped.box = QRect(combo->mapToGlobal(QPoint(0, 0)), combo->size());
  QAbstractItemView* view = combo->view();
  dropped.list = view->window()->geometry();
  const QRect inside = view->viewport()->rect();
  for (int row = 0; row < combo->count(); ++row) {
    // Rows wider than the list count too: only their height decides whether they show.
    const QRect rect = view->visualRect(combo->model()->index(row, 0));
    // QRect's bottom() is the last pixel row inside: in a viewport 40 high (bottom 39) a row from
    // 20 to 39 counts, one from 21 to 40 does not.
    const bool shown = rect.top() >= inside.top() && rect.bottom() <= inside.bottom();
    dropped.rows += shown;
    if (row == combo->currentIndex()) dropped.currentShown = shown;
  }
  combo->hidePopup();
  QApplication::processEvents();
  return dropped;
}

}  // namespace zt::test
