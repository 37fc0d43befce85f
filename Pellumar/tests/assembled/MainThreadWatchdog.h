#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

namespace pellumar::app::assembled {

// The longest time between two ticks of a timer on the main thread, from start() on: how long
// the main thread stopped turning at most.
class MainThreadWatchdog {
 public:
  explicit MainThreadWatchdog(int intervalMs = 50) {
    timer_.setInterval(intervalMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { longestGapMs_ = std::max(longestGapMs_, sinceLast_.restart()); });
  }
  void start() {
    longestGapMs_ = 0;
    sinceLast_.start();
    timer_.start();
  }
  qint64 longestGapMs() const { return longestGapMs_; }

 private:
  QTimer timer_;
  QElapsedTimer sinceLast_;
  qint64 longestGapMs_ = 0;
};

}  // namespace pellumar::app::assembled
