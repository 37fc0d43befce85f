#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "flow/state/HUDNotice.h"
#include "flow/dictation/shared/ActiveDictationBehavior.h"
#include "flow/dictation/target/DictationTargetApplication.h"
#include "flow/dictation/controller/OnboardingTestStart.h"
#include "flow/longdictation/LongDictationSpec.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/learning/CorrectionLanguageScope.h"
#include "pellumar/storage/history/DictationCategory.h"
#include "pellumar/storage/vault/DictationVault.h"

namespace pellumar::app {

// What the dictation controller asks of the rest of the application: the screens, the triggers,
// the live preview and the long dictation. The assembly sets every one; none has a default that
// could stand in for the application.
struct DictationControllerHooks {
  // Guards of a start.
  RequiredHook<bool()> isResettingVault{"DictationControllerHooks.isResettingVault"};
  RequiredHook<bool()> isCheckingMicrophone{"DictationControllerHooks.isCheckingMicrophone"};
  // No hold key or mouse button is held.
  RequiredHook<bool()> holdGestureIsIdle{"DictationControllerHooks.holdGestureIsIdle"};
  RequiredHook<void()> resetHoldGesture{"DictationControllerHooks.resetHoldGesture"};
  RequiredHook<void()> confirmReview{"DictationControllerHooks.confirmReview"};
  // The application in front now.
  RequiredHook<std::optional<DictationTargetApplication>()> frontmostApplication{
      "DictationControllerHooks.frontmostApplication"};
  RequiredHook<storage::DictationCategory(const std::optional<QString>& bundleIdentifier,
                                          const std::optional<QString>& name)>
      categorize{"DictationControllerHooks.categorize"};
  // Words of the history store that bias recognition; empty when correction rules are off. Runs
  // on the store's queue while the start waits.
  RequiredHook<QStringList(storage::DictationVault&, CorrectionLanguageScope)> preferredVocabulary{
      "DictationControllerHooks.preferredVocabulary"};
  // The selected text of the focused application, delivered later on the main thread.
  RequiredHook<void(std::function<void(QString)>)> captureSelection{"DictationControllerHooks.captureSelection"};
  RequiredHook<QString()> editSelectionShortcutName{"DictationControllerHooks.editSelectionShortcutName"};
  // Screens and menus that follow the dictation.
  RequiredHook<void()> refreshStartStopTitle{"DictationControllerHooks.refreshStartStopTitle"};
  RequiredHook<void()> dictationDataChanged{"DictationControllerHooks.dictationDataChanged"};
  RequiredHook<void()> refreshMicrophones{"DictationControllerHooks.refreshMicrophones"};
  // The overlay shows the notice for that many seconds.
  RequiredHook<void(HUDNotice notice, double seconds)> showHUDNotice{"DictationControllerHooks.showHUDNotice"};
  // The desktop's sound settings, where a missing or muted microphone is put right.
  RequiredHook<void()> openMicrophoneSettings{"DictationControllerHooks.openMicrophoneSettings"};
  RequiredHook<void()> scheduleRecoveryExpiry{"DictationControllerHooks.scheduleRecoveryExpiry"};
  RequiredHook<void()> beginLivePreviewSession{"DictationControllerHooks.beginLivePreviewSession"};
  RequiredHook<void()> resetLivePreviewSession{"DictationControllerHooks.resetLivePreviewSession"};
  // How this dictation is decoded while it is recorded, asked before the recorder starts (it then
  // keeps its live samples), or nothing; the start begins it once the recording runs.
  RequiredHook<std::optional<LongDictationSpec>(const ActiveDictationBehavior&)> longDictationEngine{
      "DictationControllerHooks.longDictationEngine"};
  RequiredHook<void(LongDictationSpec, const ActiveDictationBehavior&)> beginLongDictation{
      "DictationControllerHooks.beginLongDictation"};
  RequiredHook<void()> endLongDictation{"DictationControllerHooks.endLongDictation"};
  // The first-run flow's test dictation: asked once as a dictation begins; the awaited test's tag
  // now, which a tagged start must still hold before the recorder starts; and the failures of a
  // tagged dictation, told to the flow before they are shown.
  RequiredHook<OnboardingTestStart()> beginOnboardingTest{"DictationControllerHooks.beginOnboardingTest"};
  RequiredHook<std::optional<QUuid>()> awaitedOnboardingTest{"DictationControllerHooks.awaitedOnboardingTest"};
  RequiredHook<void(const QString&)> reportOnboardingTestError{"DictationControllerHooks.reportOnboardingTestError"};
  // The dictation is listening with this behaviour: the text models it will ask start loading
  // while the speaker speaks. Returns at once; the loading runs off the main thread.
  RequiredHook<void(const ActiveDictationBehavior&)> warmUpTextModels{"DictationControllerHooks.warmUpTextModels"};
  // The text commit on pause has already typed in this dictation.
  RequiredHook<QString()> liveInsertedStableTranscript{"DictationControllerHooks.liveInsertedStableTranscript"};
};

}  // namespace pellumar::app
