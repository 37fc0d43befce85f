#pragma once

#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

#include "flow/completion/SuccessResetDelay.h"
#include "flow/dictation/shared/ActiveDictationBehavior.h"
#include "flow/dictation/target/DictationTargetApplication.h"
#include "flow/dictation/shared/ProcessedTranscription.h"
#include "pellumar/core/base/RequiredHook.h"

namespace pellumar::app {

// What the completion of a dictation reads of, and tells, the rest of the application: the
// dictation controller's fields, the formatting step, the screens and the first-run flow. The
// assembly sets every one.
struct CompletionFlowHooks {
  // The formatting step for the dictation's destination, tone and mode; answers on the main
  // thread with the transcription whose final text is formatted.
  RequiredHook<void(ProcessedTranscription, const ActiveDictationBehavior&, std::function<void(ProcessedTranscription)>)>
      enhanceForMode{"CompletionFlowHooks.enhanceForMode"};
  // The controller's error sink: error phase, then idle after a short while.
  RequiredHook<void(const QString& message, bool noSpeech)> showError{"CompletionFlowHooks.showError"};
  // Forgets the dictation's behaviour and its target application.
  RequiredHook<void()> resetActiveDictationBehavior{"CompletionFlowHooks.resetActiveDictationBehavior"};
  RequiredHook<std::optional<qint64>()> dictationTargetProcessIdentifier{
      "CompletionFlowHooks.dictationTargetProcessIdentifier"};
  RequiredHook<std::optional<QString>()> recordingDeviceName{"CompletionFlowHooks.recordingDeviceName"};
  // The running application with a process identifier, for the last dictation's name.
  RequiredHook<std::optional<DictationTargetApplication>(qint64)> runningApplication{
      "CompletionFlowHooks.runningApplication"};
  // No partial transcript stored during the live preview may overwrite the final one.
  RequiredHook<void()> finalizePartialStores{"CompletionFlowHooks.finalizePartialStores"};

  // Records in flight: begun while history was on but switched off since, and the one being
  // transcribed.
  RequiredHook<bool(const QUuid&)> isNonPersistent{"CompletionFlowHooks.isNonPersistent"};
  RequiredHook<void(const QUuid&)> forgetNonPersistent{"CompletionFlowHooks.forgetNonPersistent"};
  RequiredHook<std::optional<QUuid>()> transcribingHistoryID{"CompletionFlowHooks.transcribingHistoryID"};
  RequiredHook<void()> clearTranscribingHistoryID{"CompletionFlowHooks.clearTranscribingHistoryID"};

  // The first-run flow's test dictation: the tag the recording carries, if it is one.
  RequiredHook<std::optional<QUuid>()> onboardingRecordingSessionID{"CompletionFlowHooks.onboardingRecordingSessionID"};
  RequiredHook<void()> clearOnboardingRecordingSessionID{"CompletionFlowHooks.clearOnboardingRecordingSessionID"};
  // The test panel is visible and its session is this one.
  RequiredHook<bool(const QUuid&)> onboardingTestIsCurrent{"CompletionFlowHooks.onboardingTestIsCurrent"};
  // Hands the test's text over; true when the test took it.
  RequiredHook<bool(const QString& text, const QUuid& sessionID)> onboardingReceive{
      "CompletionFlowHooks.onboardingReceive"};
  RequiredHook<std::optional<QString>()> onboardingTestError{"CompletionFlowHooks.onboardingTestError"};

  // Screens that follow the dictations (the tray's count of today's dictations among them).
  RequiredHook<void()> dictationDataChanged{"CompletionFlowHooks.dictationDataChanged"};
  // The model timing of the dictation was recorded: the models page re-reads its benchmarks.
  RequiredHook<void()> refreshBenchmarks{"CompletionFlowHooks.refreshBenchmarks"};
  RequiredHook<void()> scheduleRecoveryExpiry{"CompletionFlowHooks.scheduleRecoveryExpiry"};
  RequiredHook<void(const QString& deviceName)> setLastQuietDevice{"CompletionFlowHooks.setLastQuietDevice"};
  // The overlay's presentation; none before the overlay is built.
  RequiredHook<std::optional<OverlayKind>()> overlayKind{"CompletionFlowHooks.overlayKind"};
};

}  // namespace pellumar::app
