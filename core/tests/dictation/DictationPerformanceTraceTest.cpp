/*
 * Drives a dictation trace through its stages with hand-picked clock values and checks three
 * results of each mark: the returned observation, the snapshot and the captured log lines. A mark
 * counts only if its stage is new, its time is not before the start or the last counted mark, and
 * no final stage has been reached. The later tests share one trace between threads, then bind
 * traces to a thread through the context, which is how code that is not handed a trace finds the
 * current one.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <thread>

#include "pellumar/core/dictation/DictationPerformanceTrace.h"
#include "pellumar/testing/fixtures/LogCapture.h"

namespace pellumar {
namespace {

using Stage = DictationPerformanceTrace::Stage;
using Observation = DictationPerformanceTrace::Observation;
// Five seconds in nanoseconds. It must not be zero: the value is unsigned, so start - 1 would wrap
// to a huge later time instead of falling just before the start.
constexpr std::uint64_t start = 5'000'000'000;
// Nanoseconds in a millisecond, so start + 250 * ms is reported as 0.25 seconds in an observation
// and as 250.000 in the log.
constexpr std::uint64_t ms = 1'000'000;

using testing::LogCapture;

TEST(DictationPerformanceTrace, StagesCountOnceInOrderUntilTheEnd) {
  LogCapture log;
  DictationPerformanceTrace trace(start);

  EXPECT_EQ(trace.mark(Stage::finishRequested, start), (Observation{Stage::finishRequested, 0.0}));
  EXPECT_EQ(trace.mark(Stage::captureStopped, start - 1), std::nullopt);  // before the start
  EXPECT_EQ(trace.mark(Stage::decodeFinished, start + 250 * ms), (Observation{Stage::decodeFinished, 0.25}));
  EXPECT_EQ(trace.mark(Stage::decodeFinished, start + 300 * ms), std::nullopt);  // first time kept
  EXPECT_EQ(trace.mark(Stage::captureStopped, start + 100 * ms), std::nullopt);  // time would go back
  EXPECT_TRUE(trace.mark(Stage::formattingStarted, start + 250 * ms));          // same time is fine
  EXPECT_TRUE(trace.mark(Stage::inserted, start + 400 * ms));
  // Ended: nothing more counts, not even another final stage.
  EXPECT_EQ(trace.mark(Stage::insertionStarted, start + 500 * ms), std::nullopt);
  // A failure reported after the text was inserted must not change the outcome: the first final
  // stage stands.
  EXPECT_EQ(trace.mark(Stage::failed, start + 500 * ms), std::nullopt);

  const std::vector<Observation> expected{{Stage::finishRequested, 0.0},
                                          {Stage::decodeFinished, 0.25},
                                          {Stage::formattingStarted, 0.25},
                                          {Stage::inserted, 0.4}};
  // The four rejected kinds of mark above leave no entry, so the snapshot holds just the marks
  // that returned an observation, in the order they were made.
  EXPECT_EQ(trace.snapshot(), expected);

  // The log writes the id in upper case without braces, while QUuid::toString gives lower case,
  // hence the conversion before comparing.
  const QString session = trace.id().toString(QUuid::WithoutBraces).toUpper();
  const QStringList lines = log.captured();
  const QStringList wanted{
      QStringLiteral("com.pellumar.app.DictationPerformance DictationStage session=%1 stage=finishRequested elapsed_ms=0.000").arg(session),
      QStringLiteral("com.pellumar.app.DictationPerformance DictationStage session=%1 stage=decodeFinished elapsed_ms=250.000").arg(session),
      QStringLiteral("com.pellumar.app.DictationPerformance DictationStage session=%1 stage=formattingStarted elapsed_ms=250.000").arg(session),
      QStringLiteral("com.pellumar.app.DictationPerformance DictationStage session=%1 stage=inserted elapsed_ms=400.000").arg(session),
  };
  // Comparing the whole list also proves that rejected marks log nothing.
  EXPECT_EQ(lines, wanted);
}

TEST(DictationPerformanceTrace, EveryFinalStageEndsTheTrace) {
  for (Stage final : {Stage::inserted, Stage::copied, Stage::reviewReady, Stage::qaReady, Stage::noSpeech, Stage::failed,
                      Stage::canceled}) {
    DictationPerformanceTrace trace(start);
    ASSERT_TRUE(trace.mark(final, start + ms)) << qPrintable(DictationPerformanceTrace::toString(final));
    // In the last round this repeats the same stage; in the others it is a different final stage.
    // Both are refused, and the snapshot keeps its one entry.
    EXPECT_FALSE(trace.mark(Stage::canceled, start + 2 * ms));
    EXPECT_EQ(trace.snapshot().size(), 1u);
  }
  DictationPerformanceTrace open(start);
  // Relies on the enum's order: the stages that do not end a trace come first, numbered from 0 to
  // insertionStarted. A final stage placed among them would make every later mark here fail.
  for (int s = 0; s <= static_cast<int>(Stage::insertionStarted); ++s) {
    EXPECT_TRUE(open.mark(static_cast<Stage>(s), start + ms * s)) << s;
  }
  // Ten stages precede the final ones. Adding one before insertionStarted changes this count and
  // the one in the concurrent test.
  EXPECT_EQ(open.snapshot().size(), 10u);
}

TEST(DictationPerformanceTrace, StageNames) {
  for (int s = 0; s <= static_cast<int>(Stage::canceled); ++s) {
    const auto stage = static_cast<Stage>(s);
    EXPECT_EQ(DictationPerformanceTrace::fromString(DictationPerformanceTrace::toString(stage)), stage);
  }
  EXPECT_EQ(DictationPerformanceTrace::fromString(QStringLiteral("decodeStarted")), Stage::decodeStarted);
  // Names match by exact case, and an unknown or empty name gives no stage instead of a default.
  EXPECT_EQ(DictationPerformanceTrace::fromString(QStringLiteral("DecodeStarted")), std::nullopt);
  EXPECT_EQ(DictationPerformanceTrace::fromString(QString()), std::nullopt);
}

TEST(DictationPerformanceTrace, ConcurrentMarksRecordEachStageOnce) {
  DictationPerformanceTrace trace(start);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&trace] {
      // Every thread uses the same time, so a thread that lags behind is refused only for
      // repeating a stage, never for going back in time.
      for (int s = 0; s <= static_cast<int>(Stage::insertionStarted); ++s) trace.mark(static_cast<Stage>(s), start + ms);
    });
  }
  for (auto& thread : threads) thread.join();
  // Forty marks are attempted and ten are kept, one for each stage.
  EXPECT_EQ(trace.snapshot().size(), 10u);
}

TEST(DictationPerformanceContext, BindingIsPerThreadAndNests) {
  EXPECT_EQ(DictationPerformanceContext::current(), nullptr);
  auto outer = std::make_shared<DictationPerformanceTrace>(DictationPerformanceTrace::uptimeNanoseconds());
  auto inner = std::make_shared<DictationPerformanceTrace>(DictationPerformanceTrace::uptimeNanoseconds());
  DictationPerformanceContext::withTrace(outer, [&] {
    EXPECT_EQ(DictationPerformanceContext::current(), outer);
    // A new thread starts without a trace even while its parent has one bound, so work moved to
    // another thread must bind the trace again.
    std::thread other([] { EXPECT_EQ(DictationPerformanceContext::current(), nullptr); });
    other.join();
    DictationPerformanceContext::withTrace(inner, [&] { EXPECT_EQ(DictationPerformanceContext::current(), inner); });
    // Leaving the inner call restores the outer binding instead of clearing it.
    EXPECT_EQ(DictationPerformanceContext::current(), outer);
    // What an engine does: mark through the context, on the monotonic clock.
    if (auto trace = DictationPerformanceContext::current()) {
      // The trace was started from this same clock, so the reading cannot lie before its start.
      EXPECT_TRUE(trace->mark(Stage::modelReady, DictationPerformanceTrace::uptimeNanoseconds()));
    }
  });
  EXPECT_EQ(DictationPerformanceContext::current(), nullptr);
  EXPECT_EQ(outer->snapshot().size(), 1u);
  // Being bound records nothing by itself; the one mark went to the trace that was current at that
  // moment.
  EXPECT_TRUE(inner->snapshot().empty());
}

}  // namespace
}  // namespace pellumar
