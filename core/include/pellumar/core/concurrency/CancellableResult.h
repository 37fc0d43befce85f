#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

#include "pellumar/core/concurrency/CancellationError.h"
#include "pellumar/core/base/Expected.h"

namespace pellumar {

// A one-shot result: one side resolves it once with a value or an error, another side waits for
// it. The first resolution wins for good; later ones are dropped, so a late answer can never
// overwrite a time-out or a cancellation. Share it through the shared_ptr that create() returns;
// it is safe to use from any thread.
//
// E must be constructible from CancellationError: a waiter whose task is cancelled resolves the
// result with it, for every reader.
template <typename T, typename E>
class CancellableResult {
 public:
  using Outcome = Expected<T, E>;
  using Waiter = std::function<void(const Outcome&)>;

  static std::shared_ptr<CancellableResult> create() { return std::shared_ptr<CancellableResult>(new CancellableResult); }

  CancellableResult(const CancellableResult&) = delete;
  CancellableResult& operator=(const CancellableResult&) = delete;

  // Stores the outcome unless one is stored already, then wakes the waiter. The waiter runs on
  // this thread, after the lock is released.
  void resolve(Outcome outcome) {
    Waiter waiter;
    {
      std::lock_guard guard(lock_);
      if (result_) return;
      result_.emplace(std::move(outcome));
      waiter = std::exchange(waiter_, nullptr);
    }
    ready_.notify_all();
    if (waiter) waiter(*result_);
  }

  // Blocks until the outcome is stored and returns a copy of it; every call returns the same
  // outcome. When `cancellation` is stopped (before or during the wait) the result is resolved with
  // CancellationError for every reader, and this call answers the cancellation at once.
  // One caller at a time may wait.
  Outcome value(std::stop_token cancellation = {}) {
    std::stop_callback onCancel(cancellation, [this] { resolve(cancelled()); });
    if (cancellation.stop_requested()) return cancelled();
    std::unique_lock guard(lock_);
    ready_.wait(guard, [this] { return result_.has_value(); });
    return *result_;
  }

  // Calls `waiter` once with the outcome: at once when it is stored already, otherwise on the
  // thread that resolves it. Replaces a waiter installed before.
  void whenResolved(Waiter waiter) {
    {
      std::lock_guard guard(lock_);
      if (!result_) {
        waiter_ = std::move(waiter);
        return;
      }
    }
    waiter(*result_);
  }

  bool isResolved() const {
    std::lock_guard guard(lock_);
    return result_.has_value();
  }

 private:
  CancellableResult() = default;

  static Outcome cancelled() { return unexpected(E(CancellationError{})); }

  mutable std::mutex lock_;
  // Once set never changes, so it may be read without the lock after it was seen set.
  std::optional<Outcome> result_;
  Waiter waiter_;
  std::condition_variable ready_;
};

}  // namespace pellumar
