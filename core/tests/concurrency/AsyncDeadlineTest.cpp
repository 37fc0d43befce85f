#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "pellumar/core/concurrency/AsyncDeadline.h"
#include "pellumar/core/concurrency/CancellableResult.h"
#include "pellumar/platform/time/BootTimeClock.h"

#include "PolledWait.h"

namespace pellumar {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct OperationError {
  int code = 0;
  friend bool operator==(const OperationError&, const OperationError&) = default;
};

// A one-shot result whose error can also be a cancellation, the way users of the type build it.
struct TestError {
  TestError(CancellationError) : cancelled(true) {}
  explicit TestError(int c) : code(c) {}
  bool cancelled = false;
  int code = 0;
};

int threadCount() { return static_cast<int>(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

TEST(CancellableResult, FirstResolutionWinsAndEveryReaderSeesIt) {
  auto result = CancellableResult<int, TestError>::create();
  result->resolve(7);
  result->resolve(unexpected(TestError(3)));
  result->resolve(8);
  for (int i = 0; i < 3; ++i) {
    auto outcome = result->value();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, 7);
  }
}

TEST(CancellableResult, WaiterIsWokenByResolutionFromAnotherThread) {
  auto result = CancellableResult<int, TestError>::create();
  std::thread resolver([result] {
    // Mostly lets the reader block first; the test holds whichever comes first.
    std::this_thread::sleep_for(50ms);
    result->resolve(42);
  });
  auto outcome = result->value();
  resolver.join();
  ASSERT_TRUE(outcome);
  EXPECT_EQ(*outcome, 42);
}

TEST(CancellableResult, CancelledWaiterResolvesForEveryReader) {
  auto result = CancellableResult<int, TestError>::create();
  std::stop_source waiterTask;
  std::thread canceller([&waiterTask] {
    // Mostly lets the reader block first; the test holds whichever comes first.
    std::this_thread::sleep_for(50ms);
    waiterTask.request_stop();
  });
  auto outcome = result->value(waiterTask.get_token());
  canceller.join();
  ASSERT_FALSE(outcome);
  EXPECT_TRUE(outcome.error().cancelled);

  // The cancellation is the stored outcome now: a late value is dropped.
  result->resolve(5);
  auto later = result->value();
  ASSERT_FALSE(later);
  EXPECT_TRUE(later.error().cancelled);
}

TEST(CancellableResult, AlreadyCancelledWaiterDoesNotWait) {
  auto result = CancellableResult<int, TestError>::create();
  std::stop_source waiterTask;
  waiterTask.request_stop();
  auto outcome = result->value(waiterTask.get_token());
  ASSERT_FALSE(outcome);
  EXPECT_TRUE(outcome.error().cancelled);
  EXPECT_TRUE(result->isResolved());
}

using Race = AsyncDeadline::RaceOutcome<std::function<Expected<int, OperationError>(std::stop_token)>>;

// Every race of a test runs on one racer, made before the test measures anything.
class AsyncDeadlineRace : public ::testing::Test {
 protected:
  AsyncDeadline deadline{QStringLiteral("com.pellumar.app.deadline-test"), std::make_shared<platform::BootTimeClock>()};
};

TEST_F(AsyncDeadlineRace, TimeLimitThatIsNotPositiveAndFiniteFailsAtOnce) {
  const double limits[] = {0.0, -0.0, -1.0, std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  for (double limit : limits) {
    std::atomic<bool> started{false};
    auto outcome = deadline.run(limit, [&started](std::stop_token) -> Expected<int, OperationError> {
      started = true;
      return 1;
    });
    ASSERT_FALSE(outcome) << limit;
    EXPECT_TRUE(outcome.error().isTimeout()) << limit;
    EXPECT_EQ(LocalIntelligenceError::timedOut().description(), QStringLiteral("The on-device language model timed out."));
    // Had it been queued, it would have run before an operation queued after it.
    ASSERT_TRUE(deadline.run(30.0, [](std::stop_token) -> Expected<int, OperationError> { return 0; })) << limit;
    EXPECT_FALSE(started) << limit;
  }
}

TEST_F(AsyncDeadlineRace, ValueBeforeTheLimitWinsAndTheTimerStops) {
  const int before = threadCount();
  const auto begun = Clock::now();
  auto outcome = deadline.run(3600.0, [](std::stop_token) -> Expected<int, OperationError> { return 11; });
  ASSERT_TRUE(outcome);
  EXPECT_EQ(*outcome, 11);
  EXPECT_LT(Clock::now() - begun, 2s);
  // A race leaves no thread behind: the racer's queue and timer are all there is.
  EXPECT_TRUE(waitFor([before] { return threadCount() <= before; })) << threadCount() << " threads, " << before << " before";
}

TEST_F(AsyncDeadlineRace, OperationErrorReachesTheCallerUnchanged) {
  auto outcome = deadline.run(10.0, [](std::stop_token) -> Expected<int, OperationError> {
    return unexpected(OperationError{17});
  });
  ASSERT_FALSE(outcome);
  ASSERT_NE(outcome.error().operationError(), nullptr);
  EXPECT_EQ(*outcome.error().operationError(), OperationError{17});
  EXPECT_FALSE(outcome.error().isTimeout());
}

TEST_F(AsyncDeadlineRace, SlowOperationThatIgnoresCancellationDoesNotHoldTheCaller) {
  std::atomic<bool> askedToStop{false};
  std::atomic<bool> finished{false};
  std::atomic<bool> released{false};
  std::atomic<int> completions{0};
  auto decided = CancellableResult<int, DeadlineError<OperationError>>::create();

  const auto begun = Clock::now();
  deadline.start(
      0.1,
      [&](std::stop_token stop) -> Expected<int, OperationError> {
        // Deaf to the stop request: it works until the test lets it go, long after the limit.
        while (!released) std::this_thread::sleep_for(1ms);
        askedToStop = stop.stop_requested();
        finished = true;
        return 99;
      },
      {}, std::function<void(Race)>([&](Race outcome) {
        ++completions;
        decided->resolve(std::move(outcome));
      }));
  auto outcome = decided->value();
  const auto waited = Clock::now() - begun;
  ASSERT_FALSE(outcome);
  EXPECT_TRUE(outcome.error().isTimeout());
  EXPECT_GE(waited, 100ms);
  // The caller has its answer while the operation still works: it was not held.
  EXPECT_FALSE(finished);
  released = true;

  ASSERT_TRUE(waitFor([&] { return finished.load(); }));
  // The operations share one queue: the next one runs once the late one's result has been dealt with.
  ASSERT_TRUE(deadline.run(30.0, [](std::stop_token) -> Expected<int, OperationError> { return 0; }));
  EXPECT_TRUE(askedToStop);
  EXPECT_EQ(completions, 1);  // the late 99 went nowhere
}

TEST_F(AsyncDeadlineRace, CancellationDuringTheRaceWinsOverALaterValue) {
  std::stop_source caller;
  std::atomic<bool> entered{false};
  std::atomic<bool> askedToStop{false};
  std::atomic<bool> finished{false};
  std::atomic<bool> released{false};
  // Cancel only once the operation runs, so that the race is the one under test on a busy machine.
  std::thread canceller([&] {
    waitFor([&] { return entered.load(); }, 30'000ms);
    caller.request_stop();
  });
  auto outcome = deadline.run(
      30.0,
      [&](std::stop_token stop) -> Expected<int, OperationError> {
        entered = true;
        // Busy until the test lets it go, whenever the cancel comes.
        while (!released) std::this_thread::sleep_for(1ms);
        askedToStop = stop.stop_requested();
        finished = true;
        return 5;
      },
      caller.get_token());
  // The caller is answered while the operation is still busy, not when its value arrives.
  const bool finishedWhenAnswered = finished.load();
  released = true;
  canceller.join();
  ASSERT_FALSE(outcome);
  EXPECT_TRUE(outcome.error().isCancellation());
  EXPECT_FALSE(finishedWhenAnswered);
  ASSERT_TRUE(waitFor([&] { return finished.load(); }, 30'000ms));
  EXPECT_TRUE(askedToStop);
}

TEST_F(AsyncDeadlineRace, CooperativeOperationIsStoppedByTheCaller) {
  std::stop_source caller;
  std::atomic<bool> sawStop{false};
  std::atomic<bool> started{false};
  // Stopped while it runs: a caller stopped before the race begins never starts the operation.
  std::thread canceller([&caller, &started] {
    while (!started) std::this_thread::sleep_for(1ms);
    caller.request_stop();
  });
  auto outcome = deadline.run(
      30.0,
      [&](std::stop_token stop) -> Expected<int, OperationError> {
        started = true;
        while (!stop.stop_requested()) std::this_thread::sleep_for(2ms);
        sawStop = true;
        return unexpected(OperationError{1});
      },
      caller.get_token());
  canceller.join();
  ASSERT_FALSE(outcome);
  EXPECT_TRUE(outcome.error().isCancellation());
  EXPECT_TRUE(waitFor([&] { return sawStop.load(); }));
}

TEST_F(AsyncDeadlineRace, CallerCancelledBeforeTheCallNeverStartsTheOperation) {
  std::stop_source caller;
  caller.request_stop();
  std::atomic<bool> started{false};
  auto outcome = deadline.run(
      5.0,
      [&](std::stop_token) -> Expected<int, OperationError> {
        started = true;
        return 1;
      },
      caller.get_token());
  ASSERT_FALSE(outcome);
  EXPECT_TRUE(outcome.error().isCancellation());
  // Had it been queued, it would have run before an operation queued after it.
  ASSERT_TRUE(deadline.run(30.0, [](std::stop_token) -> Expected<int, OperationError> { return 0; }));
  EXPECT_FALSE(started);
}

TEST_F(AsyncDeadlineRace, TinyPositiveLimitStillRunsARace) {
  auto outcome = deadline.run(std::numeric_limits<double>::denorm_min(), [](std::stop_token stop) -> Expected<int, OperationError> {
    while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
    return 3;
  });
  ASSERT_FALSE(outcome);
  EXPECT_TRUE(outcome.error().isTimeout());
}

TEST_F(AsyncDeadlineRace, MainThreadStartsARaceAndGetsTheOutcomeBackOnItsLoop) {
  QThread* const mainThread = QThread::currentThread();
  std::atomic<bool> operationOnMain{true};
  std::optional<Race> outcome;
  bool deliveredOnMain = false;
  deadline.start(
      5.0,
      [&](std::stop_token) -> Expected<int, OperationError> {
        operationOnMain = QThread::currentThread() == mainThread;
        // Work that takes a while, so the outcome comes back after the start has returned.
        std::this_thread::sleep_for(30ms);
        return 8;
      },
      {}, std::function<void(Race)>([&](Race decided) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&, decided] {
              deliveredOnMain = QThread::currentThread() == mainThread;
              outcome.emplace(decided);
            },
            Qt::QueuedConnection);
      }));
  EXPECT_FALSE(outcome);  // start() returned before the operation finished
  const auto end = Clock::now() + 30s;
  while (!outcome && Clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_TRUE(outcome);
  ASSERT_TRUE(*outcome);
  EXPECT_EQ(**outcome, 8);
  EXPECT_TRUE(deliveredOnMain);
  EXPECT_FALSE(operationOnMain);
}

TEST_F(AsyncDeadlineRace, OperationWhoseRaceEndedWhileItWaitedNeverStarts) {
  std::atomic<bool> slowFinished{false};
  std::atomic<bool> queuedStarted{false};
  std::atomic<bool> released{false};
  auto slowDecided = CancellableResult<int, DeadlineError<OperationError>>::create();
  deadline.start(
      30.0,
      [&](std::stop_token) -> Expected<int, OperationError> {
        // Holds the queue, deaf to any stop, until the test lets it go.
        while (!released) std::this_thread::sleep_for(1ms);
        slowFinished = true;
        return 1;
      },
      {}, std::function<void(Race)>([&](Race outcome) { slowDecided->resolve(std::move(outcome)); }));
  auto queued = deadline.run(0.05, [&](std::stop_token) -> Expected<int, OperationError> {
    queuedStarted = true;
    return 2;
  });
  ASSERT_FALSE(queued);
  EXPECT_TRUE(queued.error().isTimeout());
  EXPECT_FALSE(slowFinished);
  released = true;
  auto first = slowDecided->value();
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, 1);
  // The queue runs in order: once an operation queued after it has run, the timed-out one has had
  // its turn and did not take it.
  auto after = deadline.run(30.0, [](std::stop_token) -> Expected<int, OperationError> { return 3; });
  ASSERT_TRUE(after);
  EXPECT_FALSE(queuedStarted);
}

TEST(AsyncDeadlineDestruction, AnswersOpenRacesWithTheirCancellationAndStopsTheirOperations) {
  std::atomic<int> completions{0};
  std::atomic<bool> sawStop{false};
  std::atomic<bool> entered{false};
  std::optional<Race> running;
  std::optional<Race> waiting;
  {
    AsyncDeadline racer(QStringLiteral("com.pellumar.app.deadline-test"), std::make_shared<platform::BootTimeClock>());
    racer.start(
        3600.0,
        [&](std::stop_token stop) -> Expected<int, OperationError> {
          entered = true;
          while (!stop.stop_requested()) std::this_thread::sleep_for(2ms);
          sawStop = true;
          return 1;
        },
        {}, std::function<void(Race)>([&](Race outcome) {
          ++completions;
          running.emplace(std::move(outcome));
        }));
    racer.start(
        3600.0, [](std::stop_token) -> Expected<int, OperationError> { return 2; }, {},
        std::function<void(Race)>([&](Race outcome) {
          ++completions;
          waiting.emplace(std::move(outcome));
        }));
    ASSERT_TRUE(waitFor([&] { return entered.load(); }));
  }  // joined here: nothing of the racer runs after this line
  EXPECT_EQ(completions, 2);
  EXPECT_TRUE(sawStop);
  ASSERT_TRUE(running && waiting);
  ASSERT_FALSE(*running);
  EXPECT_TRUE(running->error().isCancellation());
  ASSERT_FALSE(*waiting);
  EXPECT_TRUE(waiting->error().isCancellation());
}

}  // namespace
}  // namespace pellumar
