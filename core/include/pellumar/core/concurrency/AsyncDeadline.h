#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>

#include "pellumar/core/concurrency/AsyncDeadlineTasks.h"
#include "pellumar/core/concurrency/CancellableResult.h"
#include "pellumar/core/concurrency/CancellationError.h"
#include "pellumar/core/concurrency/ContinuousClock.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/core/engine/LocalIntelligenceError.h"

namespace pellumar {

// Why a deadline race produced no value: the operation's own error (unchanged), the time limit
// (LocalIntelligenceError::timedOut) or the cancellation of the caller.
template <typename E>
class DeadlineError {
 public:
  // Implicit so that a cancelled wait can build one.
  DeadlineError(CancellationError cancellation) : reason_(std::in_place_index<0>, cancellation) {}

  static DeadlineError timedOut() { return DeadlineError(std::in_place_index<1>, LocalIntelligenceError::timedOut()); }
  static DeadlineError failed(E error) { return DeadlineError(std::in_place_index<2>, std::move(error)); }

  bool isCancellation() const { return reason_.index() == 0; }
  bool isTimeout() const { return reason_.index() == 1; }
  // The operation's own error, or null when the race ended otherwise.
  const E* operationError() const { return reason_.index() == 2 ? &std::get<2>(reason_) : nullptr; }

  friend bool operator==(const DeadlineError&, const DeadlineError&) = default;

 private:
  template <std::size_t I, typename V>
  DeadlineError(std::in_place_index_t<I> index, V&& value) : reason_(index, std::forward<V>(value)) {}

  std::variant<CancellationError, LocalIntelligenceError, E> reason_;
};

namespace AsyncDeadline {

namespace detail {

template <typename Operation>
using OperationOutcome = std::invoke_result_t<Operation&, std::stop_token>;

template <typename X>
struct OutcomeParts;
template <typename T, typename E>
struct OutcomeParts<Expected<T, E>> {
  using Value = T;
  using Error = E;
};

}  // namespace detail

template <typename Operation>
using ValueOf = typename detail::OutcomeParts<detail::OperationOutcome<Operation>>::Value;
template <typename Operation>
using ErrorOf = typename detail::OutcomeParts<detail::OperationOutcome<Operation>>::Error;
template <typename Operation>
using RaceOutcome = Expected<ValueOf<Operation>, DeadlineError<ErrorOf<Operation>>>;

// Races `operation` against a time limit of `timeoutSeconds` and against the cancellation of the
// caller (`caller`); whichever comes first decides, and the losers are asked to stop but never
// waited for. `completion` receives the outcome once, on the thread that decided it (the
// operation's, the timer's, or the one that stopped `caller`), or at once on this thread when the
// race never starts: a caller already cancelled gets the cancellation, a time limit that is not a
// positive finite number gets the time-out without the operation being started.
//
// The operation runs on a thread of its own and is handed a stop token; one that ignores it keeps
// running in the background until it ends by itself, and its late result is dropped. A value that
// arrives after the caller was cancelled is dropped in favour of the cancellation.
//
// start() never blocks, so the main thread may call it; its completion then posts the outcome
// back to the main thread (QMetaObject::invokeMethod with a queued connection).
template <typename Operation>
void start(double timeoutSeconds, Operation operation, std::stop_token caller,
           std::function<void(RaceOutcome<Operation>)> completion) {
  using T = ValueOf<Operation>;
  using E = ErrorOf<Operation>;
  using Outcome = RaceOutcome<Operation>;
  using Failure = DeadlineError<E>;

  if (caller.stop_requested()) return completion(unexpected(Failure(CancellationError{})));
  if (!(timeoutSeconds > 0 && std::isfinite(timeoutSeconds))) return completion(unexpected(Failure::timedOut()));

  auto outcome = CancellableResult<T, Failure>::create();
  auto tasks = std::make_shared<AsyncDeadlineTasks>();

  // The caller's cancellation handler lives until the outcome is known.
  struct Race {
    std::optional<std::stop_callback<std::function<void()>>> callerCancelled;
  };
  auto race = std::make_shared<Race>();
  race->callerCancelled.emplace(caller, std::function<void()>([outcome, tasks] {
                                  // Held locally: resolving may end this handler's own lifetime.
                                  auto result = outcome;
                                  auto set = tasks;
                                  result->resolve(unexpected(Failure(CancellationError{})));
                                  set->cancel();
                                }));
  if (caller.stop_requested()) {
    tasks->cancel();
    race->callerCancelled.reset();
    return completion(unexpected(Failure(CancellationError{})));
  }

  // The operation waits behind a gate until its task can be stopped by the race.
  auto gate = CancellableResult<Done, CancellationError>::create();
  std::stop_source operationTask;
  std::thread([gate, outcome, stop = operationTask.get_token(), operation = std::move(operation)]() mutable {
    if (!gate->value(stop)) return outcome->resolve(unexpected(Failure(CancellationError{})));
    if (stop.stop_requested()) return outcome->resolve(unexpected(Failure(CancellationError{})));
    auto result = operation(stop);
    if (result) {
      outcome->resolve(Outcome(std::move(result).value()));
    } else {
      outcome->resolve(unexpected(Failure::failed(result.error())));
    }
  }).detach();
  tasks->registerTask(operationTask);
  gate->resolve(Done{});

  std::stop_source timerTask;
  std::thread([outcome, operationTask, stop = timerTask.get_token(), timeoutSeconds]() mutable {
    if (!ContinuousClock::sleepFor(timeoutSeconds, stop)) return;
    outcome->resolve(unexpected(Failure::timedOut()));
    operationTask.request_stop();
  }).detach();
  tasks->registerTask(timerTask);

  outcome->whenResolved([tasks, race, caller, completion = std::move(completion)](const Outcome& decided) {
    tasks->cancel();
    race->callerCancelled.reset();
    if (decided && caller.stop_requested()) return completion(unexpected(Failure(CancellationError{})));
    completion(decided);
  });
}

// start() for a caller that can wait: blocks this thread until the race is decided. The operation
// never runs on this thread.
template <typename Operation>
RaceOutcome<Operation> run(double timeoutSeconds, Operation operation, std::stop_token caller = {}) {
  using Outcome = RaceOutcome<Operation>;
  auto decided = CancellableResult<ValueOf<Operation>, DeadlineError<ErrorOf<Operation>>>::create();
  start(timeoutSeconds, std::move(operation), std::move(caller),
        std::function<void(Outcome)>([decided](Outcome outcome) { decided->resolve(std::move(outcome)); }));
  return decided->value();
}

}  // namespace AsyncDeadline

}  // namespace pellumar
