#include <gtest/gtest.h>

#include "live/support/LivePreviewRig.h"
#include "pellumar/core/engine/EngineError.h"

namespace pellumar::app::testing {
namespace {

// A dictation whose phrases commit on pause typed; the whole-recording upgrade is refused by the
// target (so the remainder path runs) unless a test says otherwise.
class LiveCompletion : public ::testing::Test, public LivePreviewRig {
 protected:
  void SetUp() override {
    setCommitOnPause(true);
    target.replaceResult = TextInserter::ReplaceResult::mismatch;
    startAndReadField();
  }

  // Stops the dictation with `remainingSeconds` of live audio after the last committed phrase.
  void stopWith(double remainingSeconds) {
    recorder.record(remainingSeconds, true);
    stop(2.0);
    // The whole recording is decoded first, on the engine's own thread.
    EXPECT_TRUE(pellumar::testing::waitUntil([this] {
      settle();
      return !preview->pending.empty() || sink.answered();
    }, 10000));
  }

  const RecordingCompletionSink::Completion& completed() {
    EXPECT_TRUE(waitForCompletion());
    return sink.completions.front();
  }
};

TEST_F(LiveCompletion, ARemainderUnderATenthOfASecondIsNotDecoded) {
  commitPhrase(QStringLiteral("first phrase"));
  stopWith(1599.0 / 16000);
  ASSERT_TRUE(waitForCompletion());
  EXPECT_EQ(preview->decodedSizes.size(), 1u);
  ASSERT_EQ(sink.completions.size(), 1u);
  EXPECT_FALSE(sink.completions.front().processed.result.isPartial);
}

TEST_F(LiveCompletion, ATenthOfASecondIsDecodedAndJoinedWithOneSpace) {
  commitPhrase(QStringLiteral("first phrase  "));
  stopWith(1600.0 / 16000);
  ASSERT_EQ(preview->decodedSizes.back(), 1600);
  preview->answerText(QStringLiteral("  and the rest"));
  const auto& done = completed();
  EXPECT_EQ(done.processed.result.finalTranscript, QStringLiteral("First phrase And the rest"));
  EXPECT_FALSE(done.processed.result.isPartial);
}

TEST_F(LiveCompletion, OnlyThePendingTextAndTheRemainderAreHandedOverForInsertion) {
  commitPhrase(QStringLiteral("typed phrase"));
  target.frontmost = ScriptedTextTarget::application(7);
  commitPhrase(QStringLiteral("waiting phrase"));
  target.frontmost = ScriptedTextTarget::application(targetProcess);
  stopWith(0.5);
  preview->answerText(QStringLiteral("last words"));
  const auto& done = completed();
  EXPECT_EQ(done.processed.result.finalTranscript, QStringLiteral("Typed phrase Waiting phrase Last words"));
  EXPECT_EQ(done.insertionText, QStringLiteral("Waiting phrase Last words"));
  EXPECT_TRUE(done.hasPriorInsertion);
  // The live session is over before the completion flow takes the dictation.
  EXPECT_EQ(live->stableFinalTranscript(), QString());
}

TEST_F(LiveCompletion, CountsAndProcessingTimesAreSummed) {
  commitPhrase(QStringLiteral("one"));
  commitPhrase(QStringLiteral("two"));
  stopWith(0.5);
  preview->answerText(QStringLiteral("three"), 0.25);
  const auto& done = completed();
  EXPECT_DOUBLE_EQ(done.processed.result.processingDurationSeconds, 0.1 + 0.1 + 0.25);
  // The refinement capitalised each of the three phrases once.
  EXPECT_EQ(done.processed.result.correctionCount, 3);
  EXPECT_EQ(done.processed.metricsVersion, 1);
}

TEST_F(LiveCompletion, AFailedRemainderAfterCommitsCompletesPartially) {
  commitPhrase(QStringLiteral("kept phrase"));
  stopWith(0.5);
  preview->fail(EngineFailure::engineSpecific(QStringLiteral("decoder broke")));
  const auto& done = completed();
  EXPECT_EQ(done.processed.result.finalTranscript, QStringLiteral("Kept phrase"));
  EXPECT_TRUE(done.processed.result.isPartial);
  EXPECT_EQ(done.insertionText, QString());
}

TEST_F(LiveCompletion, NoSpeechInTheRemainderIsAnEmptyRemainder) {
  commitPhrase(QStringLiteral("kept phrase"));
  stopWith(0.5);
  preview->fail(EngineFailure(WhisperTranscriptionError::noSpeech));
  const auto& done = completed();
  EXPECT_FALSE(done.processed.result.isPartial);
}

TEST_F(LiveCompletion, TheWholeRecordingReplacesTheTypedPhrasesWhenTheTargetTakesIt) {
  target.replaceResult = TextInserter::ReplaceResult::replaced;
  commitPhrase(QStringLiteral("typed phrase"));
  stopWith(0.5);
  const auto& done = completed();
  ASSERT_EQ(target.replacements.size(), 1u);
  EXPECT_EQ(target.replacements.front().first, QStringLiteral("Typed phrase "));
  EXPECT_EQ(done.insertionText, QString());
  EXPECT_TRUE(done.hasPriorInsertion);
  EXPECT_EQ(done.processed.result.finalTranscript, target.replacements.front().second.trimmed());
}

// The segment path on its own, with nothing committed.
class SegmentCompletion : public ::testing::Test, public LivePreviewRig {
 protected:
  LiveDictationCompletion::Finish finish(double remainingSeconds) {
    startAndReadField();
    LiveDictationCompletion::Finish finish;
    finish.recordedAudio = writeRecording(1);
    finish.behavior = std::make_shared<ActiveDictationBehavior>(controller->activeDictationBehavior());
    finish.remainingSamples.assign(static_cast<size_t>(remainingSeconds * 16000), 0.2f);
    return finish;
  }
};

TEST_F(SegmentCompletion, NoSpeechWithNothingCommittedIsTheNoSpeechFailure) {
  completion->completeFromSegments(preview, finish(0.5));
  preview->fail(EngineFailure(WhisperTranscriptionError::noSpeech));
  ASSERT_TRUE(waitForCompletion());
  ASSERT_EQ(sink.failures.size(), 1u);
  EXPECT_EQ(sink.failures.front().message, description(WhisperTranscriptionError::noSpeech));
}

TEST_F(SegmentCompletion, AnotherFailureWithNothingCommittedGoesToTheFailureHandler) {
  completion->completeFromSegments(preview, finish(0.5));
  preview->fail(EngineFailure::engineSpecific(QStringLiteral("decoder broke")));
  ASSERT_TRUE(waitForCompletion());
  ASSERT_EQ(sink.failures.size(), 1u);
  EXPECT_EQ(sink.failures.front().message, QStringLiteral("decoder broke"));
}

TEST_F(SegmentCompletion, WithoutAnEngineTheDictationFails) {
  completion->completeFromSegments(nullptr, finish(0.5));
  ASSERT_EQ(sink.failures.size(), 1u);
  EXPECT_EQ(sink.failures.front().message, QStringLiteral("No speech engine is available for this language."));
}

}  // namespace
}  // namespace pellumar::app::testing
