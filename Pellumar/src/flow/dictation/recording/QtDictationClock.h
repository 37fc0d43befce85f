#pragma once

#include "flow/dictation/recording/DictationClock.h"

namespace pellumar::app {

// The system clock and single-shot Qt timers on the calling (main) thread.
class QtDictationClock final : public DictationClock {
 public:
  QDateTime now() const override;
  std::unique_ptr<Scheduled> schedule(double seconds, std::function<void()> work) override;
};

}  // namespace pellumar::app
