#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>

#include "forms/form.h"

namespace zt::test {

// Runs `act` on the modal window as soon as it is up (the entry under test is blocked in
// its exec until then).
inline void WhenShown(std::function<void(TForm&)> act, int tries = 200) {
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

}  // namespace zt::test
