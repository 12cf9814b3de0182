#include "forms/timer.h"

namespace zt {

TTimer::TTimer(QObject* owner, const char* name) : QObject(owner) {
  setObjectName(name);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (OnTimer) OnTimer(this);
  });
  Restart();
}

void TTimer::SetInterval(int milliseconds) {
  interval_ = milliseconds;
  Restart();
}

void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Restart();
}

void TTimer::Restart() {
  timer_.stop();
  // An interval of 0 never fires, as with the VCL's timer.
  if (enabled_ && interval_ > 0) timer_.start(interval_);
}

}  // namespace zt
