#include <gtest/gtest.h>

#include "live/support/LivePreviewRig.h"
#include "pellumar/core/engine/EngineError.h"
#include "pellumar/core/learning/CorrectionRule.h"
#include "pellumar/core/learning/LocalLearningPreferences.h"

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

// The user's rules run over every phrase commit on pause types and over the rest decoded at the
// stop, as over any finished dictation: when the whole recording does not replace the typed
// phrases, the target and the completion still get the corrected text. Switched off, the text
// stays as refined.
class LiveCompletionWithRules : public LiveCompletion, public ::testing::WithParamInterface<bool> {};

TEST_P(LiveCompletionWithRules, TheUsersRulesCorrectEveryCommittedPhraseAndTheRemainder) {
  const bool rulesOn = GetParam();
  LocalLearningPreferences(defaults).setAppliesCorrectionRules(rulesOn);
  // The store is open, as the launch leaves it, though this dictation keeps no history.
  history.resolveVault([](auto) {});
  ASSERT_TRUE(history.vault);
  const QUuid rule = QUuid::createUuid();
  ASSERT_TRUE(history.vault->addCorrectionRule(QStringLiteral("kubernetis"), QStringLiteral("Kubernetes"),
                                               CorrectionLanguageScope::all, rule, QDateTime::currentDateTimeUtc(),
                                               CorrectionRuleOrigin::manual));
  // The refinement starts each phrase with a capital; the rule writes the word its own way.
  const QString word = rulesOn ? QStringLiteral("Kubernetes") : QStringLiteral("kubernetis");
  const QString first = rulesOn ? QStringLiteral("Kubernetes") : QStringLiteral("Kubernetis");
  commitPhrase(QStringLiteral("the kubernetis cluster"));
  // The next phrase waits for the stop: another application is in front.
  target.frontmost = ScriptedTextTarget::application(7);
  commitPhrase(QStringLiteral("kubernetis again"));
  target.frontmost = ScriptedTextTarget::application(targetProcess);
  stopWith(0.5);
  preview->answerText(QStringLiteral("kubernetis is up"));
  const auto& done = completed();
  ASSERT_EQ(target.insertions.size(), 1u);
  EXPECT_EQ(target.insertions.front(), QStringLiteral("The %1 cluster ").arg(word));
  EXPECT_EQ(done.processed.result.finalTranscript, QStringLiteral("The %1 cluster %2 again %2 is up").arg(word, first));
  EXPECT_EQ(done.insertionText, QStringLiteral("%1 again %1 is up").arg(first));
  const std::vector<CorrectionUsage> expected =
      rulesOn ? std::vector<CorrectionUsage>{{rule, 1}, {rule, 1}, {rule, 1}} : std::vector<CorrectionUsage>{};
  EXPECT_EQ(done.processed.correctionUsages, expected);
}

INSTANTIATE_TEST_SUITE_P(RulesOnAndOff, LiveCompletionWithRules, ::testing::Bool());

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
