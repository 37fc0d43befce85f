#include "pellumar/core/concurrency/ModelJobGate.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "concurrency/PolledWait.h"

namespace pellumar {
namespace modeljobgatetest {

// What the jobs did, in the order they did it: "1+" when job 1's body started, "1-" when it ended.
class JobLog {
 public:
  void add(const QString& entry) {
    std::lock_guard guard(mutex_);
    entries_ << entry;
  }
  QStringList entries() const {
    std::lock_guard guard(mutex_);
    return entries_;
  }

 private:
  mutable std::mutex mutex_;
  QStringList entries_;
};

// A job whose body holds the gate until the test lets it finish; it answers its own number.
class FakeJob {
 public:
  FakeJob(int number, JobLog& log) : number_(number), log_(log) {}

  int body(std::stop_token abandoned, bool endsWhenAbandoned) {
    log_.add(QString::number(number_) + u'+');
    std::unique_lock guard(mutex_);
    if (endsWhenAbandoned) {
      finish_.wait(guard, abandoned, [this] { return finishes_; });
    } else {
      finish_.wait(guard, [this] { return finishes_; });
    }
    log_.add(QString::number(number_) + u'-');
    return number_;
  }
  void letFinish() {
    {
      std::lock_guard guard(mutex_);
      finishes_ = true;
    }
    finish_.notify_all();
  }

 private:
  int number_;
  JobLog& log_;
  std::mutex mutex_;
  std::condition_variable_any finish_;
  bool finishes_ = false;
};

// One caller of runToCompletion on a thread of its own, with the stop source it gives up through.
struct Caller {
  std::stop_source stop;
  std::atomic<bool> answered{false};
  std::optional<Expected<int, CancellationError>> outcome;
  std::thread thread;

