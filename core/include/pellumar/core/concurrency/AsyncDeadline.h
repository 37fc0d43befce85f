#pragma once

#include <QString>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>
#include <variant>

#include "pellumar/core/concurrency/AsyncDeadlineTasks.h"
#include "pellumar/core/concurrency/CancellableResult.h"
#include "pellumar/core/concurrency/CancellationError.h"
#include "pellumar/core/concurrency/DeadlineTimer.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"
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

namespace detail {

template <typename Operation>
using DeadlineOperationOutcome = std::invoke_result_t<Operation&, std::stop_token>;

template <typename X>
struct DeadlineOutcomeParts;
template <typename T, typename E>
struct DeadlineOutcomeParts<Expected<T, E>> {
  using Value = T;
  using Error = E;
};

}  // namespace detail

// Races operations against a time limit and against the cancellation of their caller; whichever
// comes first decides, and the losers are asked to stop. The operations run one after another on
// the racer's own serial queue and the time limits are kept by its own timer thread; both are
// joined when the racer is destroyed. A time limit counts from start(), so an operation that
// waits behind a slow one spends its own time waiting.
class AsyncDeadline {
 public:
  template <typename Operation>
  using ValueOf = typename detail::DeadlineOutcomeParts<detail::DeadlineOperationOutcome<Operation>>::Value;
  template <typename Operation>
  using ErrorOf = typename detail::DeadlineOutcomeParts<detail::DeadlineOperationOutcome<Operation>>::Error;
  template <typename Operation>
  using RaceOutcome = Expected<ValueOf<Operation>, DeadlineError<ErrorOf<Operation>>>;

  // `label` names the operations' queue ("com.pellumar.app.polish"); the timer's thread is named
  // after it with "-deadline". Time limits count on `clock` (the platform's boot-time clock).
  AsyncDeadline(QString label, std::shared_ptr<const ContinuousClock> clock);
  // Answers every race still open with its cancellation and asks its operation to stop, then waits
  // for the operation that is running: one that ignores its stop token holds the destruction.
  ~AsyncDeadline();
  AsyncDeadline(const AsyncDeadline&) = delete;
  AsyncDeadline& operator=(const AsyncDeadline&) = delete;

  const QString& label() const { return operations_.label(); }
  // The clock its time limits count on, for callers that share out a budget between races.
  const std::shared_ptr<const ContinuousClock>& clock() const { return clock_; }

  // Races `operation` against `timeoutSeconds` and against `caller`. `completion` receives the
  // outcome once, on the thread that decided it (the queue's, the timer's, or the one that
  // stopped `caller`), or at once on this thread when the race never starts: a caller already
  // cancelled gets the cancellation, a time limit that is not a positive finite number gets the
  // time-out without the operation being started.
  //
  // The operation is handed a stop token; one that ignores it keeps the queue busy until it ends
  // by itself, and its late result is dropped. A value that arrives after the caller was cancelled
  // is dropped in favour of the cancellation.
  //
  // start() never blocks, so the main thread may call it; its completion then posts the outcome
  // back to the main thread (QMetaObject::invokeMethod with a queued connection).
  template <typename Operation>
  void start(double timeoutSeconds, Operation operation, std::stop_token caller,
             std::function<void(RaceOutcome<Operation>)> completion);

  // start() for a caller that can wait: blocks this thread until the race is decided. Never call
  // it from an operation of the same racer: it would wait for itself.
  template <typename Operation>
  RaceOutcome<Operation> run(double timeoutSeconds, Operation operation, std::stop_token caller = {});

 private:
  std::shared_ptr<const ContinuousClock> clock_;
  SerialDispatchQueue operations_;
  DeadlineTimer timer_;
  // Stopped on destruction: every open race is answered with its cancellation.
  std::stop_source closing_;
};

template <typename Operation>
void AsyncDeadline::start(double timeoutSeconds, Operation operation, std::stop_token caller,
                          std::function<void(RaceOutcome<Operation>)> completion) {
  using T = ValueOf<Operation>;
  using Outcome = RaceOutcome<Operation>;
  using Failure = DeadlineError<ErrorOf<Operation>>;

  if (caller.stop_requested()) return completion(unexpected(Failure(CancellationError{})));
  if (!(timeoutSeconds > 0 && std::isfinite(timeoutSeconds))) return completion(unexpected(Failure::timedOut()));

  auto outcome = CancellableResult<T, Failure>::create();
  auto tasks = std::make_shared<AsyncDeadlineTasks>();

  // The caller's cancellation and the racer's destruction end the race the same way; both
  // handlers live until the outcome is known.
  struct Race {
    std::optional<std::stop_callback<std::function<void()>>> callerCancelled;
    std::optional<std::stop_callback<std::function<void()>>> racerClosing;
  };
  auto race = std::make_shared<Race>();
  const std::function<void()> cancelRace = [outcome, tasks] {
    // Held locally: resolving may end this handler's own lifetime.
    auto result = outcome;
    auto set = tasks;
    result->resolve(unexpected(Failure(CancellationError{})));
    set->cancel();
  };
  race->callerCancelled.emplace(caller, cancelRace);
  if (caller.stop_requested()) {
    tasks->cancel();
    race->callerCancelled.reset();
    return completion(unexpected(Failure(CancellationError{})));
  }
  race->racerClosing.emplace(closing_.get_token(), cancelRace);

  // Registered before the work is handed on, so that a race decided meanwhile stops it too.
  std::stop_source operationTask;
  tasks->registerTask(operationTask);
  std::stop_source timerTask;
  tasks->registerTask(timerTask);

  // Shared so that a move-only operation fits the queue's copyable jobs.
  auto work = std::make_shared<Operation>(std::move(operation));
  operations_.post([outcome, work, stop = operationTask.get_token()] {
    // Decided while it waited behind others: the operation never starts.
    if (stop.stop_requested()) return outcome->resolve(unexpected(Failure(CancellationError{})));
    auto result = (*work)(stop);
    if (result) {
      outcome->resolve(Outcome(std::move(result).value()));
    } else {
      outcome->resolve(unexpected(Failure::failed(result.error())));
    }
  });
  timer_.schedule(timeoutSeconds, timerTask.get_token(), [outcome, operationTask]() mutable {
    outcome->resolve(unexpected(Failure::timedOut()));
    operationTask.request_stop();
  });

  outcome->whenResolved([tasks, race, caller, completion = std::move(completion)](const Outcome& decided) {
    tasks->cancel();
    race->callerCancelled.reset();
    race->racerClosing.reset();
    if (decided && caller.stop_requested()) return completion(unexpected(Failure(CancellationError{})));
    completion(decided);
  });
}

template <typename Operation>
AsyncDeadline::RaceOutcome<Operation> AsyncDeadline::run(double timeoutSeconds, Operation operation,
                                                         std::stop_token caller) {
  using Outcome = RaceOutcome<Operation>;
  auto decided = CancellableResult<ValueOf<Operation>, DeadlineError<ErrorOf<Operation>>>::create();
  start(timeoutSeconds, std::move(operation), std::move(caller),
        std::function<void(Outcome)>([decided](Outcome outcome) { decided->resolve(std::move(outcome)); }));
  return decided->value();
}

}  // namespace pellumar
