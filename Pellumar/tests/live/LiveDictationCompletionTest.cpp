#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

#include "flow/dictation/shared/InsertionPreferences.h"
#include "flow/live/WholeReadingCopy.h"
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
    // The rest after the last committed phrase is decoded at once.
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

TEST_F(LiveCompletion, TheRemainderIsTypedBeforeTheWholeRecordingIsReadAgain) {
  target.replaceResult = TextInserter::ReplaceResult::replaced;
  preview->scriptTranscription(platform::FakeSpeechEngine::resultFor(QStringLiteral("whisper-base"), QStringLiteral("the whole reading")));
  commitPhrase(QStringLiteral("typed phrase"));
  stopWith(0.5);
  // At the stop only the rest after the last phrase is decoded; nothing reads the whole recording yet.
  ASSERT_EQ(preview->decodedSizes.back(), 8000);
  EXPECT_EQ(preview->transcribeCount(), 0);
  EXPECT_FALSE(sink.answered());
  preview->answerText(QStringLiteral("last words"));
  const auto& done = completed();
  EXPECT_EQ(done.insertionText, QStringLiteral("Last words"));
  EXPECT_TRUE(done.hasPriorInsertion);
  EXPECT_EQ(done.processed.result.finalTranscript, QStringLiteral("Typed phrase Last words"));
  EXPECT_TRUE(target.replacements.empty());
  // Then the whole recording is read and its text takes the place of all the dictation typed.
  ASSERT_TRUE(pellumar::testing::waitUntil([this] {
    settle();
    return !target.replacements.empty();
  }, 10000));
  ASSERT_EQ(preview->transcribeCalls().size(), 1);
  EXPECT_EQ(target.replacements.front().first, QStringLiteral("Typed phrase Last words"));
  EXPECT_EQ(target.replacements.front().second, QStringLiteral("The whole reading"));
  // The reading had a name of its own for the recording, gone when it is done.
  EXPECT_NE(preview->transcribeCalls().front().audioURL.toLocalFile(), done.recordedAudio.path);
  EXPECT_TRUE(pellumar::testing::waitUntil(
      [this] { return !QFile::exists(preview->transcribeCalls().front().audioURL.toLocalFile()); }, 10000));
}

// Phrases committed on pause but kept back from the field (a review before inserting, Polished
// formatting, a spoken edit): they are decoded already, so the stop decodes only the rest after
// them and joins the texts; without commit on pause the whole recording is decoded as before.
struct KeptBackCase {
  const char* name;
  bool commitOnPause;
  long long restDecodedSamples;  // 0: no decode of the rest alone
  int wholeRecordingDecodes;
};

class KeptBackPhrases : public LiveCompletion, public ::testing::WithParamInterface<KeptBackCase> {};

TEST_P(KeptBackPhrases, AreNotDecodedAgainAtTheStop) {
  defaults.setBool(InsertionPreferences::reviewBeforeInsertKey, true);
  preview->scriptTranscription(platform::FakeSpeechEngine::resultFor(
      QStringLiteral("whisper-base"), QStringLiteral("first phrase second phrase and the rest")));
  commitPhrase(QStringLiteral("first phrase"));
  commitPhrase(QStringLiteral("second phrase"));
  ASSERT_TRUE(live->insertedStableTranscript().isEmpty()) << "nothing was typed";
  setCommitOnPause(GetParam().commitOnPause);
  const size_t decodesBefore = preview->decodedSizes.size();
  stopWith(0.5);
  if (GetParam().restDecodedSamples > 0) {
    ASSERT_EQ(preview->decodedSizes.size(), decodesBefore + 1);
    EXPECT_EQ(preview->decodedSizes.back(), GetParam().restDecodedSamples) << "only the rest after the phrases";
    preview->answerText(QStringLiteral("and the rest"));
  } else {
    EXPECT_EQ(preview->decodedSizes.size(), decodesBefore);
  }
  const auto& done = completed();
  EXPECT_EQ(preview->transcribeCount(), GetParam().wholeRecordingDecodes);
  EXPECT_EQ(done.processed.result.rawTranscript, QStringLiteral("first phrase second phrase and the rest"));
  EXPECT_FALSE(done.hasPriorInsertion);
}

