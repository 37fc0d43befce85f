/*
 * Keeps the number of live leases and the promises waiting for it to reach zero, both under one
 * mutex.
 */
#include "flow/engine/DecodesInFlight.h"

namespace pellumar::app {

std::shared_ptr<DecodesInFlight::Lease> DecodesInFlight::begin() {
  {
    std::lock_guard lock(mutex_);
    ++count_;
  }
  return std::make_shared<Lease>(shared_from_this());
}

int DecodesInFlight::count() const {
  std::lock_guard lock(mutex_);
  return count_;
}

QFuture<void> DecodesInFlight::whenIdle() {
  std::lock_guard lock(mutex_);
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  if (count_ == 0) {
    promise->finish();
  } else {
    waiting_.push_back(promise);
  }
  return promise->future();
}

void DecodesInFlight::end() {
  std::vector<std::shared_ptr<QPromise<void>>> woken;
  {
    std::lock_guard lock(mutex_);
    if (--count_ > 0) return;
    woken.swap(waiting_);
  }
  // Finished after the lock is released, so that a continuation running here can call begin(),
  // count() or whenIdle() without deadlocking on mutex_.
  for (auto& promise : woken) promise->finish();
}

}  // namespace pellumar::app
