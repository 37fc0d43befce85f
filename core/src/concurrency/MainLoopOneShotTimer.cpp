/*
 * Runs one action after a delay on a QTimer; arming again replaces the pending action and restarts
 * the wait.
 */
#include "pellumar/core/concurrency/MainLoopOneShotTimer.h"

#include <algorithm>
#include <cmath>

namespace pellumar {

MainLoopOneShotTimer::MainLoopOneShotTimer() {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    // Taken out first: the action may arm the timer again.
    auto fire = std::move(fire_);
    fire_ = nullptr;
    if (fire) fire();
  });
}

void MainLoopOneShotTimer::arm(double seconds, std::function<void()> fire) {
  fire_ = std::move(fire);
  // Rounded to whole milliseconds and kept within int: 0.0004 s becomes 0, a negative wait too.
  timer_.start(static_cast<int>(std::clamp(std::llround(seconds * 1000.0), 0LL, 2'000'000'000LL)));
}

void MainLoopOneShotTimer::cancel() {
  timer_.stop();
  fire_ = nullptr;
}

}  // namespace pellumar
