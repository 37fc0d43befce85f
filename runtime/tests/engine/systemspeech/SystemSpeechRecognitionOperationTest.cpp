/*
 * Checks the object in which a result, an error, a cancellation and a time limit compete to end
 * one recognition. Waiter, task and timer are installed separately, possibly after the operation
 * has finished, and the waiter gets one outcome, the first. The tests vary the order of
 * installing, race several threads and call back from inside the delivery.
 */
#include "pellumar/runtime/engine/systemspeech/SystemSpeechRecognitionOperation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace pellumar::SystemSpeechRecognitionOperationTests {

using Outcome = SystemSpeechRecognitionOperation::Outcome;

class CountingTask final : public platform::SystemSpeechTask {
 public:
  void cancel() override { ++cancels; }
  std::atomic<int> cancels = 0;
};

// Records every delivery of the waiter.
struct Waiter {
  std::vector<Outcome> outcomes;
  SystemSpeechRecognitionOperation::Continuation continuation() {
    return [this](const Outcome& outcome) { outcomes.push_back(outcome); };
  }
};

TEST(SystemSpeechRecognitionOperation, DeliversTheFirstOutcomeOnceWhateverTheOrderOfInstalling) {
  struct Case {
    const char* name;
    bool finishBeforeInstalling;
    bool cancelRecognition;
    int expectedRecognitionCancels;
  };
  const std::vector<Case> cases{
      {"installed, then a final result", false, false, 0},
      {"installed, then an error", false, true, 1},
      {"cancelled before anything was installed", true, true, 1},
      {"a result before anything was installed", true, false, 1},
  };
  for (const auto& c : cases) {
    SystemSpeechRecognitionOperation operation;
    Waiter waiter;
    auto task = std::make_shared<CountingTask>();
    std::stop_source timer;
    const Outcome first = c.cancelRecognition ? Outcome(unexpected(EngineFailure::cancelled())) : Outcome(QStringLiteral("text"));
    // With no waiter yet, the operation has to keep this outcome and deliver it when the
    // continuation is installed.
    if (c.finishBeforeInstalling) operation.finish(first, c.cancelRecognition);
    operation.install(waiter.continuation());
    operation.install(task);
    operation.install(timer);
    if (!c.finishBeforeInstalling) operation.finish(first, c.cancelRecognition);
    // Comes second in every row and asks for a cancel. Were it not ignored, the first row would
    // count one cancelled task instead of none.
    operation.finish(unexpected(EngineFailure::engineSpecific(QStringLiteral("late"))), true);

    ASSERT_EQ(waiter.outcomes.size(), 1u) << c.name;
    const Outcome& delivered = waiter.outcomes.front();
    ASSERT_EQ(delivered.hasValue(), first.hasValue()) << c.name;
    if (first) {
      EXPECT_EQ(*delivered, *first) << c.name;
    } else {
      EXPECT_TRUE(delivered.error().isCancellation()) << c.name;
    }
    EXPECT_TRUE(timer.stop_requested()) << c.name;
    // A task installed after the outcome is always cancelled: nothing is left running.
    EXPECT_EQ(task->cancels, c.expectedRecognitionCancels) << c.name;
  }
}

TEST(SystemSpeechRecognitionOperation, RacersOnManyThreadsDeliverExactlyOneOutcome) {
  for (int round = 0; round < 50; ++round) {
    SystemSpeechRecognitionOperation operation;
    std::atomic<int> deliveries = 0;
    operation.install([&](const Outcome&) { ++deliveries; });
    std::vector<std::thread> racers;
    // One finish per thread, repeated over 50 rounds to give the threads many chances to overlap.
    // The joins make the count complete before it is read.
    for (int i = 0; i < 4; ++i) racers.emplace_back([&, i] { operation.finish(QString::number(i), i % 2 == 0); });
    for (auto& racer : racers) racer.join();
    EXPECT_EQ(deliveries, 1);
  }
}

TEST(SystemSpeechRecognitionOperation, TheWaiterMayFinishTheOperationAgainWithoutDeadlock) {
  SystemSpeechRecognitionOperation operation;
  int deliveries = 0;
  operation.install([&](const Outcome&) {
    ++deliveries;
    // Runs inside the delivery, on the same thread. If the operation held a non-recursive lock
    // while calling its waiter, this line would hang. It must also find the operation completed
    // already, or deliveries would reach 2.
    operation.finish(QStringLiteral("again"), true);
  });
  operation.finish(QStringLiteral("once"), false);
  EXPECT_EQ(deliveries, 1);
  EXPECT_TRUE(operation.isCompleted());
}

}  // namespace pellumar::SystemSpeechRecognitionOperationTests
