/*
 * Checks what an error does to the phase, to a recording under way and to the dictation after it.
 * Time moves when a test advances the rig's clock, and the field and context reads are stored
 * callbacks that the test answers itself, so a delay can be checked just before its end and an
 * answer can be delivered too late on purpose.
 */
#include <gtest/gtest.h>

#include "dictation/support/DictationControllerRig.h"

namespace pellumar::app::testing {
namespace {

using Phase = AppState::Phase;

TEST(DictationErrorTest, AnErrorReturnsToIdleAfterItsDelay) {
  struct Case {
    bool noSpeech;
    double delay;
  };
  // The text is the same in both rows, so the flag alone selects the delay: 0.9 s for no speech,
  // 4.0 s for other errors.
  for (const Case& c : {Case{true, 0.9}, Case{false, 4.0}}) {
    SCOPED_TRACE(c.delay);
    DictationControllerRig rig;
    rig.controller->showError(QStringLiteral("No speech detected."), c.noSpeech);
    EXPECT_EQ(rig.state->errorIsNoSpeech(), c.noSpeech);
    // Stops 0.05 s short of the delay, at 0.85 s or 3.95 s, where the error must still show; the
    // second advance lands on the delay itself.
    rig.clock.advance(c.delay - 0.05);
    EXPECT_EQ(rig.state->phase(), Phase::error(QStringLiteral("No speech detected.")));
    rig.clock.advance(0.05);
    EXPECT_EQ(rig.state->phase(), Phase::idle());
    EXPECT_EQ(rig.engines.idleUnloads, 1);
  }
}

TEST(DictationErrorTest, AnErrorDuringARecordingIsShownBesideItAndTheRecordingGoesOn) {
  DictationControllerRig rig;
  rig.startListening();
  rig.controller->showError(QStringLiteral("Could not switch to French"));

  EXPECT_EQ(rig.state->phase(), Phase::listening());
  EXPECT_TRUE(rig.markerHeld());
  ASSERT_EQ(rig.notices.size(), 1u);
  EXPECT_EQ(rig.notices[0].first.title, QStringLiteral("Could not switch to French"));
  EXPECT_EQ(rig.notices[0].second, 4.0) << "the notice stays as long as an error would";

  // The full delay of an ordinary error passes here. A return to idle scheduled by the notice
  // would now pull the phase away from the running recording.
  rig.clock.advance(4.0);
  EXPECT_EQ(rig.state->phase(), Phase::listening()) << "no return to idle under a running recording";
  EXPECT_TRUE(rig.recorder.isCaptureRunning());

  rig.controller->cancelRecording(false);
  EXPECT_EQ(rig.recorder.stops.size(), 1u) << "Escape still cancels";
}

TEST(DictationErrorTest, TheRecordingMicrophoneUnpluggedKeepsTheAudioAndSaysSo) {
  const QString message =
      QStringLiteral("The selected microphone disconnected. Reconnect it or choose another microphone in Dictation.");
  DictationControllerRig rig;
  rig.startListening();
  const QUuid id = *rig.controller->activeHistoryID();

  // The loss is matched by device: this name leaves the recording alone, while the next one, the
  // device in use, ends it.
  rig.recorder.deviceLost(QStringLiteral("another-mic"));
  EXPECT_EQ(rig.state->phase(), Phase::listening()) << "another device going away changes nothing";

  rig.recorder.deviceLost(QStringLiteral("usb-mic"));
  EXPECT_EQ(rig.state->phase(), Phase::error(message));
  // The error shows before the recorder has stopped; the audio reaches the record with this
  // answer. At 0.3 s a cancel would have discarded it.
  rig.recorder.completeStop(rig.writeRecording(0.3));

  const auto record = rig.record(id);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->status, storage::DictationStatus::failed);
  EXPECT_EQ(record->errorMessage, message);
  EXPECT_TRUE(rig.history.vault->recoveryAudioData(id)) << "no length threshold applies";
  rig.clock.advance(4.0);
  EXPECT_EQ(rig.state->phase(), Phase::idle());
}

TEST(DictationErrorTest, ALateWindowContextNeverReachesTheNextDictation) {
  DictationControllerRig rig;
  rig.setHistoryEnabled(false);
  rig.startListening();
  // Answering the field read is what starts the window's context read, so the first dictation now
  // has one outstanding when it is canceled.
  rig.fields.fieldReads.at(0)(FocusedFieldSnapshot{DictationDestination::prose, QString(), QStringLiteral("Dear")});
  ASSERT_EQ(rig.fields.contextReads.size(), 1u);
  rig.controller->cancelRecording(false);
  rig.recorder.completeStop();

  rig.startListening();
  // Taken before the late answer, so the check below compares the new dictation with itself and
  // needs no fixed text.
  const QString contextOfTheNext = rig.controller->activeDictationBehavior().context;
  // Index 0 is the first dictation's callback, answered while the second one is listening. Its
  // name and its casual tone must both be dropped, so the tone stays neutral.
  rig.fields.contextReads[0](DictationContext{{QStringLiteral("Priya")}, {}, TranscriptTone::casual});

  EXPECT_EQ(rig.controller->activeDictationBehavior().context, contextOfTheNext);
  EXPECT_EQ(rig.controller->activeDictationBehavior().tone, QStringLiteral("neutral"));
  EXPECT_TRUE(rig.controller->activeDictationBehavior().dictationContext == DictationContext::empty());

  // The next dictation's own context still applies.
  rig.fields.fieldReads.at(1)(FocusedFieldSnapshot{});
  // Index 1 belongs to the running dictation. The same kind of answer now changes the context and
  // tone, which shows that the earlier one was refused for its age and not for its content.
  rig.fields.contextReads.at(1)(DictationContext{{QStringLiteral("Arjun")}, {}, TranscriptTone::casual});
  EXPECT_EQ(rig.controller->activeDictationBehavior().context, QStringLiteral("Preferred vocabulary: Arjun."));
  EXPECT_EQ(rig.controller->activeDictationBehavior().tone, QStringLiteral("casual"));
}

}  // namespace
}  // namespace pellumar::app::testing
