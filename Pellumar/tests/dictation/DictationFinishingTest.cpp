/*
 * Follows a dictation from the request to stop until the sink receives a completion or a failure.
 * The stop passes through the recorder's answer, the wait for the focused field or the selection,
 * an optional early insertion of the live text, and the decode, whose result may replace that
 * text. The rig scripts these collaborators and holds their answers, so a test can stand between
 * two steps. Tests that change a hook set it first and call rebuildFinishing before the dictation
 * starts. Decoded results arrive through waitForCompletion, while failures found before a decode
 * are checked directly after the stop.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "dictation/support/DictationFinishingRig.h"
#include "pellumar/core/audio/RecorderError.h"
#include "pellumar/core/engine/EngineError.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/learning/LocalLearningPreferences.h"
#include "pellumar/testing/fixtures/LogCapture.h"

namespace pellumar::app::testing {
namespace {

using Phase = AppState::Phase;
using Stage = DictationPerformanceTrace::Stage;

bool reached(const std::vector<Stage>& stages, Stage stage) {
  return std::find(stages.begin(), stages.end(), stage) != stages.end();
}

// A successful decode under the whisper-base identifier, in the type that scriptTranscription
// takes. The live-text tests use other identifiers where the source of the text matters.
Expected<TranscriptionResult, EngineFailure> spoken(const QString& text) {
  return platform::FakeSpeechEngine::resultFor(QStringLiteral("whisper-base"), text);
}

// Raw and final text are the same, so a test can recognize the live text unchanged in the
// completion. Without a modelID the fallback names no engine.
LivePreviewFallback liveText(const QString& text, const QString& modelID = QString()) {
  LivePreviewFallback fallback;
  fallback.rawTranscript = text;
  fallback.finalTranscript = text;
  fallback.modelID = modelID;
  return fallback;
}

TEST(DictationFinishingTest, ADoubleStopIsIgnored) {
  DictationFinishingRig rig;
  rig.startAndReadField();
  const auto recorded = rig.writeRecording(1.0);
  rig.controller->finishRecording();
  // The second request comes while the recorder has not yet answered the first, which is the
  // window in which a repeated stop could ask the recorder again.
  rig.controller->finishRecording();
  EXPECT_EQ(rig.recorder.stops.size(), 1u);
  rig.recorder.completeStop(recorded);
  ASSERT_TRUE(rig.waitForCompletion());
  // Runs whatever is still queued after the first completion, so a second one would show up in the
  // counts below.
  DictationFinishingRig::runQueued();
  EXPECT_EQ(rig.sink.completions.size(), 1u);
  EXPECT_EQ(rig.engine().transcribeCount(), 1);
  EXPECT_FALSE(rig.state->isStoppingRecording());
}

TEST(DictationFinishingTest, AnOrdinaryStopDecodesAndHandsTheRefinedTextOn) {
  DictationFinishingRig rig;
  rig.startAndReadField();
  const QUuid id = *rig.controller->activeHistoryID();
  rig.engine().scriptTranscription(spoken(QStringLiteral("um so the meeting is at noon")));
  const auto recorded = rig.stop(2.0);
  EXPECT_EQ(rig.state->phase(), Phase::transcribing());
  EXPECT_FALSE(rig.state->isStoppingRecording()) << "the stop does not wait for the decode";
  EXPECT_EQ(rig.records.transcribingHistoryID, id);
  // The id moves from the controller to the records when the decode begins. The controller is then
  // free of this dictation while its record is still marked as transcribing.
  EXPECT_FALSE(rig.controller->activeHistoryID());
  EXPECT_EQ(rig.record(id)->status, storage::DictationStatus::transcribing);

  ASSERT_TRUE(rig.waitForCompletion());
  ASSERT_EQ(rig.sink.completions.size(), 1u);
  const auto& completion = rig.sink.completions.front();
  EXPECT_EQ(completion.recordedAudio.path, recorded.path);
  EXPECT_EQ(completion.historyID, id);
  EXPECT_FALSE(completion.insertionText) << "the completion flow formats the text itself";
  EXPECT_FALSE(completion.hasPriorInsertion);
  EXPECT_EQ(completion.processed.result.rawTranscript, QStringLiteral("um so the meeting is at noon"));
  EXPECT_NE(completion.processed.result.finalTranscript, completion.processed.result.rawTranscript)
      << "the opening filler goes in the quick refinement";
  const auto stages = rig.stages();
  // These stages must come once each and in this order. Other stages are filtered out before the
  // comparison, so the trace may record more of them in between without failing the test.
  const std::vector<Stage> expected{Stage::finishRequested, Stage::captureStopped, Stage::contextReady,
                                    Stage::decodeRequested, Stage::decodeFinished};
  std::vector<Stage> seen;
  for (Stage stage : stages)
    if (std::find(expected.begin(), expected.end(), stage) != expected.end()) seen.push_back(stage);
  EXPECT_EQ(seen, expected);
}

// The user's rules from the store run over the refined text of every finished dictation, and
// their uses travel with it to the history bookkeeping; switched off, the text stays as refined.
TEST(DictationFinishingTest, TheUsersRulesCorrectTheRefinedTextUnlessSwitchedOff) {
  for (const bool rulesOn : {true, false}) {
    DictationFinishingRig rig;
    LocalLearningPreferences(rig.defaults).setAppliesCorrectionRules(rulesOn);
    rig.startAndReadField();
    ASSERT_TRUE(rig.history.vault);
    // The rule is added after the dictation has started and still applies to it, so a rule saved
    // while the user speaks counts for the text being spoken.
    const QUuid rule = QUuid::createUuid();
    ASSERT_TRUE(rig.history.vault->addCorrectionRule(QStringLiteral("kubernetis"), QStringLiteral("Kubernetes"),
                                                     CorrectionLanguageScope::all, rule, QDateTime::currentDateTimeUtc(),
                                                     CorrectionRuleOrigin::manual));
    rig.engine().scriptTranscription(spoken(QStringLiteral("the kubernetis cluster is up")));
    rig.stop(2.0);
    ASSERT_TRUE(rig.waitForCompletion());
    const auto& processed = rig.sink.completions.front().processed;
    EXPECT_EQ(processed.result.finalTranscript.contains(QStringLiteral("Kubernetes")), rulesOn)
        << qPrintable(processed.result.finalTranscript);
    // The misspelling occurs once in the spoken text, so the rule is reported with a count of 1.
    // With rules off the list must be empty, or the history would count a use that never happened.
    const std::vector<CorrectionUsage> expected =
        rulesOn ? std::vector<CorrectionUsage>{{rule, 1}} : std::vector<CorrectionUsage>{};
    EXPECT_EQ(processed.correctionUsages, expected);
  }
}

// The completion decides between inserting and review on the detector's verdict, so it must be the
// recorder's own, whichever way it went.
TEST(DictationFinishingTest, TheRecordersSpeechVerdictReachesTheCompletion) {
  for (const bool heard : {true, false}) {
    DictationFinishingRig rig;
    // Set before the recording starts, and the spoken text is the same both times, so a verdict
    // derived from the transcript instead of the recorder would fail one of the two rounds.
    rig.recorder.speechHeard = heard;
    rig.startAndReadField();
    rig.engine().scriptTranscription(spoken(QStringLiteral("the meeting is at noon")));
    rig.stop(2.0);
    ASSERT_TRUE(rig.waitForCompletion());
    ASSERT_EQ(rig.sink.completions.size(), 1u);
    EXPECT_EQ(rig.sink.completions.front().behavior.heardSpeech, heard);
  }
}

TEST(DictationFinishingTest, TheStopWaitsForTheFieldReadAtMostEightTenthsOfASecond) {
  DictationFinishingRig rig;
  rig.startListening();
  ASSERT_EQ(rig.fields.fieldReads.size(), 1u);
  // The recorder has answered by the time this returns, so the unanswered field read is all that
  // holds the decode back.
  rig.stop();
  rig.clock.advance(0.79);
  DictationFinishingRig::runQueued();
  EXPECT_EQ(rig.state->phase(), Phase::listening()) << "still waiting for the field";
  EXPECT_EQ(rig.engine().transcribeCount(), 0);

  // 0.79 s and 0.01 s add up to the 0.8 s limit, so the wait has to end exactly here and not at
  // some later tick.
  rig.clock.advance(0.01);
  DictationFinishingRig::runQueued();
  EXPECT_EQ(rig.state->phase(), Phase::transcribing());
  EXPECT_TRUE(reached(rig.stages(), Stage::contextReady));

  // The read answers late: it no longer reaches this dictation, nor starts a window read.
  FocusedFieldSnapshot late;
  late.selectedText = QStringLiteral("late selection");
  // Calls the callback of the first read after its time-out. The callback must still be harmless
  // to call, because a slow application can answer at any time.
  rig.fields.fieldReads.front()(late);
  EXPECT_TRUE(rig.fields.contextReads.empty());
  ASSERT_TRUE(rig.waitForCompletion());
  ASSERT_EQ(rig.sink.completions.size(), 1u);
  EXPECT_TRUE(rig.sink.completions.front().behavior.selectedText.isEmpty());
}

TEST(DictationFinishingTest, AFieldReadThatAnswersInTimeEndsTheWaitAtOnce) {
  DictationFinishingRig rig;
  rig.startListening();
  rig.stop();
  FocusedFieldSnapshot field;
  field.textBeforeCursor = QStringLiteral("Dear Sam,");
  // The clock is never advanced in this test, so the move to transcribing can come from this
  // answer alone and not from the time-out.
  rig.fields.fieldReads.front()(field);
  DictationFinishingRig::runQueued();
  EXPECT_EQ(rig.state->phase(), Phase::transcribing());
  EXPECT_EQ(rig.clock.pendingCount(), 0) << "the time-out was dropped with the answer";
  ASSERT_TRUE(rig.waitForCompletion());
  EXPECT_EQ(rig.sink.completions.front().behavior.textBeforeCursor, QStringLiteral("Dear Sam,"));
}

// Starts from facts that allow the insertion and changes one condition per row, so a refusal can
// be traced to that condition. Two rows deserve care: formatting switched off still allows the
// insertion, while smart formatting forbids it.
TEST(DictationFinishingTest, EarlyInsertionNeedsEveryConditionAndAKnownTarget) {
  using Facts = DictationFinishing::EarlyInsertionFacts;
  // Process 7 is both the target and the application in front, which is the match the early
  // insertion depends on.
  const auto app = ScriptedTextTarget::application(7);
  Facts allowed;
  allowed.hasLiveText = true;
  allowed.accessibilityTrusted = true;
  allowed.targetProcessIdentifier = 7;
  allowed.frontmostApplication = app;
  struct Case {
    const char* what;
    Facts facts;
    bool inserts;
  };
  // Works on a copy of the allowed facts, so a change in one row does not leak into the next.
  auto with = [&](auto change) {
    Facts facts = allowed;
    change(facts);
    return facts;
  };
  const Case cases[] = {
      {"everything holds", allowed, true},
      {"quiet speech", with([](Facts& f) { f.speechInputMode = SpeechInputMode::quiet; }), false},
      {"smart formatting", with([](Facts& f) { f.formattingMode = TranscriptFormattingMode::smart; }), false},
      {"formatting off", with([](Facts& f) { f.formattingMode = TranscriptFormattingMode::off; }), true},
      {"review before insertion", with([](Facts& f) { f.reviewBeforeInsert = true; }), false},
      {"text selected", with([](Facts& f) { f.hasSelectedText = true; }), false},
      {"no live text", with([](Facts& f) { f.hasLiveText = false; }), false},
      {"not trusted", with([](Facts& f) { f.accessibilityTrusted = false; }), false},
      {"another application in front", with([](Facts& f) { f.frontmostApplication = ScriptedTextTarget::application(8); }), false},
      {"nothing in front, target known", with([](Facts& f) { f.frontmostApplication.reset(); }), false},
      {"no target, an application in front", with([](Facts& f) { f.targetProcessIdentifier.reset(); }), false},
      {"no target and nothing in front", with([](Facts& f) {
         // With both values empty, a bare comparison of target and front application would find
         // them equal. The row demands a known target as well, because text typed here would go to
         // no identified place.
         f.targetProcessIdentifier.reset();
         f.frontmostApplication.reset();
       }), false},
      {"front application without a process", with([](Facts& f) { f.frontmostApplication->processIdentifier.reset(); }), false},
  };
  for (const auto& c : cases) EXPECT_EQ(DictationFinishing::allowsEarlyInsertion(c.facts), c.inserts) << c.what;
}

// Typing early counts as a prior insertion only when the text was really pasted. A copy to the
// clipboard or a refusal by secure input leaves the completion to insert the text itself, so
// hasPriorInsertion must stay false there.
TEST(DictationFinishingTest, TheLiveTextIsTypedBeforeTheDecodeOnlyWithATarget) {
  struct Case {
    const char* what;
    bool targetKnown;
    TextInserter::InsertResult result;
    bool remembered;
  };
  const Case cases[] = {
      {"pasted", true, TextInserter::InsertResult::pasted, true},
      {"only copied", true, TextInserter::InsertResult::copiedOnly, false},
      {"secure input", true, TextInserter::InsertResult::blockedBySecureInput, false},
      {"no target at all", false, TextInserter::InsertResult::pasted, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DictationFinishingRig rig;
    // Cleared before the dictation starts, so no target application is known for it at any point.
    if (!c.targetKnown) rig.target.frontmost.reset();
    rig.target.insertResult = c.result;
    rig.finishingHooks.livePreviewFallback = [] { return liveText(QStringLiteral("two words")); };
    rig.rebuildFinishing();
    // Holds the decode back so that the phase and the typed text can be checked while the result
    // is still outstanding.
    rig.engine().holdTranscriptions();
    rig.startAndReadField();
    rig.stop();
    if (c.targetKnown) {
      // A space follows the live text, so "two words" is typed as "two words ". The attempt is
      // made in each row with a known target, including those where the inserter does not paste.
      EXPECT_EQ(rig.target.insertions, std::vector<QString>{QStringLiteral("two words ")});
    } else {
      EXPECT_TRUE(rig.target.insertions.empty());
    }
    // The inserting phase appears while the decode is still running, but only after a real paste;
    // otherwise the phase is the same as without live text.
    EXPECT_EQ(rig.state->phase(), c.remembered ? Phase::inserting() : Phase::transcribing());
    rig.engine().deliverHeldTranscriptions();
    ASSERT_TRUE(rig.waitForCompletion());
    EXPECT_EQ(rig.sink.completions.front().hasPriorInsertion, c.remembered);
    EXPECT_EQ(rig.target.replacements.empty(), !c.remembered) << "only a typed text is replaced";
  }
}

// By the time the decode answers, the user may have moved on, so the replacement is allowed to
// fail. In each failing row the early text stays in the field and the completion must describe
// that text, not the decoded one, or the history would differ from what the user sees.
TEST(DictationFinishingTest, TheEarlyTextIsReplacedByTheFormattedTextOrStays) {
  struct Case {
    const char* what;
    bool secureInput;
    bool activates;
    bool stillInFront;
    TextInserter::ReplaceResult result;
    bool upgraded;
  };
  const Case cases[] = {
      {"replaced", false, true, true, TextInserter::ReplaceResult::replaced, true},
      {"the text before the caret changed", false, true, true, TextInserter::ReplaceResult::mismatch, false},
      {"the field can't be edited", false, true, true, TextInserter::ReplaceResult::unsupported, false},
      {"secure input", true, true, true, TextInserter::ReplaceResult::replaced, false},
      {"the target did not come", false, false, true, TextInserter::ReplaceResult::replaced, false},
      {"another application in front", false, true, false, TextInserter::ReplaceResult::replaced, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DictationFinishingRig rig;
    rig.finishingHooks.livePreviewFallback = [] { return liveText(QStringLiteral("see you at noon"), QStringLiteral("whisper-base")); };
    rig.rebuildFinishing();
    // The decode adds "tomorrow" to the live text, so the final text shows which of the two was
    // kept.
    rig.engine().scriptTranscription(spoken(QStringLiteral("see you at noon tomorrow")));
    rig.engine().holdTranscriptions();
    rig.startAndReadField();
    rig.stop();
    // The conditions change after the stop, when the live text has already been typed. Set any
    // earlier, they could prevent the early insertion, and there would be nothing to replace.
    rig.target.secureInput = c.secureInput;
    rig.target.activates = c.activates;
    if (!c.stillInFront) rig.target.frontmost = ScriptedTextTarget::application(99);
    rig.target.replaceResult = c.result;
    rig.engine().deliverHeldTranscriptions();
    ASSERT_TRUE(rig.waitForCompletion());
    const auto& completion = rig.sink.completions.front();
    // The optional must hold a value here, and an empty one: the text is already in the field.
    // After an ordinary stop it holds none, which leaves the formatting to the completion flow.
    EXPECT_EQ(completion.insertionText, QString());
    EXPECT_TRUE(completion.hasPriorInsertion);
    // The target is asked to come forward once in every row, even where secure input then prevents
    // the replacement.
    EXPECT_EQ(rig.target.focusRequests, std::vector<std::optional<qint64>>{DictationFinishingRig::targetProcess});
    const QString final = completion.processed.result.finalTranscript;
    if (c.upgraded) {
      ASSERT_EQ(rig.target.replacements.size(), 1u);
      // The text to find includes the space typed after it, and the new text ends in a space too.
      // Leaving it out of the first would leave a doubled space behind.
      EXPECT_EQ(rig.target.replacements.front().first, QStringLiteral("see you at noon "));
      EXPECT_EQ(rig.target.replacements.front().second, final + QLatin1Char(' '));
      EXPECT_TRUE(final.contains(QStringLiteral("tomorrow")));
      EXPECT_FALSE(completion.processed.result.isPartial);
    } else {
      EXPECT_EQ(final, QStringLiteral("see you at noon")) << "the live text stays, and is what completes";
      EXPECT_TRUE(completion.processed.result.isPartial);
    }
  }
}

TEST(DictationFinishingTest, AFailedDecodeWithLiveTextCompletesWithThatTextAndItsEngine) {
  DictationFinishingRig rig;
  // The live text came from another engine than the Whisper model: the history must name it.
  rig.finishingHooks.livePreviewFallback = [] { return liveText(QStringLiteral("hello there"), QStringLiteral("parakeet-tdt-v3")); };
  // A different model name than the live text carries, so a completion that took its name from
  // this hook would fail the check on modelID.
  rig.finishingHooks.whisperModelID = [] { return QStringLiteral("whisper-small-q8"); };
  // Without accessibility trust the early insertion is not allowed, so the live text has to travel
  // in insertionText to be inserted by the completion.
  rig.target.trusted = false;  // nothing typed early
  rig.rebuildFinishing();
  rig.engine().scriptTranscriptionFailure(QStringLiteral("The model could not be read."));
  rig.startAndReadField();
  rig.stop();
  ASSERT_TRUE(rig.waitForCompletion());
  EXPECT_TRUE(rig.sink.failures.empty());
  ASSERT_EQ(rig.sink.completions.size(), 1u);
  const auto& completion = rig.sink.completions.front();
  EXPECT_EQ(completion.insertionText, QStringLiteral("hello there")) << "used as it is, without formatting";
  EXPECT_FALSE(completion.hasPriorInsertion);
  EXPECT_EQ(completion.processed.result.modelID, QStringLiteral("parakeet-tdt-v3"));
  EXPECT_TRUE(completion.processed.result.isPartial);
  EXPECT_EQ(completion.processed.metricsVersion, 0);
  // The decode failed, yet the dictation has a usable result, so its trace must not end as a
  // failure.
  EXPECT_FALSE(reached(rig.stages(), Stage::failed));
}

TEST(DictationFinishingTest, AFailedDecodeWithoutLiveTextIsReportedAsAFailure) {
  DictationFinishingRig rig;
  rig.engine().scriptTranscriptionFailure(QStringLiteral("The model could not be read."));
  rig.startAndReadField();
  const QUuid id = *rig.controller->activeHistoryID();
  rig.stop();
  ASSERT_TRUE(rig.waitForCompletion());
  EXPECT_TRUE(rig.sink.completions.empty());
  ASSERT_EQ(rig.sink.failures.size(), 1u);
  // The message is searched for the engine's reason, not compared with it, because the error's
  // description may put its own words around it.
  EXPECT_TRUE(rig.sink.failures.front().message.contains(QStringLiteral("The model could not be read.")));
  EXPECT_EQ(rig.sink.failures.front().historyID, id);
  EXPECT_TRUE(reached(rig.stages(), Stage::failed));
}

TEST(DictationFinishingTest, WithoutAnEngineTheDecodeFailsAtOnceAndNeverStarts) {
  DictationFinishingRig rig;
  rig.startAndReadField();
  // Removed after the start, so the missing engine is first noticed at the stop.
  rig.engines.registry.reset();  // the engines went away while the user spoke
  pellumar::testing::LogCapture log;
  rig.stop();
  // Nothing is waited for: the failure has to be in the sink when the stop returns, since no
  // decode is there to deliver it later.
  ASSERT_EQ(rig.sink.failures.size(), 1u);
  EXPECT_EQ(rig.sink.failures.front().message, QStringLiteral("No speech engine is available for this language."));
  EXPECT_EQ(rig.sink.failures.front().message, EngineError::noEngineAvailable().localizedDescription());
  const auto stages = rig.stages();
  EXPECT_TRUE(reached(stages, Stage::failed));
  EXPECT_FALSE(reached(stages, Stage::decodeRequested));
  // The stop is logged but a decode is not, so the log agrees with the trace that nothing was
  // started.
  EXPECT_TRUE(log.captured().filter(QStringLiteral("DecodeStarted")).isEmpty());
  EXPECT_FALSE(log.captured().filter(QStringLiteral("RecordingStopped")).isEmpty());
}

// During the first-run test no other engine steps in for the chosen one. With parakeet-tdt-v3
// selected the dictation fails, even though whisper-base could have decoded it, so the user learns
// that the choice itself does not work.
TEST(DictationFinishingTest, TheFirstRunTestDecodesOnlyWithTheChosenEngine) {
  struct Case {
    const char* selected;
    bool decodes;
  };
  const Case cases[] = {{"whisper-base", true}, {"parakeet-tdt-v3", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    DictationFinishingRig rig;
    rig.finishingHooks.isFirstRunTestDictation = [] { return true; };
    rig.rebuildFinishing();
    rig.startAndReadField();
    // Saved after the recording has started and still decisive, so the choice is read at the stop
    // and not remembered from the start.
    SelectedEnginePreferences::save(QString::fromUtf8(c.selected), LanguagePreferences::load(rig.defaults), rig.defaults);
    rig.stop();
    ASSERT_TRUE(rig.waitForCompletion());
    EXPECT_EQ(rig.sink.completions.size(), c.decodes ? 1u : 0u);
    if (!c.decodes) {
      EXPECT_EQ(rig.sink.failures.front().message, EngineError::noEngineAvailable().localizedDescription());
    }
  }
}

TEST(DictationFinishingTest, ARecordingThatCannotBeDecodedEndsTheStopAtOnce) {
  {
    SCOPED_TRACE("no recording");
    DictationFinishingRig rig;
    rig.startAndReadField();
    rig.controller->finishRecording();
    // With no recording at all there is nothing to hand on: the error is shown directly and the
    // sink receives neither a completion nor a failure.
    rig.recorder.completeStop(std::nullopt);
    EXPECT_EQ(rig.state->phase(), Phase::error(QStringLiteral("No recording was captured.")));
    EXPECT_FALSE(rig.state->isStoppingRecording());
    EXPECT_FALSE(rig.sink.answered());
  }
  {
    SCOPED_TRACE("an incomplete recording");
    DictationFinishingRig rig;
    rig.startAndReadField();
    const QUuid id = *rig.controller->activeHistoryID();
    auto recorded = rig.writeRecording(1.0);
    // The file exists, but the recorder reports that writing it failed. Such a recording is not
    // decoded, since its text could lack part of what was said; it goes to the sink as a failure
    // with its history id.
    recorded.writeFailed = true;
    rig.controller->finishRecording();
    rig.recorder.completeStop(recorded);
    EXPECT_NE(rig.state->phase(), Phase::transcribing());
    ASSERT_EQ(rig.sink.failures.size(), 1u);
    EXPECT_EQ(rig.sink.failures.front().message, RecorderErrors::description(RecorderError::writeFailed));
    EXPECT_EQ(rig.sink.failures.front().historyID, id);
    EXPECT_FALSE(rig.controller->activeHistoryID());
    EXPECT_FALSE(rig.state->isStoppingRecording());
    EXPECT_EQ(rig.engine().transcribeCount(), 0);
  }
}

// The record must be marked as transcribing before the decode starts. When the store refuses, the
// dictation ends as a failure under the same id and the stopping state is cleared, so the next one
// can begin.
TEST(DictationFinishingTest, AStoreThatCannotMarkTheRecordStartsNoDecode) {
  DictationFinishingRig rig;
  rig.startAndReadField();
  const QUuid id = *rig.controller->activeHistoryID();
  ASSERT_TRUE(rig.history.vault->discard(id));  // the record is gone: marking it fails
  rig.stop();
  ASSERT_EQ(rig.sink.failures.size(), 1u);
  EXPECT_EQ(rig.sink.failures.front().historyID, id);
  EXPECT_FALSE(rig.state->isStoppingRecording());
  // Gives a decode that was queued by mistake the chance to run before the count is checked.
  DictationFinishingRig::runQueued();
  EXPECT_EQ(rig.engine().transcribeCount(), 0);
}

TEST(DictationFinishingTest, WithHistoryOffTheStoreIsNotTouched) {
  DictationFinishingRig rig;
  rig.setHistoryEnabled(false);
  rig.startAndReadField();
  rig.stop();
  EXPECT_EQ(rig.state->phase(), Phase::transcribing());
  ASSERT_TRUE(rig.waitForCompletion());
  // The completion carries no id, which tells the flow after it that there is no record to update.
  EXPECT_FALSE(rig.sink.completions.front().historyID);
  EXPECT_FALSE(rig.history.vault) << "the store was never opened";
}

TEST(DictationFinishingTest, AnEditWhoseSelectionIsBlankEndsWithoutDecoding) {
  DictationFinishingRig rig;
  rig.controller->toggleEditSelection();
  rig.recorder.completeStart();
  rig.fields.fieldReads.front()(FocusedFieldSnapshot{});
  rig.stop();
  // Kept before the selection is answered, because that answer ends the dictation and the
  // controller may no longer offer its trace.
  const auto trace = rig.controller->activeDictationBehavior().performanceTrace;
  ASSERT_EQ(rig.selectionCaptures.size(), 1u);
  // Spaces and a line break count as no selection, so there is nothing to edit and the spoken
  // instruction is not decoded.
  rig.selectionCaptures.front()(QStringLiteral("  \n"));
  ASSERT_TRUE(trace);
  const auto observations = trace->snapshot();
  EXPECT_TRUE(std::any_of(observations.begin(), observations.end(), [](const auto& o) { return o.stage == Stage::failed; }));
  EXPECT_EQ(rig.state->phase().kind, Phase::Kind::error);
  EXPECT_TRUE(rig.state->phase().message.startsWith(QStringLiteral("Select some text first")));
  EXPECT_FALSE(rig.state->isStoppingRecording());
  EXPECT_EQ(rig.engine().transcribeCount(), 0);
}

TEST(DictationFinishingTest, AnEditTakesTheSelectionCapturedDuringTheStop) {
  DictationFinishingRig rig;
  rig.controller->toggleEditSelection();
  rig.recorder.completeStart();
  // The field read reports no selected text, so the text found in the completion can come from the
  // capture alone.
  rig.fields.fieldReads.front()(FocusedFieldSnapshot{});
  rig.stop();
  EXPECT_EQ(rig.state->phase(), Phase::listening()) << "waiting for the selection";
  // The capture's answer starts the decode directly; no clock advance or queued work is needed
  // before the phase changes.
  rig.selectionCaptures.front()(QStringLiteral("The quarterly numbers look good"));
  EXPECT_EQ(rig.state->phase(), Phase::transcribing());
  ASSERT_TRUE(rig.waitForCompletion());
  const auto& behavior = rig.sink.completions.front().behavior;
  EXPECT_TRUE(behavior.forcesVoiceEdit);
  EXPECT_EQ(behavior.selectedText, QStringLiteral("The quarterly numbers look good"));
}

}  // namespace
}  // namespace pellumar::app::testing
