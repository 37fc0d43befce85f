/*
 * Drives a clean-up made of named steps under a clock moved by hand, and checks that requests to
 * quit share one run of it. Each step is handed a callback, and the step after it runs once that
 * callback is called; by keeping the callback, a test freezes the clean-up in the middle. A
 * request's own callback is run when the clean-up ends, whether the last step answered or the time
 * limit ran out.
 */
#include "shell/lifecycle/ApplicationTermination.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "dictation/support/ManualDictationClock.h"

namespace pellumar::app {
namespace {

// Three steps that note when they run; the middle one answers only when the test says so.
struct CleanUp {
  // Declared before termination, which is constructed with it: members are built in order of
  // declaration and destroyed in reverse.
  testing::ManualDictationClock clock;
  ApplicationTermination termination{clock, 4.0};
  QStringList ran;
  // Empty until "unload model" has run, so call it only after request(): calling an empty
  // std::function throws.
  std::function<void()> heldNext;
  int finishedCalls = 0;

  CleanUp() {
    termination.setSteps({
        {QStringLiteral("stop recorder"), [this](std::function<void()> next) { ran << QStringLiteral("stop recorder"); next(); }},
        {QStringLiteral("unload model"), [this](std::function<void()> next) { ran << QStringLiteral("unload model"); heldNext = next; }},
        {QStringLiteral("release engines"), [this](std::function<void()> next) { ran << QStringLiteral("release engines"); next(); }},
    });
  }
  void request() {
    termination.request([this] { ++finishedCalls; });
  }
};

TEST(ApplicationTermination, ASecondQuitJoinsTheFirstAndTheCleanUpRunsOnce) {
  CleanUp cleanUp;
  cleanUp.request();
  cleanUp.request();
  EXPECT_EQ(cleanUp.ran, (QStringList{QStringLiteral("stop recorder"), QStringLiteral("unload model")}));
  EXPECT_EQ(cleanUp.finishedCalls, 0);

  cleanUp.heldNext();
  EXPECT_EQ(cleanUp.ran, (QStringList{QStringLiteral("stop recorder"), QStringLiteral("unload model"),
                                       QStringLiteral("release engines")}));
  EXPECT_EQ(cleanUp.finishedCalls, 2) << "both requests end, from one clean-up";
  EXPECT_FALSE(cleanUp.termination.abandonedStep().has_value());

  // After the end a further request ends at once and runs nothing again.
  cleanUp.request();
  EXPECT_EQ(cleanUp.finishedCalls, 3);
  EXPECT_EQ(cleanUp.ran.size(), 3);
}

TEST(ApplicationTermination, AStuckStepIsAbandonedAtTheBoundAndItsLateAnswerChangesNothing) {
  CleanUp cleanUp;
  cleanUp.request();
  // The limit is 4.0: at 3.9 the step still has time, at 3.9 + 0.2 = 4.1 it is given up.
  cleanUp.clock.advance(3.9);
  EXPECT_EQ(cleanUp.finishedCalls, 0);
  cleanUp.clock.advance(0.2);
  EXPECT_EQ(cleanUp.finishedCalls, 1);
  EXPECT_EQ(cleanUp.termination.abandonedStep(), QStringLiteral("unload model"));

  cleanUp.heldNext();
  cleanUp.heldNext();
  EXPECT_EQ(cleanUp.ran.size(), 2) << "the steps after the stuck one are skipped";
  EXPECT_EQ(cleanUp.finishedCalls, 1);
}

TEST(ApplicationTermination, AStepThatAnswersTwiceMovesTheCleanUpOnOnce) {
  testing::ManualDictationClock clock;
  ApplicationTermination termination(clock);
  int third = 0;
  std::function<void()> firstNext;
  // The second step never answers, so the clean-up has to stand there; third could rise only if
  // the repeated firstNext() were taken for the second step's answer.
  termination.setSteps({{QStringLiteral("first"), [&](std::function<void()> next) { firstNext = next; }},
                        {QStringLiteral("second"), [&](std::function<void()>) {}},
                        {QStringLiteral("third"), [&](std::function<void()> next) { ++third; next(); }}});
  termination.request({});
  firstNext();
  firstNext();
  EXPECT_EQ(third, 0) << "a repeated answer of the first step must not skip the second";
  EXPECT_FALSE(termination.hasFinished());
}

}  // namespace
}  // namespace pellumar::app
