#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>

namespace zt {

// The VCL's timer: OnTimer every Interval milliseconds while Enabled. Enabling a running
// timer changes nothing (it is not restarted); disabling and enabling it starts it afresh.
class TTimer : public QObject {
 public:
  explicit TTimer(QObject* owner, int interval = 1000, bool enabled = true);
  ~TTimer() override;

  int Interval() const { return interval_; }
  void SetInterval(int milliseconds);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  std::function<void()> OnTimer;

 private:
  friend class TManualTimerClock;
  void Start();
  void Fire();

  int interval_;
  bool enabled_ = false;
  int64_t due_ = 0;  // on a manual clock: when it fires next
  QTimer timer_;
};

// A clock that tests drive. While one lives, every timer runs on it instead of the event
// loop: Advance moves the time on and fires the timers that fall due, in time order, each
// at its own moment.
class TManualTimerClock {
 public:
  TManualTimerClock();
  ~TManualTimerClock();
  TManualTimerClock(const TManualTimerClock&) = delete;
  TManualTimerClock& operator=(const TManualTimerClock&) = delete;

  int64_t Now() const { return now_; }
  void Advance(int milliseconds);

 private:
  int64_t now_ = 0;
};

}  // namespace zt
