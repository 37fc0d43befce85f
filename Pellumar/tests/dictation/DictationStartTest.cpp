/*
 * Follows a dictation from the key press to the moment it listens, and the ways it can end before
 * that. The rig's recorder, engines, selection capture and field reads hand their answers back
 * only when a test says so, so the state between two steps can be looked at. Until the recorder
 * has answered, the phase stays idle and isStartingRecording() is what marks the start as under
 * way. Tables of cases build a fresh rig for each row, so no state carries over from one to the
 * next.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "dictation/support/DictationControllerRig.h"
#include "pellumar/core/text/TranscriptFormattingPreferences.h"
#include "pellumar/core/text/tone/TranscriptTonePreferences.h"

namespace pellumar::app::testing {
namespace {

using Phase = AppState::Phase;

TEST(DictationStartTest, AToggleWritesADraftAndListensOnceTheRecorderRuns) {
  DictationControllerRig rig;
  rig.controller->toggleRecording();

  ASSERT_EQ(rig.recorder.starts.size(), 1u);
  // The phase doesn't change yet: listening would claim that sound is being recorded while the
  // recorder may still fail to start.
  EXPECT_EQ(rig.state->phase(), Phase::idle());
  EXPECT_TRUE(rig.state->isStartingRecording());
  const auto historyID = rig.controller->activeHistoryID();
  ASSERT_TRUE(historyID);
  // The recorder writes straight to the recovery path of the draft's own id, which ties the audio
  // to its history record from the first sample.
  EXPECT_EQ(rig.recorder.starts[0].recordingPath, rig.history.vault->recoveryAudioPath(*historyID));
  const auto draft = rig.record(*historyID);
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->status, storage::DictationStatus::recording);
  // The engine's warm-up is already requested here, before the recorder has answered.
  EXPECT_EQ(rig.engines.warmUps, 1);

  rig.recorder.completeStart();
  EXPECT_EQ(rig.state->phase(), Phase::listening());
  EXPECT_FALSE(rig.state->isStartingRecording());
  EXPECT_EQ(rig.controller->recordingDeviceName(), QStringLiteral("USB Microphone"));
}

TEST(DictationStartTest, WithHistoryOffNoDraftIsWrittenAndTheRecorderPicksItsFile) {
  DictationControllerRig rig;
  rig.setHistoryEnabled(false);
  rig.startListening();

  EXPECT_EQ(rig.state->phase(), Phase::listening());
  EXPECT_FALSE(rig.controller->activeHistoryID());
  // An empty path leaves the choice of file to the recorder, as there is no draft id to derive one
  // from.
  EXPECT_FALSE(rig.recorder.starts[0].recordingPath);
  EXPECT_EQ(rig.history.vault, nullptr) << "the store was not even opened";
}

TEST(DictationStartTest, AHoldReleasedDuringTheStartFinishesInTheSameTurn) {
  DictationControllerRig rig;
  rig.controller->beginRecording(true);
  // There is nothing to stop yet, so the release is remembered and acted on when the start
  // completes. Dropping it would leave a recording running with no key held to end it.
  rig.controller->finishHoldRecordingOrDefer();
  EXPECT_TRUE(rig.recorder.stops.empty()) << "only noted while the start runs";

  rig.recorder.completeStart();

  // The phase still reads listening because the stop has been requested but not answered;
  // isStoppingRecording() tells the two apart.
  EXPECT_EQ(rig.state->phase(), Phase::listening());
  EXPECT_TRUE(rig.state->isStoppingRecording());
  EXPECT_EQ(rig.recorder.stops, std::vector<bool>{true});
  EXPECT_FALSE(rig.state->isStartingRecording());
}

TEST(DictationStartTest, AHoldAlreadyReleasedStartsNothing) {
  DictationControllerRig rig;
  // The key can be up again before beginRecording() runs. A recording begun then would have no
  // release left to finish it.
  rig.holdIdle = true;
  rig.controller->beginRecording(true);
  EXPECT_TRUE(rig.recorder.starts.empty());
  EXPECT_FALSE(rig.state->isStartingRecording());
}

TEST(DictationStartTest, CancelBeforeTheRecorderStartsDiscardsTheDraftAfterItMarksItCanceled) {
  struct Case {
    const char* name;
    bool whileOpeningHistory;
  };
  for (const Case& c : {Case{"while the history store opens", true}, Case{"while the recorder starts", false}}) {
    SCOPED_TRACE(c.name);
    DictationControllerRig rig;
    // Only the first case holds the store. In the second the store opens at once, so the cancel
    // finds the recorder already asked to start.
    rig.history.holdOpening = c.whileOpeningHistory;
    rig.controller->toggleRecording();
    rig.controller->cancelRecording(false);
    if (c.whileOpeningHistory) {
      // The cancel is only noted while the store opens; it takes effect here, when the start would
      // otherwise go on to the recorder.
      rig.history.completeOpening();
      EXPECT_TRUE(rig.recorder.starts.empty()) << "the recorder is never started";
      EXPECT_TRUE(rig.history.vault->recent(10)->empty()) << "the draft is discarded";
    } else {
      // Read before the stop completes, because the active id is cleared by the end and the record
      // could no longer be looked up.
      const QUuid id = *rig.controller->activeHistoryID();
      rig.recorder.completeStart();
      ASSERT_EQ(rig.recorder.stops.size(), 1u) << "stopped right after it started";
      // Here audio exists, so the record stays as a failed one with its recovery file, where the
      // first case leaves no record at all.
      rig.recorder.completeStop(rig.writeRecording(0.2));
      const auto record = rig.record(id);
      ASSERT_TRUE(record);
      EXPECT_EQ(record->status, storage::DictationStatus::failed);
      EXPECT_EQ(record->errorMessage, QStringLiteral("Canceled with Escape."));
      EXPECT_TRUE(record->recoveryAudioPath) << "even a short recording is kept when canceled during the start";
      EXPECT_EQ(rig.recoveryExpiries, 1);
    }
    EXPECT_EQ(rig.state->phase(), Phase::idle()) << "the phase never became listening";
    EXPECT_FALSE(rig.state->isStartingRecording());
    EXPECT_FALSE(rig.controller->activeHistoryID());
  }
}

// A start waits for the history's reset silently and for the settings' microphone check with a
// word: neither records.
TEST(DictationStartTest, AResetOfTheHistoryOrAMicrophoneCheckUnderWayStartsNothing) {
  struct Case {
    const char* name;
    bool resettingVault;
    bool checkingMicrophone;
    Phase phase;
  };
  // Each row raises a single flag, so a refusal can be put down to that one condition. The
  // expected idle phase is the silent refusal, the error phase the one with a message.
  const Case cases[] = {
      {"history reset", true, false, Phase::idle()},
      {"microphone check", false, true, Phase::error(QStringLiteral("Finish the microphone check first."))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DictationControllerRig rig;
    rig.resettingVault = c.resettingVault;
    rig.checkingMicrophone = c.checkingMicrophone;
    rig.controller->toggleRecording();
    EXPECT_TRUE(rig.recorder.starts.empty());
    EXPECT_FALSE(rig.controller->activeHistoryID());
    EXPECT_FALSE(rig.state->isStartingRecording());
    EXPECT_EQ(rig.state->phase(), c.phase);
  }
}

TEST(DictationStartTest, TheToggleWhileADictationWaitsInReviewConfirmsItInsteadOfRecording) {
  DictationControllerRig rig;
  // The phase decides what the toggle means. In review it goes to the confirmation once and leaves
  // the recorder alone, so the waiting text isn't displaced by a new dictation.
  rig.state->setPhase(Phase::reviewing());
  rig.controller->toggleRecording();
  EXPECT_EQ(rig.reviewConfirmations, 1);
  EXPECT_TRUE(rig.recorder.starts.empty());
}

// A toggle that arrives as the dictation before ends: refused while that one is still stopped,
// transcribed or inserted (its text may already be in the field then), taken as soon as it has
// reached its result. The dictation marker, which a desktop's tools can see, is held exactly while
// a toggle would be refused.
TEST(DictationStartTest, AToggleAsTheDictationBeforeEndsStartsOnlyOnceItHasReachedItsResult) {
  struct Case {
    const char* name;
    Phase phase;
    bool stopping;
    bool starts;
  };
  // The first row needs its flag: a phase of listening alone would describe a recording that still
  // runs. The last three rows are the settled phases, and an error counts as a result just like a
  // success.
  const Case cases[] = {
      {"stopping the recording", Phase::listening(), true, false},
      {"transcribing", Phase::transcribing(), false, false},
      {"inserting", Phase::inserting(), false, false},
      {"inserted", Phase::success(), false, true},
      {"failed", Phase::error(QStringLiteral("No speech detected.")), false, true},
      {"ready", Phase::idle(), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DictationControllerRig rig;
    rig.state->setPhase(c.phase);
    rig.state->setStoppingRecording(c.stopping);
    // Checked before the toggle, since an accepted toggle changes the state the marker depends on.
    EXPECT_EQ(rig.markerHeld(), !c.starts);

    rig.controller->toggleRecording();

    EXPECT_EQ(rig.recorder.starts.size(), c.starts ? 1u : 0u);
    EXPECT_EQ(rig.state->isStartingRecording(), c.starts);
    EXPECT_EQ(rig.controller->activeHistoryID().has_value(), c.starts) << "a refused toggle writes no draft";
    // A refusal must leave the earlier dictation's phase untouched, without even an error message
    // that would hide its progress.
    if (!c.starts) {
      EXPECT_EQ(rig.state->phase(), c.phase);
    }
    EXPECT_TRUE(rig.recorder.stops.empty()) << "nothing was recording to stop";
    EXPECT_EQ(rig.reviewConfirmations, 0);
  }
}

// The tone of a dictation is the one chosen for its kind of application, read as it starts; a
// kind without a choice of its own takes the shared one, and without either it is neutral and
// open to the thread's tone.
TEST(DictationStartTest, TheToneIsTheOneChosenForTheKindOfApplicationInFront) {
  struct Case {
    const char* name;
    storage::DictationCategory category;
    std::optional<std::pair<ToneContext, TranscriptTone>> chosen;
    QString tone;
    bool explicitChoice;
  };
  // The third row is the one that guards against mixing kinds up: professional is saved for email,
  // the dictation falls under workMessages, and the result is neutral and not explicit. In the
  // last row a choice saved under other reaches a documents dictation and does count as explicit.
  const Case cases[] = {
      {"nothing chosen", storage::DictationCategory::email, std::nullopt, QStringLiteral("neutral"), false},
      {"the email card", storage::DictationCategory::email, std::pair{ToneContext::email, TranscriptTone::professional},
       QStringLiteral("professional"), true},
      {"another kind's card", storage::DictationCategory::workMessages,
       std::pair{ToneContext::email, TranscriptTone::professional}, QStringLiteral("neutral"), false},
      {"the card of the rest", storage::DictationCategory::documents,
       std::pair{ToneContext::other, TranscriptTone::veryCasual}, QStringLiteral("veryCasual"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DictationControllerRig rig;
    // Saved before the start because the tone is read then.
    if (c.chosen) TranscriptTonePreferences::save(c.chosen->second, c.chosen->first, rig.defaults);
    // Ignores both arguments, so the row alone decides the category, whatever application the rig
    // puts in front.
    rig.hooks.categorize = [category = c.category](const std::optional<QString>&, const std::optional<QString>&) {
      return category;
    };
    // The controller was built with the earlier hooks, so it has to be built again to use this
    // one.
    rig.rebuildController();
    rig.startListening();
    const auto& behavior = rig.controller->activeDictationBehavior();
    EXPECT_EQ(behavior.toneContext, ActiveDictationBehavior::toneContextFor(c.category));
    EXPECT_EQ(behavior.tone, c.tone);
    EXPECT_EQ(behavior.hasExplicitTone, c.explicitChoice);
  }
}

TEST(DictationStartTest, AnEditRequestCountsOnlyWhenYoungerThanThreeSeconds) {
  struct Case {
    double age;
    bool edits;
  };
  // The limit itself is already too old: 2.9 seconds still edits, 3.0 doesn't.
  for (const Case& c : {Case{2.9, true}, Case{3.0, false}}) {
    SCOPED_TRACE(c.age);
    // Without configured engines the start has to wait, which opens a gap between the request and
    // the recording in which the clock can be moved.
    DictationControllerRig rig(/*enginesConfigured=*/false);
    rig.controller->toggleEditSelection();
    ASSERT_TRUE(rig.engines.pendingConfiguration) << "the first start waits for the engines";
    // The age is measured when the engines are ready, not when the keys were pressed, so a slow
    // configuration can outlive the request. Otherwise a dictation might replace a selection the
    // user has long moved on from.
    rig.clock.advance(c.age);
    rig.engines.completeConfiguration();

    EXPECT_EQ(rig.controller->activeDictationBehavior().forcesVoiceEdit, c.edits);
    EXPECT_EQ(rig.controller->isEditSelectionPending(), c.edits);
    ASSERT_EQ(rig.recorder.starts.size(), 1u) << "an old request leaves an ordinary dictation";
  }
}

