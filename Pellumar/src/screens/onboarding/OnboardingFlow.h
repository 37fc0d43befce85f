#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

#include "pellumar/core/base/RequiredHook.h"
#include "screens/models/EngineDownloadFailure.h"
#include "screens/models/VoiceModelOffers.h"
#include "screens/onboarding/OnboardingStep.h"
#include "screens/onboarding/OnboardingViewModel.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/catalog/VornPolishModelChoice.h"
#include "pellumar/core/engine/EngineRegistry.h"
#include "pellumar/core/engine/LocalIntelligenceError.h"
#include "pellumar/core/hardware/HardwareProfile.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app {

// The step machine of the first-run flow: which step shows, what is restored and corrected when
// the flow appears, when Continue is enabled, moving, finishing, the engine offer and the engine
// preparation. It reads the models it does not own through `Sources`, so it runs without a window.
// Main thread.
class OnboardingFlow {
 public:
  struct EngineDownload {
    double progress = 0;
    bool isVerifying = false;
  };

  struct Sources {
    // The application state: a dictation being started, stopped or worked on; one listening.
    RequiredHook<bool()> isBusy{"OnboardingFlow.Sources.isBusy"};
    RequiredHook<bool()> isListening{"OnboardingFlow.Sources.isListening"};
    // The settings model.
    RequiredHook<LanguageProfile()> languageProfile{"OnboardingFlow.Sources.languageProfile"};
    RequiredHook<bool()> microphoneAllowed{"OnboardingFlow.Sources.microphoneAllowed"};
    RequiredHook<bool()> accessibilityAllowed{"OnboardingFlow.Sources.accessibilityAllowed"};
    // No shortcut or hold key is being captured and no shortcut error shows.
    RequiredHook<bool()> shortcutsSettled{"OnboardingFlow.Sources.shortcutsSettled"};
    RequiredHook<void()> cancelShortcutCapture{"OnboardingFlow.Sources.cancelShortcutCapture"};
    // The model manager.
    RequiredHook<std::optional<QString>()> selectedEngineID{"OnboardingFlow.Sources.selectedEngineID"};
    RequiredHook<QSet<QString>()> installedEngineIDs{"OnboardingFlow.Sources.installedEngineIDs"};
    // The first availability entry of the engine: whether it is available; none without an entry.
    RequiredHook<std::optional<bool>(const QString&)> engineAvailable{"OnboardingFlow.Sources.engineAvailable"};
    RequiredHook<bool(const QString&)> isDownloadingEngine{"OnboardingFlow.Sources.isDownloadingEngine"};
    RequiredHook<VornPolishModelChoice()> selectedEnhancement{"OnboardingFlow.Sources.selectedEnhancement"};
    RequiredHook<void(VornPolishModelChoice)> selectEnhancement{"OnboardingFlow.Sources.selectEnhancement"};
    // A formatting tagger's files are installed; false when the models folder cannot be resolved.
    RequiredHook<bool(VornPolishModelChoice)> isFormattingInstalled{"OnboardingFlow.Sources.isFormattingInstalled"};
    RequiredHook<LocalIntelligenceAvailability()> systemModelAvailability{
        "OnboardingFlow.Sources.systemModelAvailability"};
    // This computer and the engines that run on it. The profile is always there; it is optional
    // only because a profile has no empty value for an unset hook to answer.
    RequiredHook<std::optional<HardwareProfile>()> hardware{"OnboardingFlow.Sources.hardware"};
    RequiredHook<QSet<QString>()> systemSpeechLanguages{"OnboardingFlow.Sources.systemSpeechLanguages"};
    // The voice models the Models page lists as on this computer or available to download that
    // write the current profile, in its order (VoiceModelOffers::usable): the step offers no other.
    RequiredHook<std::vector<VoiceModelOffers::Candidate>()> usableEngines{"OnboardingFlow.Sources.usableEngines"};

