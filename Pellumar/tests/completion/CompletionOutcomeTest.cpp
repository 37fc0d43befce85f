/*
 * Runs whole dictations through a CompletionRig and checks where each one ends: the phase, the
 * text inserted or held as a draft, the stored record, the recording on disk and the rig's
 * counters. One parameterized body takes its inputs and its expectations from a table of rows. It
 * sets up the record, the settings and the peak level, completes the transcription and then
 * compares the rig with the row. The tests after the table cover what a row cannot express: the
 * timed return to idle, a recording without a record, hooks swapped before the flow is built, and
 * the engine named in the record.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "completion/support/CompletionRig.h"
#include "flow/dictation/shared/InsertionPreferences.h"
#include "pellumar/core/catalog/ModelBenchmarkStore.h"

namespace pellumar::app {
namespace {

using testing::CompletionRig;
using Phase = AppState::Phase;
using storage::DictationStatus;

// What one finished dictation brings, and what the user and the history must end with.
struct OutcomeCase {
  // The rows use designated initializers and name just what differs from these defaults.
  // Designators must follow the order of declaration, so moving a field here can stop the table
  // from compiling.
  const char* name = "";
  QString finalText = {};
  QString rawText = {};
  // In the rows 0.02 ends as silence and 0.08 already counts as sound, so 0.5 is clearly audible.
  double sessionPeak = 0.5;
  bool heardSpeech = true;
  SpeechInputMode mode = SpeechInputMode::standard;
  // Unset, the final text itself is inserted. A set value takes its place, and a set but empty one
  // means that nothing is left to insert.
  std::optional<QString> insertionText = std::nullopt;
  bool hasPriorInsertion = false;
  bool reviewBeforeInsert = false;
  // Applied after the record has begun, so false means that history was switched off in the middle
  // of the dictation.
  bool historyOn = true;

  // The fields above are inputs; from here on they are the expected end.
  Phase phase = Phase::idle();
  std::vector<QString> inserted = {};
  QString reviewDraft = {};
  // None: the record is gone.
  std::optional<DictationStatus> recordStatus = std::nullopt;
  // A failed record keeps its recording for a retry; a finished one's recording goes once its
  // bookkeeping has archived it, or nothing would ever delete it.
  bool recordingKept = false;
  // Counted by the recordings handed to archiving. The rows expect one for a record kept as ready
  // or inserted, and none for a failed or missing one.
  int bookkeepings = 0;
  // Stays at one even when the text is empty or suppressed; just the two silent rows expect no
  // timing.
  int benchmarkSamples = 1;
  // An empty string is not the same as unset: sound without words still records a last dictation
  // with no text, while silence records none.
  std::optional<QString> lastDictationText = std::nullopt;
  // One in the rows without an earlier live insertion, the silent ones included. The two rows that
  // follow a live insertion expect zero.
  int enhancements = 1;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OutcomeCase. A failing case then prints its name instead of the raw bytes of the struct.
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class CompletionOutcomeTest : public ::testing::TestWithParam<OutcomeCase> {};

// Each case builds its own rig inside the body, so no setting, file or counter carries over from
// one row to the next.
TEST_P(CompletionOutcomeTest, EndsWithThePhaseTheRecordAndTheRecordingOfItsCase) {
  const OutcomeCase& c = GetParam();
  CompletionRig rig;
  // History is on while the record begins and takes the row's value right after. That gives the
  // rows with history off a record that has to be gone at the end.
  rig.base.setHistoryEnabled(true);
  const QUuid id = rig.beginRecord();
  rig.base.setHistoryEnabled(c.historyOn);
  rig.base.defaults.setBool(InsertionPreferences::reviewBeforeInsertKey, c.reviewBeforeInsert);
  // The peak must be reported before completion, which judges silence by it. The first silent row
  // and the threshold row differ in no other input, yet one ends with \"No audible speech\" and
  // the other with \"No speech detected.\"
  rig.state().audioLevel().report(c.sessionPeak, {});
  // Asked for before completion, so the check on disk works even in the cases where the record is
  // gone by then.
  const QString recording = rig.vault().recoveryAudioPath(id);
  ActiveDictationBehavior behavior;
  behavior.heardSpeech = c.heardSpeech;
  behavior.speechInputMode = c.mode;

  rig.complete(CompletionRig::transcription(c.finalText, c.rawText), id, c.insertionText, c.hasPriorInsertion, behavior);

  EXPECT_EQ(rig.state().phase(), c.phase);
  std::vector<QString> inserted;
  for (const auto& request : rig.insertion.requests) inserted.push_back(request.text);
  EXPECT_EQ(inserted, c.inserted);
  EXPECT_EQ(rig.state().reviewDraft(), c.reviewDraft);
  const auto record = rig.record(id);
  // A missing record becomes nullopt, so one comparison covers both a record that should be gone
  // and a wrong status.
  EXPECT_EQ(record ? std::optional<DictationStatus>(record->status) : std::nullopt, c.recordStatus);
  EXPECT_EQ(QFile::exists(recording), c.recordingKept);
  EXPECT_EQ(static_cast<int>(rig.archived.size()), c.bookkeepings);
  EXPECT_EQ(static_cast<int>(ModelBenchmarkStore::samples(rig.base.defaults).size()), c.benchmarkSamples);
  EXPECT_EQ(rig.benchmarkRefreshes, c.benchmarkSamples) << "the models page re-reads every timing recorded";
  // The live preview's partial writes still queued must not land after a kept record's final text.
  const bool keepsFinalText = c.recordStatus && *c.recordStatus != DictationStatus::failed;
  // A ready or inserted record expects 1. A failed record, which has no final text to protect,
  // expects 0, and so does one that is gone.
  EXPECT_EQ(rig.partialStoreFinalizations, keepsFinalText ? 1 : 0);
  const auto& last = rig.state().lastDictation();
  EXPECT_EQ(last ? std::optional<QString>(last->text) : std::nullopt, c.lastDictationText);
  EXPECT_EQ(rig.enhancements, c.enhancements);
}

// Raw and final text are the same in the rows, so a row shows where the text goes and not how it
// was formatted.
const QString spoken = QStringLiteral("Send the report today.");

// Rows that request an insertion expect the transcribing phase and a ready record, while the empty
// remainder, which requests none, goes straight to success and inserted. Three rows reach review
// by different routes, a missed detection, quiet mode and the setting, and expect the same draft,
// ready record and absence of insertion. The lambda at the end turns each row's name into the
// test's name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, CompletionOutcomeTest,
    ::testing::Values(
        OutcomeCase{.name = "SilenceFailsTheRecordAndKeepsItsAudio", .finalText = {}, .rawText = {}, .sessionPeak = 0.02,
                    .phase = Phase::error(QStringLiteral("No audible speech")), .recordStatus = DictationStatus::failed,
                    .recordingKept = true, .benchmarkSamples = 0},
        OutcomeCase{.name = "SilenceWithHistoryOffLeavesNothing", .finalText = {}, .rawText = {}, .sessionPeak = 0.02,
                    .historyOn = false, .phase = Phase::error(QStringLiteral("No audible speech")),
                    .benchmarkSamples = 0},
        // The threshold itself counts as sound: the words were missing, not the sound.
        OutcomeCase{.name = "APeakOfExactlyTheThresholdCountsAsHeard", .finalText = {}, .rawText = {},
                    .sessionPeak = 0.08, .phase = Phase::error(QStringLiteral("No speech detected.")),
                    .lastDictationText = QString()},
        OutcomeCase{.name = "ASoundLabelIsSuppressedAndNeverStored", .finalText = QStringLiteral("[Music]"),
                    .rawText = QStringLiteral("[Music]"), .phase = Phase::error(QStringLiteral("No speech detected.")),
                    .lastDictationText = QString()},
        OutcomeCase{.name = "HeardSpeechIsInserted", .finalText = spoken, .rawText = spoken, .phase = Phase::transcribing(),
                    .inserted = {spoken}, .recordStatus = DictationStatus::ready, .bookkeepings = 1,
                    .lastDictationText = spoken},
        OutcomeCase{.name = "SpeechTheDetectorMissedGoesToReview", .finalText = spoken, .rawText = spoken,
                    .heardSpeech = false, .phase = Phase::reviewing(), .reviewDraft = spoken,
                    .recordStatus = DictationStatus::ready, .bookkeepings = 1, .lastDictationText = spoken},
        OutcomeCase{.name = "QuietModeGoesToReview", .finalText = spoken, .rawText = spoken,
                    .mode = SpeechInputMode::quiet, .phase = Phase::reviewing(), .reviewDraft = spoken,
                    .recordStatus = DictationStatus::ready, .bookkeepings = 1, .lastDictationText = spoken},
        OutcomeCase{.name = "TheReviewSettingSendsEveryTextToReview", .finalText = spoken, .rawText = spoken,
                    .reviewBeforeInsert = true, .phase = Phase::reviewing(), .reviewDraft = spoken,
                    .recordStatus = DictationStatus::ready, .bookkeepings = 1, .lastDictationText = spoken},
        OutcomeCase{.name = "HistoryTurnedOffDuringTheDictationStillInsertsButKeepsNothing", .finalText = spoken,
                    .rawText = spoken, .historyOn = false, .phase = Phase::transcribing(), .inserted = {spoken},
                    .lastDictationText = spoken},
        // Commit on pause typed everything while the user spoke: nothing is left to insert, and the
        // last dictation is the whole of what was said.
        OutcomeCase{.name = "AnEmptyRemainderAfterALiveInsertionSucceeds", .finalText = spoken, .rawText = spoken,
                    .insertionText = QString(), .hasPriorInsertion = true, .phase = Phase::success(),
                    .recordStatus = DictationStatus::inserted, .bookkeepings = 1, .lastDictationText = spoken,
                    .enhancements = 0},
        OutcomeCase{.name = "ARemainderAfterALiveInsertionIsInsertedUnformatted", .finalText = spoken, .rawText = spoken,
                    .insertionText = QStringLiteral("And the slides."), .hasPriorInsertion = true,
                    .phase = Phase::transcribing(), .inserted = {QStringLiteral("And the slides.")},
                    .recordStatus = DictationStatus::ready, .bookkeepings = 1, .lastDictationText = spoken,
                    .enhancements = 0}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

TEST(CompletionTest, ANoSpeechErrorReturnsToIdleAfterNineTenthsOfASecond) {
  CompletionRig rig;
  rig.deviceName = QStringLiteral("Desk microphone");
  rig.complete(CompletionRig::transcription({}, {}), std::nullopt);
  EXPECT_EQ(rig.lastQuietDevice, QStringLiteral("Desk microphone"));
  rig.base.clock.advance(0.85);
  EXPECT_EQ(rig.state().phase(), Phase::error(QStringLiteral("No audible speech")));
  rig.base.clock.advance(0.1);
  EXPECT_EQ(rig.state().phase(), Phase::idle());
}

// With no record, no later bookkeeping or retry can refer to the audio, so completion has to
// delete the file itself. The empty text takes the path that ends in an error, the spoken one the
// path that inserts.
TEST(CompletionTest, ARecordingWithoutARecordIsDeletedOnEveryPath) {
  for (const QString& text : {QString(), spoken}) {
    CompletionRig rig;
    // Kept in the test because its path is needed after completion, which is why the flow is
    // called directly.
    const auto audio = rig.recordingFor(std::nullopt);
    rig.flow->completeNow(CompletionRig::transcription(text, text), audio, std::nullopt, std::nullopt, false, {});
    rig.settle();
    EXPECT_FALSE(QFile::exists(audio.path)) << text.toStdString();
  }
}

TEST(CompletionTest, TheFinishedRecordLeavesTheInFlightSets) {
  CompletionRig rig;
  const QUuid id = rig.beginRecord();
  // Marks this record as one that must not be stored. The insertion request has to carry that on,
  // and the ID has to leave the set once the dictation is finished.
  rig.nonPersistent.insert(id);
  bool cleared = false;
  // Both hooks must be set before the flow is built from rig.hooks. This one names the finished
  // record as the one being transcribed, which gives the flow something to clear.
  rig.hooks.transcribingHistoryID = [&] { return std::optional<QUuid>(id); };
  rig.hooks.clearTranscribingHistoryID = [&] { cleared = true; };
  CompletionFlow flow(CompletionFlow::Services{rig.state(), rig.base.history, rig.insertion, *rig.bookkeeping,
                                               *rig.review, rig.controller().idleReset(), rig.base.clock,
                                               rig.base.defaults},
                      rig.hooks);
  flow.completeNow(CompletionRig::transcription(spoken, spoken), rig.recordingFor(id), id, std::nullopt, false, {});
  rig.settle();
  EXPECT_TRUE(cleared);
  EXPECT_FALSE(rig.nonPersistent.contains(id));
  EXPECT_FALSE(rig.record(id)) << "a record switched off during its dictation is not kept";
  // Asserted, not just expected, because front() on an empty list is undefined.
  ASSERT_EQ(rig.insertion.requests.size(), 1u);
  EXPECT_FALSE(rig.insertion.requests.front().shouldPersist);
}

// The record is begun with the engine chosen at the start; when another engine had to decode (the
// chosen one failed and the walk moved on), the kept record names the one that wrote the text.
TEST(CompletionTest, TheKeptRecordNamesTheEngineThatDecoded) {
  CompletionRig rig;
  rig.base.setHistoryEnabled(true);
  const QUuid id = rig.beginRecord();
  // Pins the engine the record starts with, so the last check proves a change and not a value that
  // was there all along.
  ASSERT_EQ(rig.record(id)->modelID, "whisper-base");
  ProcessedTranscription processed = CompletionRig::transcription("Hello there.", "hello there");
  processed.result.modelID = QStringLiteral("whisper-small");
  rig.complete(std::move(processed), id, QStringLiteral("Hello there."));
  const auto record = rig.record(id);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->modelID, "whisper-small");
}

}  // namespace
}  // namespace pellumar::app
