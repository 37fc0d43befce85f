#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stop_token>

#include "onboarding/OnboardingStep.h"
#include "onboarding/OnboardingViewModel.h"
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

  // The speech-engine step: the user chose an engine (or asked to try again).
  void chooseEngine(const QString& engineID);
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
