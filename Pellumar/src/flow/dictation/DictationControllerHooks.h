#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "shell/app/HUDNotice.h"
#include "flow/dictation/ActiveDictationBehavior.h"
#include "flow/dictation/DictationTargetApplication.h"
#include "flow/dictation/OnboardingTestStart.h"
#include "pellumar/app/longdictation/LongDictationSpec.h"
#include "pellumar/core/learning/CorrectionLanguageScope.h"
#include "pellumar/storage/history/DictationCategory.h"
#include "pellumar/storage/vault/DictationVault.h"

namespace pellumar::app {

// What the dictation controller asks of the rest of the application: the screens, the triggers,
// the live preview and the long dictation. Every hook has a harmless default, so a controller
// works before everything around it exists.
struct DictationControllerHooks {
  // Guards of a start.
  std::function<bool()> isResettingVault = [] { return false; };
  std::function<bool()> isCheckingMicrophone = [] { return false; };
  // No hold key or mouse button is held.
  std::function<bool()> holdGestureIsIdle = [] { return true; };
  std::function<void()> resetHoldGesture = [] {};
  std::function<void()> confirmReview = [] {};
  // The application in front now.
  std::function<std::optional<DictationTargetApplication>()> frontmostApplication = [] {
    return std::optional<DictationTargetApplication>();
  };
  std::function<storage::DictationCategory(const std::optional<QString>& bundleIdentifier,
                                           const std::optional<QString>& name)>
      categorize = [](const std::optional<QString>&, const std::optional<QString>&) {
        return storage::DictationCategory::other;
      };
  // The tone chosen for a tone context (raw values), and whether the user chose one at all.
  std::function<std::pair<QString, bool>(const QString& toneContext)> toneChoice = [](const QString&) {
    return std::pair<QString, bool>(QStringLiteral("neutral"), false);
  };
  // Words of the history store that bias recognition; empty when correction rules are off. Runs
  // on the store's queue while the start waits, so without one the start never waits for the store.
  std::function<QStringList(storage::DictationVault&, CorrectionLanguageScope)> preferredVocabulary;
  // The one-shot context typed for the next dictation, and emptying it once a recording runs.
  std::function<QString()> nextDictationContext = [] { return QString(); };
  std::function<void()> clearNextDictationContext = [] {};
  // The selected text of the focused application, delivered later on the main thread.
  std::function<void(std::function<void(QString)>)> captureSelection = [](std::function<void(QString)> done) {
    done(QString());
  };
  std::function<QString()> editSelectionShortcutName = [] { return QString(); };
  // Screens and menus that follow the dictation.
  std::function<void()> refreshStartStopTitle = [] {};
  std::function<void()> dictationDataChanged = [] {};
  std::function<void()> refreshMicrophones = [] {};
  // The overlay shows the notice for that many seconds.
  std::function<void(HUDNotice notice, double seconds)> showHUDNotice = [](HUDNotice, double) {};
  // The desktop's sound settings, where a missing or muted microphone is put right.
  std::function<void()> openMicrophoneSettings = [] {};
  std::function<void()> scheduleRecoveryExpiry = [] {};
  std::function<void()> beginLivePreviewSession = [] {};
  std::function<void()> resetLivePreviewSession = [] {};
  // How this dictation is decoded while it is recorded, asked before the recorder starts (it then
  // keeps its live samples), or nothing; the start begins it once the recording runs.
  std::function<std::optional<LongDictationSpec>(const ActiveDictationBehavior&)> longDictationEngine =
      [](const ActiveDictationBehavior&) { return std::optional<LongDictationSpec>(); };
  std::function<void(LongDictationSpec, const ActiveDictationBehavior&)> beginLongDictation =
      [](LongDictationSpec, const ActiveDictationBehavior&) {};
  std::function<void()> endLongDictation = [] {};
  // The first-run flow's test dictation: asked once as a dictation begins; the awaited test's tag
  // now, which a tagged start must still hold before the recorder starts; and the failures of a
  // tagged dictation, told to the flow before they are shown.
  std::function<OnboardingTestStart()> beginOnboardingTest = [] { return OnboardingTestStart::ordinary(); };
  std::function<std::optional<QUuid>()> awaitedOnboardingTest = [] { return std::optional<QUuid>(); };
  std::function<void(const QString&)> reportOnboardingTestError = [](const QString&) {};
  // The text commit on pause has already typed in this dictation.
  std::function<QString()> liveInsertedStableTranscript = [] { return QString(); };
};

}  // namespace pellumar::app