INSTANTIATE_TEST_SUITE_P(CommitOnPause, KeptBackPhrases,
                         ::testing::Values(KeptBackCase{"on", true, 8000, 0}, KeptBackCase{"off", false, 0, 1}),
                         [](const ::testing::TestParamInfo<KeptBackCase>& info) { return std::string(info.param.name); });

TEST_F(LiveCompletion, WithNothingLeftAfterTheLastPhraseItsTrailingSpaceStaysAfterTheReading) {
  target.replaceResult = TextInserter::ReplaceResult::replaced;
  preview->scriptTranscription(platform::FakeSpeechEngine::resultFor(QStringLiteral("whisper-base"), QStringLiteral("the whole reading")));
  commitPhrase(QStringLiteral("typed phrase"));
  stopWith(0.05);
  EXPECT_EQ(completed().insertionText, QString());
  ASSERT_TRUE(pellumar::testing::waitUntil([this] {
    settle();
    return !target.replacements.empty();
  }, 10000));
  EXPECT_EQ(target.replacements.front().first, QStringLiteral("Typed phrase "));
  EXPECT_EQ(target.replacements.front().second, QStringLiteral("The whole reading "));
}

// The reading replaces nothing once the user has moved on: another application in front, secure
// input on. (Text typed since, or a field that cannot be edited in place, make the target itself
// refuse: the dictation's text stays as typed, as the remainder tests above show.)
struct ReadingRefusal {
  const char* name;
  bool otherApplicationInFront;
  bool secureInput;
};

class LiveCompletionReadingRefused : public LiveCompletion, public ::testing::WithParamInterface<ReadingRefusal> {};

TEST_P(LiveCompletionReadingRefused, TheTypedTextStays) {
  target.replaceResult = TextInserter::ReplaceResult::replaced;
  commitPhrase(QStringLiteral("typed phrase"));
  stopWith(0.5);
  preview->answerText(QStringLiteral("last words"));
  ASSERT_TRUE(waitForCompletion());
  const int checksBefore = target.secureInputChecks;
  if (GetParam().otherApplicationInFront) target.frontmost = ScriptedTextTarget::application(7);
  target.secureInput = GetParam().secureInput;
  ASSERT_TRUE(pellumar::testing::waitUntil([&] {
    settle();
    return target.secureInputChecks > checksBefore;
  }, 10000));
  settle();
  EXPECT_TRUE(target.replacements.empty());
  // Nothing was brought to the front for it either.
  EXPECT_TRUE(target.focusRequests.empty());
}