TEST(DictationStartTest, ABlankSelectionEndsTheEditWithItsOwnMessage) {
  DictationControllerRig rig;
  rig.controller->toggleEditSelection();
  rig.recorder.completeStart();
  ASSERT_EQ(rig.selectionCaptures.size(), 1u);

  // Spaces, a newline and a tab count as no selection. The capture's answer arrives while the
  // recorder is already running, so the recording has to be stopped as well as the error shown.
  rig.selectionCaptures[0](QStringLiteral("  \n\t "));

  EXPECT_EQ(rig.state->phase(),
            Phase::error(QStringLiteral("Select some text first, then press Ctrl+Alt+E and say the change.")));
  EXPECT_EQ(rig.recorder.stops.size(), 1u) << "the recording is canceled";
}

TEST(DictationStartTest, ASelectionWithTextIsKeptUntrimmedAndNotOverwrittenByTheFieldRead) {
  DictationControllerRig rig;
  rig.controller->toggleEditSelection();
  rig.recorder.completeStart();
  rig.selectionCaptures[0](QStringLiteral(" draft text\n"));
  // The field read answers after the selection and brings a different text. For an edit the
  // captured selection wins, with its leading space and trailing newline intact, as that is the
  // text to be changed.
  rig.fields.fieldReads.at(0)(FocusedFieldSnapshot{DictationDestination::prose, QStringLiteral("other"), QString()});

  EXPECT_EQ(rig.controller->activeDictationBehavior().selectedText, QStringLiteral(" draft text\n"));
}

