#pragma once

#include <functional>
#include <optional>

#include "pellumar/core/concurrency/OneShotTimer.h"

namespace pellumar::platform {

// A one-shot timer on a clock the test moves by hand: nothing fires until advance() passes the
// armed time, and then the firing runs on the test's thread inside advance().
class FakeOneShotTimer final : public OneShotTimer {
 public:
  void arm(double seconds, std::function<void()> fire) override;
  void cancel() override;
  bool isArmed() const override { return deadline_.has_value(); }

  // Moves the clock forward, firing the timer (and any timer the firing arms) when its time comes.
  void advance(double seconds);
  double now() const { return now_; }
  // The interval of the latest arming, and the time left before the pending one fires.
  std::optional<double> armedSeconds() const { return armedSeconds_; }
  std::optional<double> remainingSeconds() const;
  int armCount() const { return armCount_; }

 private:
  double now_ = 0;
  std::optional<double> deadline_;
  std::optional<double> armedSeconds_;
  std::function<void()> fire_;
  int armCount_ = 0;
};

}  // namespace pellumar::platform
