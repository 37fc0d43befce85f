#include "pellumar/core/concurrency/ModelJobGate.h"

#include <condition_variable>

namespace pellumar {

// A caller's place in the queue, shared by the queue and the thread that waits on it.
struct ModelJobGate::Waiter {
  std::condition_variable_any admitted;
  bool isAdmitted = false;
};

ModelJobGate::ModelJobGate()
    : ModelJobGate([](std::function<void()> job) { std::thread(std::move(job)).detach(); }) {}

ModelJobGate::ModelJobGate(ThreadStarter startThread) : startThread_(std::move(startThread)) {}

const std::shared_ptr<ModelJobGate>& ModelJobGate::shared() {
  static const std::shared_ptr<ModelJobGate> gate = std::make_shared<ModelJobGate>();
  return gate;
}

std::optional<ModelJobGate::Admission> ModelJobGate::acquire(std::stop_token stop) {
  if (stop.stop_requested()) return std::nullopt;
  return awaitAdmission(enqueue(), std::move(stop));
}

std::shared_ptr<ModelJobGate::Waiter> ModelJobGate::enqueue() {
  auto waiter = std::make_shared<Waiter>();
  std::lock_guard lock(mutex_);
  if (!busy_) {
    busy_ = true;
    waiter->isAdmitted = true;
  } else {
    waiters_.push_back(waiter);
  }
  return waiter;
}

std::optional<ModelJobGate::Admission> ModelJobGate::awaitAdmission(const std::shared_ptr<Waiter>& waiter,
                                                                    std::stop_token stop) {
  std::unique_lock lock(mutex_);
  // Each waiter is woken by its own condition only, so a release wakes the one it admits and no other.
  if (waiter->admitted.wait(lock, stop, [&waiter] { return waiter->isAdmitted; })) return Admission(*this);
  // Given up while waiting: out of the queue, so that its turn never comes.
  waiters_.remove(waiter);
  return std::nullopt;
}

void ModelJobGate::withdraw(const std::shared_ptr<Waiter>& waiter) {
  {
    std::lock_guard lock(mutex_);
    if (!waiter->isAdmitted) {
      waiters_.remove(waiter);
      return;
    }
  }
  release();
}

void ModelJobGate::release() {
  std::lock_guard lock(mutex_);
  if (waiters_.empty()) {
    busy_ = false;
    return;
  }
  // Handed straight on: busy_ stays true, so the gate is never seen free between two jobs.
  std::shared_ptr<Waiter> next = std::move(waiters_.front());
  waiters_.pop_front();
  next->isAdmitted = true;
  next->admitted.notify_one();
}

bool ModelJobGate::isBusy() const {
  std::lock_guard lock(mutex_);
  return busy_;
}

std::size_t ModelJobGate::waiterCount() const {
  std::lock_guard lock(mutex_);
  return waiters_.size();
}

}  // namespace pellumar
