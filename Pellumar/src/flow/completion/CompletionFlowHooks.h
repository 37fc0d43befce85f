#pragma once

#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

#include "flow/completion/SuccessResetDelay.h"
#include "flow/dictation/ActiveDictationBehavior.h"
#include "flow/dictation/DictationTargetApplication.h"
#include "flow/dictation/ProcessedTranscription.h"
#include "pellumar/core/learning/CorrectionLanguageScope.h"

namespace pellumar::app {

// What the completion of a dictation reads of, and tells, the rest of the application: the
// dictation controller's fields, the formatting step, the screens and the first-run flow. Every
// hook has a harmless default, so the flow works before everything around it exists.
struct CompletionFlowHooks {
  // The formatting step for the dictation's destination, tone and mode; answers on the main
  // thread with the transcription whose final text is formatted.
  std::function<void(ProcessedTranscription, const ActiveDictationBehavior&, std::function<void(ProcessedTranscription)>)>
      enhanceForMode = [](ProcessedTranscription processed, const ActiveDictationBehavior&,
                          std::function<void(ProcessedTranscription)> done) { done(std::move(processed)); };
  // The controller's error sink: error phase, then idle after a short while.
  std::function<void(const QString& message, bool noSpeech)> showError = [](const QString&, bool) {};
  // Forgets the dictation's behaviour and its target application.
  std::function<void()> resetActiveDictationBehavior = [] {};
  std::function<std::optional<qint64>()> dictationTargetProcessIdentifier = [] { return std::optional<qint64>(); };
  std::function<std::optional<QString>()> recordingDeviceName = [] { return std::optional<QString>(); };
  // The running application with a process identifier, for the last dictation's name.
  std::function<std::optional<DictationTargetApplication>(qint64)> runningApplication = [](qint64) {
    return std::optional<DictationTargetApplication>();
  };
  // No partial transcript stored during the live preview may overwrite the final one.
  std::function<void()> finalizePartialStores = [] {};

  // Records in flight: begun while history was on but switched off since, and the one being
  // transcribed.
  std::function<bool(const QUuid&)> isNonPersistent = [](const QUuid&) { return false; };
  std::function<void(const QUuid&)> forgetNonPersistent = [](const QUuid&) {};
  std::function<std::optional<QUuid>()> transcribingHistoryID = [] { return std::optional<QUuid>(); };
  std::function<void()> clearTranscribingHistoryID = [] {};

  // The first-run flow's test dictation: the tag the recording carries, if it is one.
  std::function<std::optional<QUuid>()> onboardingRecordingSessionID = [] { return std::optional<QUuid>(); };
  std::function<void()> clearOnboardingRecordingSessionID = [] {};
  // The test panel is visible and its session is this one.
  std::function<bool(const QUuid&)> onboardingTestIsCurrent = [](const QUuid&) { return false; };
  // Hands the test's text over; true when the test took it.
  std::function<bool(const QString& text, const QUuid& sessionID)> onboardingReceive = [](const QString&, const QUuid&) {
    return false;
  };
  std::function<std::optional<QString>()> onboardingTestError = [] { return std::optional<QString>(); };

  // Screens that follow the dictations.
  std::function<void()> dictationDataChanged = [] {};
  std::function<void()> refreshTodayUsagePill = [] {};
  std::function<void()> refreshBenchmarks = [] {};
  std::function<void()> scheduleRecoveryExpiry = [] {};
  std::function<void(const QString& deviceName)> setLastQuietDevice = [](const QString&) {};
  // The overlay's presentation; none before the overlay is built.
  std::function<std::optional<OverlayKind>()> overlayKind = [] { return std::optional<OverlayKind>(); };
  // The language scope of the dictation's learned corrections, as its raw value.
  std::function<QString(const ActiveDictationBehavior&)> correctionScope = [](const ActiveDictationBehavior& behavior) {
    return CorrectionLanguageScopes::toString(CorrectionLanguageScopes::forProfile(behavior.languageProfile));
  };
};

}  // namespace pellumar::app