TEST(DictationStartTest, NoEngineForTheLanguageShowsWhyAndStartsNothing) {
  DictationControllerRig rig;
  // Replaced after the rig has built its controller, so the engine has to be looked up at the
  // start itself.
  rig.engines.registry = std::make_shared<EngineRegistry>(std::vector<EngineRegistry::Engine>{}, QStringList{});
  rig.controller->toggleRecording();
  EXPECT_EQ(rig.state->phase(), Phase::error(QStringLiteral("No speech engine is available for this language.")));
  // The remedy belongs to the error on show and is set anew with each one; a remedy left over from
  // this error would send the user to the wrong page after the next.
  EXPECT_EQ(rig.state->errorRemedy(), ErrorRemedy::openModels) << "the Models page gets one";
  EXPECT_TRUE(rig.recorder.starts.empty());
  // The next error, which no page mends, offers nothing.
  rig.controller->showError(QStringLiteral("Finish the microphone check first."));
  EXPECT_EQ(rig.state->errorRemedy(), ErrorRemedy::none);
  EXPECT_FALSE(rig.state->isStartingRecording());
}

TEST(DictationStartTest, ARecorderThatCannotStartDiscardsTheDraftAndSaysWhy) {
  DictationControllerRig rig;
  rig.controller->toggleRecording();
  // The draft was written before the recorder was asked, so a failed start has to remove it again
  // or the history would keep an entry with no recording behind it.
  rig.recorder.completeStart(unexpected(RecorderError::unableToStart));

  EXPECT_EQ(rig.state->phase(), Phase::error(RecorderErrors::description(RecorderError::unableToStart)));
  EXPECT_TRUE(rig.history.vault->recent(10)->empty());
  EXPECT_FALSE(rig.state->isStartingRecording());
}