  void start(ModelJobGate& gate, FakeJob& job, bool endsWhenAbandoned) {
    thread = std::thread([this, &gate, &job, endsWhenAbandoned] {
      outcome.emplace(gate.runToCompletion(
          [&job, endsWhenAbandoned](std::stop_token abandoned) { return job.body(abandoned, endsWhenAbandoned); },
          stop.get_token()));
      answered = true;
    });
  }
};

enum class CancelWhen { never, whileQueued, whileRunning };

struct CancellationCase {
  const char* name;
  // The caller given up (1 to 3), or 0 for none.
  int cancelledCaller;
  CancelWhen when;
  // Whether the bodies end early once their caller has given up, as a text generation does.
  bool bodiesEndWhenAbandoned;
  // The callers' answers: the job's number, or 0 for the cancellation error.
  std::vector<int> answers;
  // What the caller given up had seen of the jobs when it heard its cancellation.
  QStringList logWhenCancelHeard;
  QStringList log;
};

class ModelJobGateCancellationTest : public ::testing::TestWithParam<CancellationCase> {};

TEST_P(ModelJobGateCancellationTest, ThreeJobs) {
  const CancellationCase& c = GetParam();
  auto gate = std::make_shared<ModelJobGate>();
  JobLog log;
  std::vector<std::unique_ptr<FakeJob>> jobs;
  std::vector<std::unique_ptr<Caller>> callers;
  for (int number = 1; number <= 3; ++number) {
    jobs.push_back(std::make_unique<FakeJob>(number, log));
    callers.push_back(std::make_unique<Caller>());
  }
  // Job 1 runs; jobs 2 and 3 wait in that order.
  callers[0]->start(*gate, *jobs[0], c.bodiesEndWhenAbandoned);
  ASSERT_TRUE(waitFor([&] { return log.entries() == QStringList{"1+"}; }));
  callers[1]->start(*gate, *jobs[1], c.bodiesEndWhenAbandoned);
  ASSERT_TRUE(waitFor([&] { return gate->waiterCount() == 1; }));
  callers[2]->start(*gate, *jobs[2], c.bodiesEndWhenAbandoned);
  ASSERT_TRUE(waitFor([&] { return gate->waiterCount() == 2; }));

  if (c.cancelledCaller != 0) {
    Caller& cancelled = *callers[c.cancelledCaller - 1];
    cancelled.stop.request_stop();
    // Heard at once: job 1 still holds the gate.
    ASSERT_TRUE(waitFor([&] { return cancelled.answered.load(); }));
    EXPECT_EQ(log.entries(), c.logWhenCancelHeard);
    if (c.when == CancelWhen::whileQueued) {
      EXPECT_TRUE(waitFor([&] { return gate->waiterCount() == 1; }));
    }
  }
  for (auto& job : jobs) job->letFinish();
  for (auto& caller : callers) caller->thread.join();

  EXPECT_EQ(log.entries(), c.log);
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(index + 1);
    const auto& outcome = *callers[index]->outcome;
    if (c.answers[index] == 0) {
      EXPECT_FALSE(outcome.hasValue());
    } else {
      ASSERT_TRUE(outcome.hasValue());
      EXPECT_EQ(outcome.value(), c.answers[index]);
    }
  }
  EXPECT_TRUE(waitFor([&] { return !gate->isBusy(); }));
  EXPECT_EQ(gate->waiterCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModelJobGateCancellationTest,
    ::testing::Values(
        CancellationCase{"nobodyGivesUp", 0, CancelWhen::never, false, {1, 2, 3}, {}, {"1+", "1-", "2+", "2-", "3+", "3-"}},
        CancellationCase{"aQueuedCallerLeavesAndItsJobNeverRuns", 2, CancelWhen::whileQueued, false, {1, 0, 3},
                         {"1+"}, {"1+", "1-", "3+", "3-"}},
        CancellationCase{"theLastQueuedCallerLeaves", 3, CancelWhen::whileQueued, false, {1, 2, 0}, {"1+"},
                         {"1+", "1-", "2+", "2-"}},
        CancellationCase{"aStartedJobRunsToItsEndBeforeTheNext", 1, CancelWhen::whileRunning, false, {0, 2, 3},
                         {"1+"}, {"1+", "1-", "2+", "2-", "3+", "3-"}}),
    [](const ::testing::TestParamInfo<CancellationCase>& info) { return info.param.name; });

// The job that can stop early ends while the others still wait to be let finish: the gate passes on
// to job 2 without job 1 being let finish.
TEST(ModelJobGateTest, AnAbandonedGenerationHandsTheGateOnWithoutFinishing) {
  auto gate = std::make_shared<ModelJobGate>();
  JobLog log;
  FakeJob first(1, log);
  FakeJob second(2, log);
  Caller firstCaller;
  Caller secondCaller;
  firstCaller.start(*gate, first, true);
  ASSERT_TRUE(waitFor([&] { return log.entries() == QStringList{"1+"}; }));
  secondCaller.start(*gate, second, true);
  ASSERT_TRUE(waitFor([&] { return gate->waiterCount() == 1; }));
  firstCaller.stop.request_stop();
  EXPECT_TRUE(waitFor([&] { return log.entries() == QStringList({"1+", "1-", "2+"}); }));
  second.letFinish();
  first.letFinish();
  firstCaller.thread.join();
  secondCaller.thread.join();
  EXPECT_FALSE(firstCaller.outcome->hasValue());
  ASSERT_TRUE(secondCaller.outcome->hasValue());
  EXPECT_EQ(secondCaller.outcome->value(), 2);
}

TEST(ModelJobGateTest, AFreeGateAdmitsAtOnceAndIsFreeAgainAfterwards) {
  auto gate = std::make_shared<ModelJobGate>();
  bool busyInside = false;
  const auto viaRun = gate->run([&] { return busyInside = gate->isBusy(), 7; }, {});
  ASSERT_TRUE(viaRun.hasValue());
  EXPECT_EQ(viaRun.value(), 7);
  EXPECT_TRUE(busyInside);
  EXPECT_FALSE(gate->isBusy());
  const auto viaThread = gate->runToCompletion([&](std::stop_token) { return gate->isBusy() ? 8 : -1; }, {});
  ASSERT_TRUE(viaThread.hasValue());
  EXPECT_EQ(viaThread.value(), 8);
  EXPECT_TRUE(waitFor([&] { return !gate->isBusy(); }));
}

TEST(ModelJobGateTest, ACallerGivenUpBeforeItAsksIsNeverQueuedAndItsBodyNeverRuns) {
  auto gate = std::make_shared<ModelJobGate>();
  std::stop_source stop;
  stop.request_stop();
  bool ran = false;
  const auto viaThread = gate->runToCompletion([&](std::stop_token) { return ran = true; }, stop.get_token());
  const auto viaRun = gate->run([&] { return ran = true; }, stop.get_token());
  EXPECT_FALSE(viaThread.hasValue());
  EXPECT_FALSE(viaRun.hasValue());
  EXPECT_FALSE(ran);
  EXPECT_FALSE(gate->isBusy());
  EXPECT_EQ(gate->waiterCount(), 0u);
}

// The system has no thread for a job: whether the gate was free (the place admitted at once) or
// held (the place queued), the place goes with the job, and the gate works on as before.
TEST(ModelJobGateTest, AJobWhoseThreadCannotStartGivesItsPlaceBack) {
  std::atomic<int> refusals{2};
  auto gate = std::make_shared<ModelJobGate>([&](std::function<void()> job) {
    if (refusals.fetch_sub(1) > 0) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    std::thread(std::move(job)).detach();
  });
  bool ran = false;
  const auto whileFree = gate->runToCompletion([&](std::stop_token) { return ran = true; }, {});
  EXPECT_FALSE(whileFree.hasValue());
  EXPECT_FALSE(gate->isBusy()) << "the place admitted at once is given back";

  std::optional<ModelJobGate::Admission> held = gate->acquire({});
  ASSERT_TRUE(held);
  const auto whileHeld = gate->runToCompletion([&](std::stop_token) { return ran = true; }, {});
  EXPECT_FALSE(whileHeld.hasValue());
  EXPECT_EQ(gate->waiterCount(), 0u) << "the queued place left the queue";
  held.reset();
  EXPECT_FALSE(gate->isBusy()) << "the turn went to nobody";
  EXPECT_FALSE(ran);

  const auto next = gate->runToCompletion([](std::stop_token) { return 4; }, {});
  ASSERT_TRUE(next.hasValue());
  EXPECT_EQ(next.value(), 4);
}

// A body's own failure reaches its caller as it is, and the next waiter is admitted after it.
TEST(ModelJobGateTest, ABodysFailureReachesItsCallerAndTheNextIsAdmitted) {
  auto gate = std::make_shared<ModelJobGate>();
  const auto failed = gate->runToCompletion(
      [](std::stop_token) -> Expected<int, QString> { return unexpected(QStringLiteral("the model file is damaged")); },
      {});
  ASSERT_TRUE(failed.hasValue());
  ASSERT_FALSE(failed.value().hasValue());
  EXPECT_EQ(failed.value().error(), QStringLiteral("the model file is damaged"));
  const auto next = gate->runToCompletion([](std::stop_token) { return 3; }, {});
  ASSERT_TRUE(next.hasValue());
  EXPECT_EQ(next.value(), 3);
}

// A thousand callers queue behind a held gate; every tenth gives up while it waits. The others run
// one at a time, in the order they asked; none of those that gave up ever runs.
TEST(ModelJobGateTest, AThousandWaitersRunInTheirOrderAndThoseThatGaveUpNever) {
  auto gate = std::make_shared<ModelJobGate>();
  constexpr int waiters = 1000;
  std::optional<ModelJobGate::Admission> holder = gate->acquire({});
  ASSERT_TRUE(holder.has_value());
  std::mutex orderLock;
  std::vector<int> order;
  std::atomic<int> running{0};
  std::atomic<int> overlaps{0};
  std::vector<std::stop_source> stops(waiters);
  std::vector<std::optional<bool>> admitted(waiters);
  std::vector<std::thread> threads;
  threads.reserve(waiters);
  for (int index = 0; index < waiters; ++index) {
    threads.emplace_back([&, index] {
      const auto outcome = gate->run(
          [&] {
            if (running.fetch_add(1) != 0) ++overlaps;
            {
              std::lock_guard guard(orderLock);
              order.push_back(index);
            }
            running.fetch_sub(1);
            return true;
          },
          stops[index].get_token());
      admitted[index] = outcome.hasValue();
    });
    ASSERT_TRUE(waitFor([&] { return gate->waiterCount() == std::size_t(index + 1); }));
  }
  for (int index = 0; index < waiters; index += 10) stops[index].request_stop();
  ASSERT_TRUE(waitFor([&] { return gate->waiterCount() == std::size_t(waiters - waiters / 10); }));
  holder.reset();
  for (std::thread& thread : threads) thread.join();

  std::vector<int> expected;
  for (int index = 0; index < waiters; ++index) {
    if (index % 10 != 0) expected.push_back(index);
    EXPECT_EQ(*admitted[index], index % 10 != 0) << index;
  }
  EXPECT_EQ(order, expected);
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_FALSE(gate->isBusy());
}

}  // namespace modeljobgatetest
}  // namespace pellumar
