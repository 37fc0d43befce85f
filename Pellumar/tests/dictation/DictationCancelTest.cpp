/*
 * Cancels dictations at different moments (while listening, while the start is still pending, with
 * nothing under way) and checks what remains in the phase, the history and on disk. The rig's
 * recorder finishes a start or stop when the test calls completeStart or completeStop, so a test
 * can act or look in between. A cancel therefore takes effect in two steps: the request, then the
 * recorder's answer with the recorded file.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "dictation/support/DictationControllerRig.h"

namespace pellumar::app::testing {
namespace {

using Phase = AppState::Phase;

TEST(DictationCancelTest, ACancelKeepsAudioOfHalfASecondOrMoreAsAFailedRecord) {
  struct Case {
    double seconds;
    bool retains;
    bool quietly;
    bool kept;
  };
  const Case cases[] = {
      {0.4, true, false, false},
      {0.5, true, false, true},
      {2.0, false, false, false},  // retention off: discarded whatever the length
      {2.0, true, true, false},    // quiet: no trace whatever the retention
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.seconds << " s, retains " << c.retains << ", quiet " << c.quietly);
    DictationControllerRig rig;
    rig.setRetainsFailedAudio(c.retains);
    rig.startListening();
    const QUuid id = *rig.controller->activeHistoryID();

    rig.controller->cancelRecording(c.quietly);
    EXPECT_EQ(rig.state->phase(), Phase::listening()) << "the phase waits for the recorder to stop";
    // The recording is handed over after the cancel, so its length can be judged no earlier than
    // the recorder's stop.
    const auto recorded = rig.writeRecording(c.seconds);
    rig.recorder.completeStop(recorded);

    EXPECT_EQ(rig.state->phase(), Phase::idle());
    const auto record = rig.record(id);
    EXPECT_EQ(record.has_value(), c.kept);
    if (c.kept) {
      EXPECT_EQ(record->status, storage::DictationStatus::failed);
      EXPECT_EQ(record->errorMessage, QStringLiteral("Canceled with Escape."));
      EXPECT_TRUE(rig.history.vault->recoveryAudioData(id));
      EXPECT_EQ(rig.recoveryExpiries, 1);
    } else {
      EXPECT_FALSE(QFile::exists(recorded.path)) << "nothing of the recording is left";
    }
  }
}

TEST(DictationCancelTest, ACancelWithNothingUnderWayOnlyClearsTheHint) {
  DictationControllerRig rig;
  rig.state->setListeningHint(QStringLiteral("Locked"));
  rig.controller->cancelRecording(false);
  EXPECT_FALSE(rig.state->listeningHint());
  // No stop was requested, so the cancel never reached the recorder.
  EXPECT_TRUE(rig.recorder.stops.empty());
  EXPECT_EQ(rig.state->phase(), Phase::idle());
}

TEST(DictationCancelTest, AQuietCancelDuringTheStartLeavesNoTrace) {
  DictationControllerRig rig;
  rig.controller->toggleRecording();
  const QUuid id = *rig.controller->activeHistoryID();
  // The cancel falls between the request to start and the recorder's answer. The start still
  // completes afterwards, so the file it produced has to be removed as well.
  rig.controller->cancelRecording(true);
  rig.recorder.completeStart();
  const auto recorded = rig.writeRecording(1.0);
  rig.recorder.completeStop(recorded);

  EXPECT_FALSE(rig.record(id));
  EXPECT_FALSE(QFile::exists(recorded.path));
  EXPECT_FALSE(rig.state->isStartingRecording());
}

TEST(DictationCancelTest, TheMarkerIsHeldExactlyWhileStartingOrListening) {
  DictationControllerRig rig;
  EXPECT_FALSE(rig.markerHeld());
  rig.controller->toggleRecording();
  EXPECT_TRUE(rig.markerHeld()) << "starting";
  rig.recorder.completeStart();
  EXPECT_TRUE(rig.markerHeld()) << "listening";
  rig.controller->cancelRecording(false);
  // At 0.1 s the recording is below the limit for keeping, so this ends as a plain discard.
  rig.recorder.completeStop(rig.writeRecording(0.1));
  EXPECT_FALSE(rig.markerHeld()) << "back to idle";
}

}  // namespace
}  // namespace pellumar::app::testing
