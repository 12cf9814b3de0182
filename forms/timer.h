#pragma once

#include <QObject>
#include <QTimer>

#include "forms/form.h"

namespace zt {

// A timer of the user-interface thread: while Enabled, OnTimer runs every Interval
// milliseconds. Setting Enabled or Interval starts the count afresh, so that stopping and
// starting it again measures from now.
class TTimer : public QObject {
 public:
  explicit TTimer(QObject* owner, const char* name = "");

  int Interval() const { return interval_; }
  void SetInterval(int milliseconds);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  TNotifyEvent OnTimer;

 private:
  void Restart();

  QTimer timer_;
  int interval_ = 1000;
  bool enabled_ = true;
};

}  // namespace zt
