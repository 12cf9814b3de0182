/*
 * Runs timers on Qt's event loop or, while a TManualTimerClock lives, on time moved by Advance.
 * Both ways end in Fire, which calls OnTimer. Timers stay in g_timers for their whole life, so the
 * clock can restart the enabled ones on the other side when it comes and goes.
 */
#include "forms/timer.h"

#include <algorithm>
#include <vector>

namespace zt {
namespace {

TManualTimerClock* g_clock = nullptr;
std::vector<TTimer*> g_timers;  // every timer, for the manual clock

}  // namespace

TTimer::TTimer(QObject* owner, int interval, bool enabled) : QObject(owner), interval_(interval) {
  g_timers.push_back(this);
  connect(&timer_, &QTimer::timeout, this, [this] { Fire(); });
  // enabled_ is still false here, so passing true does start the timer.
  SetEnabled(enabled);
}

TTimer::~TTimer() {
  g_timers.erase(std::remove(g_timers.begin(), g_timers.end(), this), g_timers.end());
}

void TTimer::SetInterval(int milliseconds) {
  interval_ = milliseconds;
  if (enabled_) Start();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled)
    Start();
  else
    timer_.stop();
}

void TTimer::Start() {
  if (g_clock) {
    due_ = g_clock->Now() + interval_;
    timer_.stop();
  } else {
    timer_.start(interval_);
  }
}

void TTimer::Fire() {
  if (enabled_ && OnTimer) OnTimer();
}

TManualTimerClock::TManualTimerClock() {
  g_clock = this;
  for (TTimer* timer : g_timers)
    if (timer->enabled_) timer->Start();
}

TManualTimerClock::~TManualTimerClock() {
  g_clock = nullptr;
  for (TTimer* timer : g_timers)
    if (timer->enabled_) timer->Start();
}

void TManualTimerClock::Advance(int milliseconds) {
  const int64_t end = now_ + milliseconds;
  for (;;) {
    TTimer* next = nullptr;
    for (TTimer* timer : g_timers)
      if (timer->enabled_ && timer->due_ <= end && (!next || timer->due_ < next->due_))
        next = timer;
    if (!next) break;
    now_ = next->due_;
    // The next due time is set before Fire, so a handler that sets a new interval has the last
    // word. The minimum of 1 keeps an interval of 0 from holding the loop at one moment. A timer
    // of 10 started at 0 fires at 10 and 20 during Advance(25) and is then due at 30.
    next->due_ = now_ + std::max(next->interval_, 1);
    next->Fire();
  }
  now_ = end;
}

}  // namespace zt
