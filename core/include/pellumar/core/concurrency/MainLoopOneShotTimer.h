#pragma once

#include <QTimer>
#include <functional>

#include "pellumar/core/concurrency/OneShotTimer.h"

namespace pellumar {

// A one-shot timer on the event loop of the thread that creates it (the main thread for the
// application's timers), with no slack: it fires as close to its time as the loop allows.
class MainLoopOneShotTimer final : public OneShotTimer {
 public:
  MainLoopOneShotTimer();

  void arm(double seconds, std::function<void()> fire) override;
  void cancel() override;
  bool isArmed() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
  std::function<void()> fire_;
};

}  // namespace pellumar
