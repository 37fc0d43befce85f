/*
 * Runs the clean-up steps as a chain in which each step's callback starts the next, racing a
 * timer. Whichever ends first reaches finish, which answers the waiting callers once. Step answers
 * that arrive later find the state moved on and do nothing.
 */
#include "shell/lifecycle/ApplicationTermination.h"

#include <QLoggingCategory>

#include "pellumar/core/base/Log.h"

PELLUMAR_LOG_CATEGORY(terminationLog, "Termination")

namespace pellumar::app {

ApplicationTermination::ApplicationTermination(DictationClock& clock, double boundSeconds, QObject* parent)
    : QObject(parent), clock_(clock), boundSeconds_(boundSeconds) {}

// Callbacks share ownership of this flag, so they can still read it after the object is gone.
ApplicationTermination::~ApplicationTermination() { *alive_ = false; }

void ApplicationTermination::request(std::function<void()> finished) {
  if (finished_) {
    if (finished) finished();
    return;
  }
  if (finished) waiting_.push_back(std::move(finished));
  if (started_) {
    qCInfo(terminationLog, "Quit asked for again; the clean-up already runs");
    return;
  }
  started_ = true;
  // Scheduled before the first step, because steps that all answer at once reach finish inside
  // runStep, and finish must find this timer to drop it.
  deadline_ = clock_.schedule(boundSeconds_, [this, alive = alive_] {
    if (!*alive || finished_) return;
    abandonedStep_ = current_ < steps_.size() ? steps_[current_].name : QString();
    qCWarning(terminationLog, "The clean-up at quit did not end within %.1f s (still at \"%s\"); quitting with what "
              "was saved", boundSeconds_, qUtf8Printable(*abandonedStep_));
    finish();
  });
  runStep(0);
}

void ApplicationTermination::runStep(std::size_t index) {
  if (finished_) return;
  current_ = index;
  if (index >= steps_.size()) {
    finish();
    return;
  }
  auto called = std::make_shared<bool>(false);
  steps_[index].run([this, index, called, alive = alive_] {
    // Each step moves the clean-up on once; a late or repeated answer is ignored.
    if (!*alive || *called || finished_ || current_ != index) return;
    *called = true;
    runStep(index + 1);
  });
}

void ApplicationTermination::finish() {
  if (finished_) return;
  // Set before the callbacks run, so one that calls request again is answered at once.
  finished_ = true;
  deadline_.reset();
  for (auto& done : std::exchange(waiting_, {})) done();
}

}  // namespace pellumar::app
