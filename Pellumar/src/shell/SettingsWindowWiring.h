#pragma once

#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "flow/state/AppState.h"
#include "flow/dictation/transcript/DictationEngineHost.h"
#include "screens/models/ModelManagerViewModel.h"
#include "screens/onboarding/OnboardingViewModel.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/catalog/VerifiedModel.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/settings/FileLocations.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "screens/settings/SettingsViewModel.h"

namespace pellumar::app {

// What the settings window, the first-run flow and the tray panel change in the running
// application, one function each: the language profile, the speech model, the history switch and
// the first-run test dictation, and what the screens ask of it: whether the chosen engine is ready,
// whether a dictation is starting or listening, and the first-run flow's engine preparation. The
// screens reach these only through the callbacks the application hands them. Main thread.
class SettingsWindowWiring final : public QObject {
 public:
  // The parts of the running application the callbacks act on.
  struct Controllers {
    SettingsStore& identityDefaults;
    AppState& state;
    ModelManagerViewModel& models;
    OnboardingViewModel& onboarding;
    // Where the models lie, for the check of a chosen model's file.
    std::shared_ptr<const FileLocations> modelLocations;
    // The run's verdicts on model files, so that a chosen file the Models list checked is not
    // hashed again; none: the file is hashed.
    std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications;
    // The settings model, once built.
    RequiredHook<SettingsViewModel*()> settings{"SettingsWindowWiring.Controllers.settings"};
    // Stores the profile and shows it everywhere it is named (state, menus, engine choice); fails
    // when the profile cannot be stored. Nothing only when no one answers (an unset hook), which
    // refuses the profile.
    RequiredHook<std::optional<Status<QString>>(const LanguageProfile&)> commitProfile{
        "SettingsWindowWiring.Controllers.commitProfile"};
    // Whether the engine that serves the profile needs no Whisper model.
    RequiredHook<bool(const LanguageProfile&)> writesWithoutWhisper{"SettingsWindowWiring.Controllers.writesWithoutWhisper"};
    // Builds the engines again from the stored choices.
    RequiredHook<void()> configureEngines{"SettingsWindowWiring.Controllers.configureEngines"};
    // The records of dictations that history still keeps: being recorded, being transcribed and
    // waiting in review.
    RequiredHook<std::vector<QUuid>()> openHistoryRecords{"SettingsWindowWiring.Controllers.openHistoryRecords"};
    // Marks a record as not to be kept, and removes what the store holds of it.
    RequiredHook<void(const QUuid&)> markNotPersisted{"SettingsWindowWiring.Controllers.markNotPersisted"};
    // Whether the first-run flow's test dictation runs, and cancelling it (not quietly).
    RequiredHook<bool()> onboardingTestRuns{"SettingsWindowWiring.Controllers.onboardingTestRuns"};
    RequiredHook<void()> cancelRecording{"SettingsWindowWiring.Controllers.cancelRecording"};
    // The engines the dictations use; absent: no engine is ever ready or prepared.
    DictationEngineHost* engines = nullptr;
  };

  explicit SettingsWindowWiring(Controllers controllers) : c_(std::move(controllers)) {}

  // The settings' and the first-run flow's language choice: while the first-run flow is shown it
  // is saved at once; from the settings it needs a model that serves it.
  Status<QString> applyLanguageProfile(const LanguageProfile& profile);
  // The profile is stored and shown, the model kept.
  Status<QString> commitLanguageProfile(const LanguageProfile& profile);
  // From the settings: an installed Whisper model that fits becomes the one in use; a profile that
  // another engine serves needs none; otherwise the model manager's reason.
  Status<QString> changeLanguageProfile(const LanguageProfile& profile);
  // A model and a profile chosen together: only when the model's file passes its size, digest and
  // profile check are the model's identifier and then the profile stored.
  Status<QString> applyConfiguration(const VerifiedModel& model, const LanguageProfile& profile);
  // Whether the settings can offer the language: an installed Whisper model fits it, or an engine
  // that needs none serves it.
  bool canUseLanguage(const LanguageProfile& profile) const;
  // The user changed the history switch: when it is now off, every record still open is not kept.
  void handlePrivacyChanged();
  // The first-run flow's cancel: only its own test dictation is cancelled.
  void cancelTest();
  // Whether the engines hold one that serves the stored language with the engine stored for it.
  bool isSpeechEngineReady() const;
  // Whether a dictation is starting or listening: the controls that must not change under a
  // recording are held while it is.
  bool isDictationActive() const;
  // The first-run flow's engine step: the engines are built (after a build under way), then the
  // chosen engine is prepared and must be available for the profile. `done` runs on the main
  // thread, also after a cancellation.
  void prepareEngine(const QString& engineID, const LanguageProfile& profile, std::stop_token cancellation,
                     std::function<void(OnboardingViewModel::PreparationOutcome)> done);

 private:
  // The controllers' commit, refused when no one answers it.
  Status<QString> commit(const LanguageProfile& profile);
  void prepareConfigured(const QString& engineID, const LanguageProfile& profile, std::stop_token cancellation,
                         std::function<void(OnboardingViewModel::PreparationOutcome)> done);

  Controllers c_;
};

}  // namespace pellumar::app
