#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stop_token>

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
    std::function<bool()> isBusy = [] { return false; };
    std::function<bool()> isListening = [] { return false; };
    // The settings model.
    std::function<LanguageProfile()> languageProfile = [] { return LanguageProfile::english(); };
    std::function<bool()> microphoneAllowed = [] { return false; };
    std::function<bool()> accessibilityAllowed = [] { return false; };
    // No shortcut or hold key is being captured and no shortcut error shows.
    std::function<bool()> shortcutsSettled = [] { return true; };
    std::function<void()> cancelShortcutCapture = [] {};
    // The model manager.
    std::function<std::optional<QString>()> selectedEngineID = [] { return std::optional<QString>(); };
    std::function<QSet<QString>()> installedEngineIDs = [] { return QSet<QString>(); };
    // The first availability entry of the engine: whether it is available; none without an entry.
    std::function<std::optional<bool>(const QString&)> engineAvailable = [](const QString&) {
      return std::optional<bool>();
    };
    std::function<bool(const QString&)> isDownloadingEngine = [](const QString&) { return false; };
    std::function<VornPolishModelChoice()> selectedEnhancement = [] { return VornPolishModelChoice::rules; };
    std::function<void(VornPolishModelChoice)> selectEnhancement = [](VornPolishModelChoice) {};
    // A formatting tagger's files are installed; false when the models folder cannot be resolved.
    std::function<bool(VornPolishModelChoice)> isFormattingInstalled = [](VornPolishModelChoice) { return false; };
    std::function<LocalIntelligenceAvailability()> systemModelAvailability = [] {
      return LocalIntelligenceAvailability::unsupportedOS;
    };
    // This computer and the engines that run on it.
    std::function<HardwareProfile()> hardware = [] { return HardwareProfile(0, 0, QString(), 0); };
    std::function<QSet<QString>()> systemSpeechLanguages = [] { return QSet<QString>(); };
    std::function<std::optional<EngineRegistry>()> runnableEngines = [] { return std::optional<EngineRegistry>(); };
    // Engines not on this computer yet that run here once downloaded, for the current profile, in
    // the model manager's order: a fresh home has nothing installed, and these are what it can get.
    std::function<QStringList()> downloadableEngineIDs = [] { return QStringList(); };

    // The model manager's engine choice and downloads.
    std::function<void()> refreshEngineSelection = [] {};
    std::function<void()> refreshModels = [] {};
    std::function<void(const QString&, bool downloadIfNeeded)> selectEngine = [](const QString&, bool) {};
    std::function<void(const QString&)> cancelEngineDownload = [](const QString&) {};
    // The engine's running download, none while it has none.
    std::function<std::optional<EngineDownload>(const QString&)> engineDownload = [](const QString&) {
      return std::optional<EngineDownload>();
    };
    // The catalogue entry the model manager offers for the engine (name, publisher, size).
    std::function<std::optional<VerifiedEngine>(const QString&)> engineEntry = [](const QString&) {
      return std::optional<VerifiedEngine>();
    };
    std::function<std::optional<QString>()> managerError = [] { return std::optional<QString>(); };
    // The model manager's formatting downloads.
    std::function<std::optional<VornPolishModelChoice>()> downloadingEnhancement = [] {
      return std::optional<VornPolishModelChoice>();
    };
    std::function<std::optional<VornPolishModelChoice>()> queuedEnhancement = [] {
      return std::optional<VornPolishModelChoice>();
    };
    std::function<bool()> isVerifyingEnhancement = [] { return false; };
    std::function<std::optional<double>()> enhancementProgress = [] { return std::optional<double>(); };
    std::function<void(VornPolishModelChoice)> downloadEnhancement = [](VornPolishModelChoice) {};
    std::function<void(VornPolishModelChoice)> cancelEnhancementDownload = [](VornPolishModelChoice) {};
    std::function<std::optional<qint64>(VornPolishModelChoice)> formattingBundleBytes = [](VornPolishModelChoice) {
      return std::optional<qint64>();
    };
    // The application state's microphone level, 0...1, and the dictation shortcut as it reads.
    std::function<double()> audioLevel = [] { return 0.0; };
    std::function<QString()> shortcutName = [] { return QString(); };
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
