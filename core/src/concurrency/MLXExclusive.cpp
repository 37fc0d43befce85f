#include "pellumar/core/concurrency/MLXExclusive.h"

#include <condition_variable>

namespace pellumar {

// A caller queued for admission; it lives on the caller's stack while it waits.
struct MLXExclusive::Waiter {
  std::condition_variable_any admitted;
  bool isAdmitted = false;
};

const std::shared_ptr<MLXExclusive>& MLXExclusive::shared() {
  static const std::shared_ptr<MLXExclusive> gate = std::make_shared<MLXExclusive>();
  return gate;
}

std::optional<MLXExclusive::Admission> MLXExclusive::acquire(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  if (stop.stop_requested()) return std::nullopt;
  if (!busy_) {
    busy_ = true;
    return Admission(*this);
  }
  Waiter waiter;
  const auto place = waiters_.insert(waiters_.end(), &waiter);
  // Each waiter is woken by its own condition only, so a release wakes the one it admits and no other.
  if (waiter.admitted.wait(lock, stop, [&waiter] { return waiter.isAdmitted; })) return Admission(*this);
  // Given up while waiting: out of the queue, so that its turn never comes.
  waiters_.erase(place);
  return std::nullopt;
}

void MLXExclusive::release() {
  std::lock_guard lock(mutex_);
  if (waiters_.empty()) {
    busy_ = false;
    return;
  }
  // Handed straight on: busy_ stays true, so the gate is never seen free between two jobs.
  Waiter* next = waiters_.front();
  waiters_.pop_front();
  next->isAdmitted = true;
  next->admitted.notify_one();
}

bool MLXExclusive::isBusy() const {
  std::lock_guard lock(mutex_);
  return busy_;
}

std::size_t MLXExclusive::waiterCount() const {
  std::lock_guard lock(mutex_);
  return waiters_.size();
}

}  // namespace pellumar
