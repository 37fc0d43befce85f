#pragma once

#include "flow/dictation/controller/DictationControllerHooks.h"
#include "flow/dictation/finishing/DictationFinishing.h"
#include "pellumar/testing/InertHooks.h"

namespace pellumar::bench {

// The controller's hooks that a benchmark of the stop path never looks at, answered the way an
// idle application answers them; the benchmark sets the ones it measures through afterwards.
// (A hook left unset ends the program, as in a test.)
inline void setIdleControllerHooks(app::DictationControllerHooks& hooks) {
  pellumar::testing::setInert(hooks.resetHoldGesture, hooks.frontmostApplication, hooks.preferredVocabulary,
                              hooks.refreshStartStopTitle, hooks.refreshMicrophones, hooks.openMicrophoneSettings,
                              hooks.longDictationEngine, hooks.beginLongDictation, hooks.endLongDictation,
                              hooks.beginOnboardingTest, hooks.awaitedOnboardingTest, hooks.reportOnboardingTestError,
                              hooks.liveInsertedStableTranscript, hooks.confirmReview, hooks.scheduleRecoveryExpiry,
                              hooks.dictationDataChanged, hooks.captureSelection, hooks.beginLivePreviewSession,
                              hooks.resetLivePreviewSession, hooks.showHUDNotice, hooks.warmUpTextModels);
  hooks.isResettingVault = [] { return false; };
  hooks.isCheckingMicrophone = [] { return false; };
  hooks.holdGestureIsIdle = [] { return true; };
  hooks.categorize = [](const std::optional<QString>&, const std::optional<QString>&) {
    return storage::DictationCategory::other;
  };
  hooks.editSelectionShortcutName = [] { return QStringLiteral("Ctrl+Alt+E"); };
}

// The finish's hooks of a dictation without live preview, long dictation or first-run test.
inline void setIdleFinishingHooks(app::DictationFinishing::Hooks& hooks) {
  pellumar::testing::setInert(hooks.stopLivePreviewScheduling, hooks.resetLivePreviewSession, hooks.livePreviewFallback,
                              hooks.liveTargetProcessIdentifier, hooks.liveInsertedStableTranscript,
                              hooks.liveRemainingSamples, hooks.startLiveCommitCompletion, hooks.takeLongDictation,
                              hooks.longDictationTail, hooks.isFirstRunTestDictation, hooks.whisperModelID,
                              hooks.refreshStartStopTitle);
}

}  // namespace pellumar::bench
