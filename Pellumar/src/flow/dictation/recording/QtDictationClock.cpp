/*
 * Runs delayed work through one single-shot QTimer per handle, so destroying the handle destroys
 * the timer and the work never runs.
 */
#include "flow/dictation/recording/QtDictationClock.h"

#include <QTimer>
#include <cmath>

namespace pellumar::app {

namespace {

class TimerHandle final : public DictationClock::Scheduled {
 public:
  TimerHandle(double seconds, std::function<void()> work) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [work = std::move(work)] { work(); });
    // Negative delays become 0, and seconds are rounded to whole milliseconds: 0.25 starts a 250
    // ms timer.
    timer_.start(static_cast<int>(std::lround(std::max(0.0, seconds) * 1000)));
  }

 private:
  QTimer timer_;
};

}  // namespace

QDateTime QtDictationClock::now() const { return QDateTime::currentDateTimeUtc(); }

std::unique_ptr<DictationClock::Scheduled> QtDictationClock::schedule(double seconds, std::function<void()> work) {
  return std::make_unique<TimerHandle>(seconds, std::move(work));
}

}  // namespace pellumar::app
