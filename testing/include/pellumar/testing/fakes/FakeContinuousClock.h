#pragma once

#include <condition_variable>
#include <mutex>

#include "pellumar/core/concurrency/ContinuousClock.h"

namespace pellumar::platform {

// A continuous clock the test moves by hand: sleepers wake only when advance() carries the time past
// their end, or when they are cancelled. The test can wait until a given number of sleepers wait.
class FakeContinuousClock final : public ContinuousClock {
 public:
  std::int64_t nowNanoseconds() const override;
  bool sleepFor(double seconds, std::stop_token cancellation) const override;

  void advance(double seconds);
  // How many sleeps are waiting now.
  int sleeperCount() const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable_any changed_;
  std::int64_t now_ = 0;
  mutable int sleepers_ = 0;
};

}  // namespace pellumar::platform