TEST(DictationStartTest, NoMicrophoneAtAllIsTheUnavailableCase) {
  DictationControllerRig rig;
  // The missing microphone is noticed before the recorder is asked to start, unlike the failure
  // above, which comes back from the recorder itself.
  rig.recorder.hasMicrophone = false;
  rig.controller->toggleRecording();
  EXPECT_EQ(rig.state->phase(), Phase::error(QStringLiteral("Microphone permission is unavailable.")));
  EXPECT_TRUE(rig.recorder.starts.empty());
}


// The text models are asked to warm up once the dictation listens, with the behaviour it was
// frozen with; a start that fails asks nothing.
TEST(DictationStartTest, TheTextModelsWarmUpOnceTheDictationListens) {
  DictationControllerRig rig;
  // Saved before the toggle, because the mode that the warm-up receives is the one frozen into the
  // dictation at its start.
  TranscriptFormattingPreferences::save(TranscriptFormattingMode::smart, rig.defaults);
  rig.controller->toggleRecording();
  // These are the text models' warm-ups, counted apart from the speech engines' own, which are
  // requested before the recorder runs.
  EXPECT_TRUE(rig.warmUps.empty()) << "not before the recorder runs";
  rig.recorder.completeStart();
  EXPECT_EQ(rig.warmUps, std::vector<TranscriptFormattingMode>{TranscriptFormattingMode::smart});

  // A second rig keeps the first one's warm-up out of the count.
  DictationControllerRig failing;
  failing.controller->toggleRecording();
  failing.recorder.completeStart(unexpected(RecorderError::unableToStart));
  EXPECT_TRUE(failing.warmUps.empty());
}