    // The model manager's engine choice and downloads.
    RequiredHook<void()> refreshEngineSelection{"OnboardingFlow.Sources.refreshEngineSelection"};
    RequiredHook<void()> refreshModels{"OnboardingFlow.Sources.refreshModels"};
    RequiredHook<void(const QString&, bool downloadIfNeeded)> selectEngine{"OnboardingFlow.Sources.selectEngine"};
    RequiredHook<void(const QString&)> cancelEngineDownload{"OnboardingFlow.Sources.cancelEngineDownload"};
    // The engine's running download, none while it has none.
    RequiredHook<std::optional<EngineDownload>(const QString&)> engineDownload{"OnboardingFlow.Sources.engineDownload"};
    // The catalogue entry the model manager offers for the engine (name, publisher, size).
    RequiredHook<std::optional<VerifiedEngine>(const QString&)> engineEntry{"OnboardingFlow.Sources.engineEntry"};
    RequiredHook<std::optional<QString>()> managerError{"OnboardingFlow.Sources.managerError"};
    // How the engine's last download failed, until it is tried again; none when it did not.
    RequiredHook<std::optional<EngineDownloadFailure>(const QString&)> engineDownloadFailure{
        "OnboardingFlow.Sources.engineDownloadFailure"};
    // How a formatting model's last download failed, until it is tried again; none when it did not.
    RequiredHook<std::optional<EngineDownloadFailure>(VornPolishModelChoice)> formattingDownloadFailure{
        "OnboardingFlow.Sources.formattingDownloadFailure"};
    // Why this computer cannot run a voice model, as the Models page says it; empty when it can.
    RequiredHook<QString(const QString&)> engineUnsupportedReason{"OnboardingFlow.Sources.engineUnsupportedReason"};
    // Why this computer cannot run a formatting model, as the Models page says it; empty when it can.
    RequiredHook<QString(VornPolishModelChoice)> formattingUnsupportedReason{
        "OnboardingFlow.Sources.formattingUnsupportedReason"};
    // The model manager's formatting downloads.
    RequiredHook<std::optional<VornPolishModelChoice>()> downloadingEnhancement{
        "OnboardingFlow.Sources.downloadingEnhancement"};
    RequiredHook<std::optional<VornPolishModelChoice>()> queuedEnhancement{"OnboardingFlow.Sources.queuedEnhancement"};
    RequiredHook<bool()> isVerifyingEnhancement{"OnboardingFlow.Sources.isVerifyingEnhancement"};
    RequiredHook<std::optional<double>()> enhancementProgress{"OnboardingFlow.Sources.enhancementProgress"};
    RequiredHook<void(VornPolishModelChoice)> downloadEnhancement{"OnboardingFlow.Sources.downloadEnhancement"};
    RequiredHook<void(VornPolishModelChoice)> cancelEnhancementDownload{
        "OnboardingFlow.Sources.cancelEnhancementDownload"};
    RequiredHook<std::optional<qint64>(VornPolishModelChoice)> formattingBundleBytes{
        "OnboardingFlow.Sources.formattingBundleBytes"};
    // The application state's microphone level, 0...1.
    RequiredHook<double()> audioLevel{"OnboardingFlow.Sources.audioLevel"};
    // The dictation shortcut as the application has it installed now, as it reads: the test step
    // names it, so a change made on the Shortcuts page shows there at once.
    RequiredHook<QString()> shortcutName{"OnboardingFlow.Sources.shortcutName"};
  };

  // `standard` is the process's standard store, `identity` the running identity's.
  OnboardingFlow(Sources sources, OnboardingViewModel& onboarding, SettingsStore& standard, SettingsStore& identity);

  OnboardingStep step() const { return step_; }
  // One-based, for "step n of 8".
  int stepNumber() const { return OnboardingSteps::position(step_) + 1; }
  static constexpr int stepCount = static_cast<int>(OnboardingSteps::order.size());

  // The screen was put into the window: the stored step, corrected so that no step shows whose
  // earlier steps are unmet. The correction is not stored; only a move stores a step.
  void appear();
  void disappear();
  // The application became active: the system model may have changed meanwhile.
  void applicationBecameActive() { refreshFormattingAvailability(); }

  bool canContinue() const;
  bool showsBack() const { return step_ != OnboardingStep::welcome; }
  void move(int delta);
  void continueForward();
  void back() { move(-1); }

  QStringList offeredEngineIDs() const;
  QString chosenEngineID() const;
  bool hasReadySpeechEngine() const;
  bool isFormattingReady(VornPolishModelChoice choice) const;
  // Whether the formatting step may be left with `choice`: it is ready, or it is the local text
  // model on its way (downloading, waiting, or its download failed). That model is optional: the
  // rules format until it is there, so its download never keeps the user on the step.
  bool canLeaveFormatting(VornPolishModelChoice choice) const;
  QString preparationKey() const;
  void refreshFormattingAvailability();

  // The speech-engine step: the user chose an engine; with `downloadIfNeeded` one that is not
  // on this computer is downloaded too (a card press only chooses).
  void chooseEngine(const QString& engineID, bool downloadIfNeeded = false);
  // The speech-engine step came on screen: an engine already here that was chosen before (for
  // example before a relaunch) is selected again without a press.
  void modelStepAppeared();
  // The formatting step: a card press makes its choice the formatting at once; the download
  // button does that and downloads it.
  void chooseFormatting(VornPolishModelChoice choice);
  void downloadFormatting(VornPolishModelChoice choice);
  LocalIntelligenceAvailability systemModelAvailability() const { return systemModel_; }
  void retryPreparation() { ++preparationRetry_; }
  // The body of the preparation task for the current key; `done` runs when it has ended.
  void runPreparation(std::stop_token cancellation, std::function<void()> done = {});

 private:
  void finish();
  std::optional<OnboardingStep> correction() const;

  Sources sources_;
  OnboardingViewModel& onboarding_;
  SettingsStore& standard_;
  SettingsStore& identity_;
  OnboardingStep step_ = OnboardingStep::welcome;
  int preparationRetry_ = 0;
  LocalIntelligenceAvailability systemModel_ = LocalIntelligenceAvailability::unsupportedOS;
  std::optional<LanguageProfile> systemSpeechConfirmedProfile_;
};

}  // namespace pellumar::app
