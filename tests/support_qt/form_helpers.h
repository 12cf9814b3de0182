#pragma once

#include <QEvent>
#include <QRect>
#include <functional>

#include "forms/form.h"
#include "platform/exception.h"
#include "platform/platform.h"

class QComboBox;
class QWidget;

namespace zt::test {

// A machine whose windows are shown (the widget tests run on the offscreen platform).
PlatformConfig WithDisplay();

// Runs `act` on the modal window as soon as it is up (the entry under test is blocked in
// its exec until then); fails the test when none comes up.
void WhenShown(std::function<void(TForm&)> act, int tries = 200);

// The window as the form class the test expects; raises for another one.
template <class T>
T& As(TForm& form) {
  auto* f = dynamic_cast<T*>(&form);
  if (!f) throw Exception(std::string("unexpected window ") + form.metaObject()->className());
  return *f;
}

// A key as the user presses and releases it on a control.
void PressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = {});
// A left mouse event at (2, 2) of the control.
void Click(QWidget* target, QEvent::Type type = QEvent::MouseButtonRelease);
// Escape on the focused control of the active window, or on the window.
void PressEscape(TForm& form);

// Where a combo box's list shows once dropped down (global coordinates, beside the box's own)
// how many rows it shows whole, and whether the current item is among them. The list is closed
// again.
struct DroppedList {
  QRect box;
  QRect list;
  int rows = 0;
  bool currentShown = false;
};
DroppedList DropDown(QComboBox* combo);

}  // namespace zt::test
