/*
 * Checks when a finished dictation gives way to idle, and when that reset must not happen. A delay
 * is chosen from the outcome and the overlay, handed to the idle reset, and runs out on the rig's
 * clock, which the tests move by hand to either side of the deadline. The last test covers a
 * separate wait, the idle time after which models are released, which follows from the stored
 * memory mode.
 */
#include <gtest/gtest.h>

#include "completion/support/CompletionRig.h"
#include "flow/engine/SpeechEngineHost.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"

namespace pellumar::app {
namespace {

using testing::CompletionRig;
using Phase = AppState::Phase;

// Inputs in the argument order of SuccessResetDelay::seconds, then the expected delay. An unset
// overlay is a case of its own.
struct DelayCase {
  bool decodeWarning;
  std::optional<OverlayKind> overlay;
  bool livePreview;
  double seconds;
};

// A decode warning comes first and gives 4 seconds whatever the overlay. Without one, a live
// preview overlay whose preview is off gets 0.1 seconds; with the preview on, or with another
// overlay or none, it is 0.8.
TEST(SuccessResetDelayTest, FollowsTheWarningThenTheOverlay) {
  const DelayCase cases[] = {
      {true, OverlayKind::livePreviewPill, false, 4.0},
      {true, std::nullopt, true, 4.0},
      {false, std::nullopt, false, 0.8},
      {false, OverlayKind::vornBar, false, 0.8},
      {false, OverlayKind::livePreviewPill, true, 0.8},
      {false, OverlayKind::livePreviewLarge, true, 0.8},
      {false, OverlayKind::livePreviewPill, false, 0.1},
      {false, OverlayKind::livePreviewMedium, false, 0.1},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(SuccessResetDelay::seconds(c.decodeWarning, c.overlay, c.livePreview), c.seconds)
        << c.decodeWarning << " " << (c.overlay ? static_cast<int>(*c.overlay) : -1) << " " << c.livePreview;
  }
}

TEST(IdleResetTest, ASuccessStaysForItsDelayAndALoopedDecoderKeepsItFourSeconds) {
  for (const int runawayWords : {0, 12}) {
    CompletionRig rig;
    // Recorded before the delay is asked for, since the delay depends on it: 0 runaway words lead
    // to 0.8 seconds, 12 lead to 4.
    rig.state().recordSuccessfulDictation(QStringLiteral("hello"), 1.0, runawayWords, std::nullopt);
    rig.state().setPhase(Phase::success());
    const double delay = rig.flow->successResetDelay();
    EXPECT_DOUBLE_EQ(delay, runawayWords ? 4.0 : 0.8);
    rig.controller().idleReset().schedule(delay);
    // Stops 0.05 seconds short of the deadline; the next step ends 0.05 past it, so a reset that
    // is too early or too late fails.
    rig.base.clock.advance(delay - 0.05);
    EXPECT_EQ(rig.state().phase(), Phase::success());
    rig.base.clock.advance(0.1);
    EXPECT_EQ(rig.state().phase(), Phase::idle());
  }
}

TEST(IdleResetTest, OnlyTheLatestResetIsPendingAndItCountsFromTheLaterCall) {
  CompletionRig rig;
  rig.state().setPhase(Phase::success());
  rig.controller().idleReset().schedule(0.8);
  rig.base.clock.advance(0.5);
  // Shown 0.5 seconds in, with a reset of its own. The error still stands at 4.4 seconds and is
  // gone at 4.6, so its four seconds count from here and not from the first schedule.
  rig.controller().showError(QStringLiteral("Could not update local history: disk full"));
  // The phase alone would not reveal a leftover first reset, because a reset leaves a phase it was
  // not set for untouched.
  EXPECT_EQ(rig.base.clock.pendingCount(), 1);
  rig.base.clock.advance(3.9);
  EXPECT_EQ(rig.state().phase(), Phase::error(QStringLiteral("Could not update local history: disk full")));
  rig.base.clock.advance(0.2);
  EXPECT_EQ(rig.state().phase(), Phase::idle());
  // One comes from the explicit schedule, the other from showError.
  EXPECT_EQ(rig.base.engines.idleUnloads, 2) << "every schedule re-arms the model release";
}

// A reset belongs to the outcome it was set for. When something else took the phase over before
// it ran, the user's recording or review goes on.
TEST(IdleResetTest, AResetLeavesAPhaseThatTookOverAlone) {
  // The last row replaces one error with another: the message is part of the comparison, so a
  // newer error is not cleared by the older one's reset.
  const struct {
    Phase ended;
    Phase tookOver;
  } cases[] = {
      {Phase::success(), Phase::listening()},
      {Phase::success(), Phase::reviewing()},
      {Phase::error(QStringLiteral("Dictation links are off.")), Phase::listening()},
      {Phase::error(QStringLiteral("Dictation links are off.")), Phase::reviewing()},
      {Phase::error(QStringLiteral("Dictation links are off.")), Phase::error(QStringLiteral("Another failure"))},
  };
  for (const auto& c : cases) {
    CompletionRig rig;
    rig.state().setPhase(c.ended);
    rig.controller().idleReset().schedule(4.0);
    rig.state().setPhase(c.tookOver);
    rig.base.clock.advance(5.0);
    EXPECT_EQ(rig.state().phase(), c.tookOver) << AppState::label(c.tookOver).toStdString();
  }
}

TEST(IdleResetTest, ANewRecordingCancelsThePendingReset) {
  CompletionRig rig;
  rig.state().setPhase(Phase::success());
  rig.controller().idleReset().schedule(0.8);
  rig.base.clock.advance(0.5);
  // Starts 0.3 seconds before the reset is due; the clock then runs to 1.5 seconds, well past it.
  rig.base.startListening();
  rig.base.clock.advance(1.0);
  EXPECT_EQ(rig.state().phase(), Phase::listening());
}

// An unknown name such as turbo and a missing value both end at the 30 seconds of balanced.
TEST(IdleResetTest, ModelsAreReleasedTheMemoryModesIdleTimeAfterADictation) {
  const struct {
    const char* stored;
    double seconds;
  } cases[] = {{"lowest", 1.0}, {"balanced", 30.0}, {"fastest", 300.0}, {"turbo", 30.0}, {nullptr, 30.0}};
  for (const auto& c : cases) {
    InMemorySettingsStore defaults;
    if (c.stored) defaults.setString(QString(MemoryModePreferences::key), QString::fromLatin1(c.stored));
    EXPECT_DOUBLE_EQ(SpeechEngineHost::idleSecondsAfterDictation(MemoryModePreferences::load(defaults)), c.seconds)
        << (c.stored ? c.stored : "nothing stored");
  }
}

}  // namespace
}  // namespace pellumar::app
