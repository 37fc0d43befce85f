#pragma once

#include <QDateTime>
#include <functional>
#include <memory>

namespace pellumar::app {

// The wall clock and the main-thread timers of the dictation controller, so that tests can move
// time by hand instead of waiting for it.
class DictationClock {
 public:
  // Work waiting on the clock; cancelling (or destroying) it means it never runs.
  class Scheduled {
   public:
    virtual ~Scheduled() = default;
  };

  virtual ~DictationClock() = default;
  virtual QDateTime now() const = 0;
  // Runs `work` once on the main thread after `seconds`, unless the handle is gone by then.
  virtual std::unique_ptr<Scheduled> schedule(double seconds, std::function<void()> work) = 0;
};

}  // namespace pellumar::app
