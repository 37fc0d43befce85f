#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/concurrency/CancellableResult.h"
#include "pellumar/core/concurrency/CancellationError.h"

namespace pellumar {

// The one gate of the process for the jobs that take all of the processors and much of the memory:
// every text-model load, answer, warm-up and unload, and the jobs of the speech engines that run
// on the same processors. It admits one job at a time, strictly in the order the callers asked,
// with no priority between kinds of job, so that two such jobs never fight over the processors.
//
// A caller gives up through its stop token: stopped before it asks, it is never queued; stopped
// while it waits, it leaves the queue at once and its job never runs; stopped after its job
// started, it hears the cancellation at once while the job ends by itself (a text generation stops
// within a token, as its body sees the same stop), and the gate goes on to the next waiter only
// then. There is no time-out of the gate's own: the callers' deadlines are their stop tokens.
//
// Not re-entrant: a job body never asks the gate again. Owned by a shared_ptr (a job's thread keeps
// its gate alive); safe to share between threads.
class ModelJobGate : public std::enable_shared_from_this<ModelJobGate> {
 public:
  // The process-wide gate, made on first use.
  static const std::shared_ptr<ModelJobGate>& shared();

  // How a job of runToCompletion gets its thread: started and detached at once, or a
  // std::system_error thrown, as std::thread does when the system has no thread to give.
  using ThreadStarter = std::function<void(std::function<void()>)>;

  ModelJobGate();
  explicit ModelJobGate(ThreadStarter startThread);
  ModelJobGate(const ModelJobGate&) = delete;
  ModelJobGate& operator=(const ModelJobGate&) = delete;

  // The right to run one job; hands the gate to the oldest waiter (or frees it) when it goes.
  class Admission {
   public:
    Admission(Admission&& other) noexcept : gate_(std::exchange(other.gate_, nullptr)) {}
    Admission& operator=(Admission&&) = delete;
    Admission(const Admission&) = delete;
    ~Admission() {
      if (gate_) gate_->release();
    }

   private:
    friend class ModelJobGate;
    explicit Admission(ModelJobGate& gate) : gate_(&gate) {}
    ModelJobGate* gate_;
  };

  // Waits for admission, behind every caller that asked before; none when `stop` is stopped first
  // (the caller has then left the queue). Admitted at once, without waiting, while the gate is free.
  std::optional<Admission> acquire(std::stop_token stop);

  // Runs `body()` admitted, on the calling thread, and answers its value; the cancellation error,
  // without running it, when `stop` is stopped before the body would start.
  template <typename Body>
  auto run(Body&& body, std::stop_token stop) -> Expected<std::invoke_result_t<Body&>, CancellationError>;

  // Runs `body(abandoned)` admitted, on a thread of its own, so that a job once started always comes
  // to its end whatever becomes of its caller. Its place in the queue is taken before the call
  // returns to wait, so calls made one after another are admitted in that order. The caller waits for the value, or hears the
  // cancellation error as soon as `stop` is stopped (before the call, while queued or while the body
  // runs; a value that comes after the stop is dropped). `abandoned` is stopped when the caller
  // has given up, so a body that can end early (a generation) frees the gate sooner. When no thread
  // can be started, the body never runs, the place leaves the queue (or the gate goes on, when it
  // was admitted at once) and the call answers the cancellation error.
  template <typename Body>
  auto runToCompletion(Body body, std::stop_token stop)
      -> Expected<std::invoke_result_t<Body&, std::stop_token>, CancellationError>;

  // Whether a job holds the gate; it stays held from one job to the next while callers wait.
  bool isBusy() const;
  // How many callers wait for admission now.
  std::size_t waiterCount() const;

 private:
  struct Waiter;

  // Takes the caller's place: admitted at once while the gate is free, else last in the queue.
  std::shared_ptr<Waiter> enqueue();
  // Waits until the place is admitted; none when `stop` is stopped first (the place then leaves).
  std::optional<Admission> awaitAdmission(const std::shared_ptr<Waiter>& waiter, std::stop_token stop);
  // Gives up a place whose job will never run: out of the queue, or the gate on to the next.
  void withdraw(const std::shared_ptr<Waiter>& waiter);
  void release();

  ThreadStarter startThread_;
  mutable std::mutex mutex_;
  bool busy_ = false;
  std::list<std::shared_ptr<Waiter>> waiters_;
};

template <typename Body>
auto ModelJobGate::run(Body&& body, std::stop_token stop) -> Expected<std::invoke_result_t<Body&>, CancellationError> {
  std::optional<Admission> admission = acquire(stop);
  if (!admission || stop.stop_requested()) return unexpected(CancellationError{});
  return body();
}

template <typename Body>
auto ModelJobGate::runToCompletion(Body body, std::stop_token stop)
    -> Expected<std::invoke_result_t<Body&, std::stop_token>, CancellationError> {
  using Value = std::invoke_result_t<Body&, std::stop_token>;
  if (stop.stop_requested()) return unexpected(CancellationError{});
  // Shared by the caller's side and the job's thread: which of "started" and "cancelled" came first
  // decides, under the lock, whether the body runs at all.
  struct JobAdmission {
    std::mutex lock;
    bool started = false;
    bool canceled = false;
    std::stop_source abandoned;
  };
  auto job = std::make_shared<JobAdmission>();
  auto result = CancellableResult<Value, CancellationError>::create();
  const auto giveUp = [job] {
    {
      std::lock_guard guard(job->lock);
      if (!job->started) job->canceled = true;
    }
    job->abandoned.request_stop();
  };
  std::stop_callback onCancel(stop, giveUp);
  if (stop.stop_requested()) return unexpected(CancellationError{});
  std::shared_ptr<Waiter> place = enqueue();
  auto work = [gate = shared_from_this(), place, job, result, body = std::move(body)]() mutable {
    const std::stop_token abandoned = job->abandoned.get_token();
    std::optional<Admission> admission = gate->awaitAdmission(place, abandoned);
    {
      std::lock_guard guard(job->lock);
      if (admission && !job->canceled) job->started = true;
    }
    if (!job->started) {
      // Given up before its turn: the turn, if it came, goes straight on to the next waiter.
      admission.reset();
      result->resolve(unexpected(CancellationError{}));
      return;
    }
    Value value = body(abandoned);
    // The gate goes on before the value is handed back.
    admission.reset();
    result->resolve(std::move(value));
  };
  try {
    // Shared, so that a body that cannot be copied still travels in a std::function.
    startThread_([work = std::make_shared<decltype(work)>(std::move(work))] { (*work)(); });
  } catch (const std::system_error&) {
    // The place was taken before the thread that would have used it: given back, or the gate
    // would stay taken (or its turn be handed to nobody) for the rest of the run.
    withdraw(place);
    return unexpected(CancellationError{});
  }
  auto outcome = result->value(stop);
  if (!outcome || stop.stop_requested()) {
    // The stop's callbacks run one after another on the stopping thread: the result's may wake
    // this caller first, and leaving here unregisters `onCancel` before it has run. The job must
    // hear that its caller gave up all the same, or it would still run once admitted.
    giveUp();
    return unexpected(CancellationError{});
  }
  return std::move(outcome).value();
}

}  // namespace pellumar