TEST(DictationStartTest, LivePreviewSwitchedDuringARecordingStartsOrEndsItsPreviewAtOnce) {
  DictationControllerRig rig;
  rig.startListening();
  // Drops whatever the start itself may have noted, so the list compared at the end holds only
  // what the two switches caused.
  rig.livePreviewSessions.clear();
  rig.controller->livePreviewSwitched(true);
  EXPECT_EQ(rig.recorder.capturesLiveSamples, true) << "the samples are kept from now on";
  EXPECT_TRUE(rig.controller->liveSamplesEnabledForRecording());
  // Switching off undoes both halves, the recorder's keeping of samples and the controller's flag,
  // and resets the session begun above.
  rig.controller->livePreviewSwitched(false);
  EXPECT_EQ(rig.recorder.capturesLiveSamples, false);
  EXPECT_FALSE(rig.controller->liveSamplesEnabledForRecording());
  EXPECT_EQ(rig.livePreviewSessions, (std::vector<std::string>{"begin", "reset"}));
}

TEST(DictationStartTest, LivePreviewSwitchedWithNothingRecordingOnlyClearsTheLastPreviewText) {
  DictationControllerRig rig;
  // Text left from an earlier dictation would otherwise be shown as if it belonged to the preview
  // just switched on.
  rig.state->setLiveTranscriptPreview(QStringLiteral("words of the last one"));
  rig.controller->livePreviewSwitched(true);
  EXPECT_EQ(rig.state->liveTranscriptPreview(), QString());
  EXPECT_FALSE(rig.recorder.capturesLiveSamples);
  // A session belongs to a recording, so none is begun here even though the switch was turned on.
  EXPECT_TRUE(rig.livePreviewSessions.empty());
}

}  // namespace
}  // namespace pellumar::app::testing