INSTANTIATE_TEST_SUITE_P(MovedOn, LiveCompletionReadingRefused,
                         ::testing::Values(ReadingRefusal{"AnotherApplicationInFront", true, false},
                                           ReadingRefusal{"SecureInput", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LiveCompletion, TheNextDictationStopsTheReadingOfThePreviousOne) {
  target.replaceResult = TextInserter::ReplaceResult::replaced;
  preview->holdTranscriptions();
  commitPhrase(QStringLiteral("typed phrase"));
  stopWith(0.5);
  preview->answerText(QStringLiteral("last words"));
  ASSERT_TRUE(waitForCompletion());
  ASSERT_TRUE(pellumar::testing::waitUntil([this] { return preview->heldTranscriptions() == 1; }, 10000));
  const QString reading = preview->transcribeCalls().front().audioURL.toLocalFile();
  // What the controller calls as the next dictation starts.
  hooks.beginLivePreviewSession();
  preview->deliverHeldTranscriptions();
  ASSERT_TRUE(pellumar::testing::waitUntil([&] {
    settle();
    return !QFile::exists(reading);
  }, 10000));
  settle();
  EXPECT_TRUE(target.replacements.empty());
}

// What the completion flow left as the last dictation (the joined text) follows the reading that
// replaced it in the field: Paste and Copy last dictation give the text the field holds.
TEST_F(LiveCompletion, TheLastDictationBecomesTheWholeReadingOnceItReplacedTheTypedText) {
  target.replaceResult = TextInserter::ReplaceResult::replaced;
  preview->scriptTranscription(platform::FakeSpeechEngine::resultFor(QStringLiteral("whisper-base"), QStringLiteral("the whole reading")));
  commitPhrase(QStringLiteral("typed phrase"));
  stopWith(0.5);
  preview->answerText(QStringLiteral("last words"));
  const auto& done = completed();
  // As the completion flow records a delivered dictation.
  state->recordSuccessfulDictation(done.processed.result.finalTranscript, 2.0, 0, std::nullopt);
  state->setLastDictation(LastDictation{*done.insertionText, QStringLiteral("Editor"), std::nullopt, QDateTime()});
  ASSERT_TRUE(pellumar::testing::waitUntil([this] {
    settle();
    return !target.replacements.empty();
  }, 10000));
  EXPECT_EQ(state->lastTranscript(), QStringLiteral("The whole reading"));
  ASSERT_TRUE(state->lastDictation());
  EXPECT_EQ(state->lastDictation()->text, QStringLiteral("The whole reading"));
  EXPECT_EQ(state->lastDictation()->appName, QStringLiteral("Editor"));
}

// A reading that answers while the completion flow still inserts the rest waits for it: the field
// does not hold the rest yet, and the completion would write its own text over the reading's.
TEST_F(LiveCompletion, AReadingThatAnswersBeforeTheRestIsInsertedWaitsForTheInsertion) {
  target.replaceResult = TextInserter::ReplaceResult::replaced;
  sink.holdsDelivery = true;
  preview->scriptTranscription(platform::FakeSpeechEngine::resultFor(QStringLiteral("whisper-base"), QStringLiteral("the whole reading")));
  commitPhrase(QStringLiteral("typed phrase"));
  stopWith(0.5);
  preview->answerText(QStringLiteral("last words"));
  const auto& done = completed();
  ASSERT_EQ(sink.heldDeliveries.size(), 1u);
  const int checksBefore = target.secureInputChecks;
  // The reading was decoded and corrected, and its formatting handed to the processing's queue...
  ASSERT_TRUE(pellumar::testing::waitUntil([this] {
    settle();
    return preview->transcribeCount() == 1 && !completion->hasReadingCopy();
  }, 10000));
  // ...whose answers come back in order: once a later one is back, so is the reading's.
  bool formattedAfter = false;
  processing.enhanceForModeInBackground(done.processed, done.behavior, completion.get(),
                                        [&](ProcessedTranscription) { formattedAfter = true; });
  ASSERT_TRUE(pellumar::testing::waitUntil([&] {
    settle();
    return formattedAfter;
  }, 10000));
  // As the completion flow records the delivered dictation once the rest is in.
  state->recordSuccessfulDictation(done.processed.result.finalTranscript, 2.0, 0, std::nullopt);
  EXPECT_EQ(target.secureInputChecks, checksBefore);
  EXPECT_TRUE(target.replacements.empty()) << "replaced before the rest was in the field";
  sink.deliverHeld();
  ASSERT_TRUE(pellumar::testing::waitUntil([this] {
    settle();
    return !target.replacements.empty();
  }, 10000));
  EXPECT_EQ(target.replacements.front().second, QStringLiteral("The whole reading"));
  EXPECT_EQ(state->lastTranscript(), QStringLiteral("The whole reading"));
}

TEST_F(LiveCompletion, AReadingTheFieldRefusedLeavesTheLastDictationAsTyped) {
  target.replaceResult = TextInserter::ReplaceResult::mismatch;
  preview->scriptTranscription(platform::FakeSpeechEngine::resultFor(QStringLiteral("whisper-base"), QStringLiteral("the whole reading")));
  commitPhrase(QStringLiteral("typed phrase"));
  stopWith(0.5);
  preview->answerText(QStringLiteral("last words"));
  const auto& done = completed();
  state->recordSuccessfulDictation(done.processed.result.finalTranscript, 2.0, 0, std::nullopt);
  ASSERT_TRUE(pellumar::testing::waitUntil([this] {
    settle();
    return preview->transcribeCount() == 1 && !completion->hasReadingCopy();
  }, 10000));
  settle();
  EXPECT_EQ(state->lastTranscript(), QStringLiteral("Typed phrase Last words"));
}

// Quitting while the engine still reads the whole recording: its copy of the recording goes at
// once, and the reading's late answer changes nothing.
TEST_F(LiveCompletion, QuittingDuringTheReadingRemovesItsCopyAtOnce) {
  target.replaceResult = TextInserter::ReplaceResult::replaced;
  preview->holdTranscriptions();
  commitPhrase(QStringLiteral("typed phrase"));
  stopWith(0.5);
  preview->answerText(QStringLiteral("last words"));
  ASSERT_TRUE(waitForCompletion());
  ASSERT_TRUE(pellumar::testing::waitUntil([this] { return preview->heldTranscriptions() == 1; }, 10000));
  const QString reading = preview->transcribeCalls().front().audioURL.toLocalFile();
  ASSERT_EQ(QFileInfo(reading).fileName(), QStringLiteral(".take-whole-reading.wav"));
  ASSERT_TRUE(QFile::exists(reading));
  completion->endReading();
  EXPECT_FALSE(QFile::exists(reading));
  preview->deliverHeldTranscriptions();
  settle();
  EXPECT_TRUE(target.replacements.empty());
}

TEST_F(LiveCompletion, AReadingStillRunningWhenTheApplicationGoesLeavesNoCopy) {
  target.replaceResult = TextInserter::ReplaceResult::replaced;
  preview->holdTranscriptions();
  commitPhrase(QStringLiteral("typed phrase"));
  stopWith(0.5);
  preview->answerText(QStringLiteral("last words"));
  ASSERT_TRUE(waitForCompletion());
  ASSERT_TRUE(pellumar::testing::waitUntil([this] { return preview->heldTranscriptions() == 1; }, 10000));
  const QString reading = preview->transcribeCalls().front().audioURL.toLocalFile();
  ASSERT_TRUE(QFile::exists(reading));
  completion.reset();
  EXPECT_FALSE(QFile::exists(reading));
  preview->deliverHeldTranscriptions();
  settle();
}

// What a killed run leaves is swept at the next launch: only this user's own copies, never a link
// or another file.
TEST(WholeReadingCopy, TheSweepRemovesOnlyLeftoverCopies) {
  QTemporaryDir folder;
  QTemporaryDir outside;
  ASSERT_TRUE(folder.isValid() && outside.isValid());
  const QDir dir(folder.path());
  const auto write = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("RIFF") == 4;
  };
  const QString recording = dir.filePath(QStringLiteral("pellumar-AB12.wav"));
  ASSERT_TRUE(write(recording));
  const QString copy = WholeReadingCopy::pathFor(recording);
  EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral(".pellumar-AB12-whole-reading.wav"));
  ASSERT_TRUE(write(copy));
  const QString target = QDir(outside.path()).filePath(QStringLiteral("kept.wav"));
  ASSERT_TRUE(write(target));
  const QString link = dir.filePath(QStringLiteral(".elsewhere-whole-reading.wav"));
  ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
  const QString lookalike = dir.filePath(QStringLiteral("visible-whole-reading.wav"));
  ASSERT_TRUE(write(lookalike));
  ASSERT_TRUE(dir.mkdir(QStringLiteral(".folder-whole-reading.wav")));

  EXPECT_EQ(WholeReadingCopy::sweepLeftovers(folder.path()), 1);
  EXPECT_FALSE(QFile::exists(copy));
  EXPECT_TRUE(QFile::exists(recording));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_TRUE(QFile::exists(target));
  EXPECT_TRUE(QFile::exists(lookalike));
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral(".folder-whole-reading.wav"))).isDir());
  EXPECT_EQ(WholeReadingCopy::sweepLeftovers(dir.filePath(QStringLiteral("missing"))), 0);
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
