#include "pellumar/core/concurrency/DeadlineTimer.h"

#include <pthread.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "pellumar/core/concurrency/ContinuousClock.h"

namespace pellumar {

namespace {

using Nanoseconds = std::int64_t;

Nanoseconds dueIn(const ContinuousClock& clock, double seconds) {
  // About thirty years: longer waits would overflow and are never meant.
  constexpr double longest = 1e9;
  return clock.nowNanoseconds() + static_cast<Nanoseconds>(std::min(seconds, longest) * 1e9);
}

}  // namespace

struct DeadlineTimer::Entry {
  Nanoseconds due = 0;
  std::stop_token cancelled;
  std::function<void()> fire;
  // Wakes the thread when the entry is cancelled, so that it is dropped at once.
  std::unique_ptr<std::stop_callback<std::function<void()>>> onCancel;
};

DeadlineTimer::DeadlineTimer(QString label, std::shared_ptr<const ContinuousClock> clock)
    : label_(std::move(label)), clock_(std::move(clock)), thread_([this] { run(); }) {}

DeadlineTimer::~DeadlineTimer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    interruptSleep_.request_stop();
  }
  changed_.notify_one();
  thread_.join();
}

void DeadlineTimer::schedule(double seconds, std::stop_token cancelled, std::function<void()> fire) {
  Entry entry{dueIn(*clock_, seconds), cancelled, std::move(fire), nullptr};
  // Made outside the lock: a token stopped already runs the callback here and then.
  entry.onCancel = std::make_unique<std::stop_callback<std::function<void()>>>(
      std::move(cancelled), std::function<void()>([this] { wake(); }));
  {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
  }
  wake();
}

void DeadlineTimer::wake() {
  {
    std::lock_guard lock(mutex_);
    dirty_ = true;
    interruptSleep_.request_stop();
  }
  changed_.notify_one();
}

void DeadlineTimer::run() {
  pthread_setname_np(pthread_self(), label_.section(QLatin1Char('.'), -1).left(15).toUtf8().constData());
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopping_) return;
    dirty_ = false;

    // Entries leave the list under the lock but are called and destroyed outside it: a cancel
    // callback that is running takes the lock, and destroying it waits for it to finish.
    std::list<Entry> finished;
    const Nanoseconds now = clock_->nowNanoseconds();
    std::optional<Nanoseconds> earliest;
    for (auto it = entries_.begin(); it != entries_.end();) {
      const auto next = std::next(it);
      if (it->cancelled.stop_requested() || it->due <= now) {
        finished.splice(finished.end(), entries_, it);
      } else {
        earliest = std::min(earliest.value_or(it->due), it->due);
      }
      it = next;
    }
    if (!finished.empty()) {
      lock.unlock();
      for (Entry& entry : finished) {
        if (!entry.cancelled.stop_requested()) entry.fire();
      }
      finished.clear();
      lock.lock();
      continue;
    }

    if (!earliest) {
      changed_.wait(lock, [this] { return stopping_ || dirty_; });
      continue;
    }
    interruptSleep_ = std::stop_source();
    const std::stop_token interrupted = interruptSleep_.get_token();
    lock.unlock();
    clock_->sleepFor(static_cast<double>(*earliest - now) / 1e9, interrupted);
    lock.lock();
  }
}

}  // namespace pellumar
