/*
 * Runs scheduled work on the caller's thread, in order of due time, as a test advances the clock.
 * Dropping a handle cancels work that has not run yet; a handle that outlives the clock finds the
 * map gone and does nothing.
 */
#include "dictation/support/ManualDictationClock.h"

#include <cmath>

namespace pellumar::app::testing {

class ManualDictationClock::Handle final : public DictationClock::Scheduled {
 public:
  Handle(std::weak_ptr<std::map<int, Entry>> entries, int id) : entries_(std::move(entries)), id_(id) {}
  ~Handle() override {
    if (auto entries = entries_.lock()) entries->erase(id_);
  }

 private:
  std::weak_ptr<std::map<int, Entry>> entries_;
  int id_;
};

std::unique_ptr<DictationClock::Scheduled> ManualDictationClock::schedule(double seconds, std::function<void()> work) {
  const int id = nextID_++;
  (*entries_)[id] = Entry{elapsedMs_ + std::llround(seconds * 1000), std::move(work)};
  return std::make_unique<Handle>(entries_, id);
}

void ManualDictationClock::advance(double seconds) {
  const qint64 target = elapsedMs_ + std::llround(seconds * 1000);
  for (;;) {
    auto due = entries_->end();
    for (auto it = entries_->begin(); it != entries_->end(); ++it) {
      // The strict comparison lets the lowest id win a tie, so work due at the same moment runs in
      // the order it was scheduled.
      if (it->second.dueMs <= target && (due == entries_->end() || it->second.dueMs < due->second.dueMs)) due = it;
    }
    if (due == entries_->end()) break;
    now_ = now_.addMSecs(due->second.dueMs - elapsedMs_);
    elapsedMs_ = due->second.dueMs;
    auto work = std::move(due->second.work);
    // Erased before it runs, as the work may itself schedule or cancel. The search then starts
    // over: work at 400 ms that schedules 0.5 s more has that run too within advance(1).
    entries_->erase(due);
    work();
  }
  now_ = now_.addMSecs(target - elapsedMs_);
  elapsedMs_ = target;
}

int ManualDictationClock::pendingCount() const { return static_cast<int>(entries_->size()); }

}  // namespace pellumar::app::testing
