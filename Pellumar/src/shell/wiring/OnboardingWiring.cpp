/*
 * Gives the onboarding flow its view of the application's models and the actions it may take on
 * them, then puts the finished screen into the settings window. Each source is a closure that runs
 * when the flow asks, so it answers from the models at that moment and not from values taken at
 * set-up. Because the flow reads and is not sent values, signals from the models tell the screen
 * when to read again. The order matters: the sources are filled first, then moved into the screen,
 * and only then is the screen connected and handed to the window.
 */
#include <QGuiApplication>
#include <QPointer>
#include <algorithm>

#include "pellumar/core/hardware/HardwareProfile.h"
#include "pellumar/core/engine/LocalIntelligenceError.h"
#include "pellumar/platform/files/AppPaths.h"
#include "pellumar/platform/hardware/LinuxHardwareInformation.h"
#include "pellumar/platform/language/SystemPreferredLanguages.h"
#include "pellumar/runtime/engine/systemspeech/SystemSpeechEngine.h"
#include "screens/models/VoiceModelOffers.h"
#include "shell/PellumarApplication.h"

namespace pellumar::app {

// The step machine reads the application's models as they are at each read; with the
// application gone every read answers as a fresh, idle one.
void PellumarApplication::makeOnboardingScreen() {
  QPointer<PellumarApplication> self(this);
  OnboardingFlow::Sources sources;
  sources.isBusy = [self] { return self && self->state_->isBusy(); };
  sources.isListening = [self] { return self && self->state_->phase().kind == DictationPhase::Kind::listening; };
  sources.languageProfile = [self] { return self ? self->settings_->languageProfile() : LanguageProfile::english(); };
  // Only `allowed` counts, here and for accessibility below; any other status reads as not
  // allowed.
  sources.microphoneAllowed = [self] { return self && self->settings_->microphoneStatus() == PermissionStatus::allowed; };
  sources.accessibilityAllowed = [self] {
    return self && self->settings_->accessibilityStatus() == PermissionStatus::allowed;
  };
  sources.shortcutsSettled = [self] {
    // Without shortcut settings there is nothing that could still be unsettled, so the flow is not
    // held up.
    if (!self || !self->shortcutSettings_) return true;
    return self->shortcutSettings_->model().isSettled();
  };
  sources.cancelShortcutCapture = [self] {
    if (self && self->shortcutSettings_) self->shortcutSettings_->model().cancelShortcutCapture();
  };
  sources.selectedEngineID = [self] { return self ? self->modelManager_->selectedEngineID() : std::nullopt; };
  sources.installedEngineIDs = [self] { return self ? self->modelManager_->installedEngineIDs() : QSet<QString>(); };
  // There are three possible answers: available, not available, and none for an engine the manager
  // does not list. The last keeps an unknown engine apart from one known to be unavailable.
  sources.engineAvailable = [self](const QString& id) -> std::optional<bool> {
    if (!self) return std::nullopt;
    for (const auto& availability : self->modelManager_->engineAvailabilities()) {
      if (availability.engine.id == id) return availability.isAvailable;
    }
    return std::nullopt;
  };
  sources.isDownloadingEngine = [self](const QString& id) { return self && self->modelManager_->isDownloadingEngine(id); };
  sources.selectedEnhancement = [self] {
    return self ? self->modelManager_->selectedEnhancement() : VornPolishModelChoice::rules;
  };
  sources.selectEnhancement = [self](VornPolishModelChoice choice) {
    if (self) self->modelManager_->selectEnhancement(choice);
  };
  // Takes nothing from the application, so it needs no guard. The profile is asked for again at
  // each call, through reader objects made for that call.
  sources.hardware = [] {
    return HardwareProfile::current(platform::LinuxHardwareInformation(), platform::XdgFileLocations());
  };
  // The languages the system engine reports: none on a desktop without a system recogniser.
  sources.systemSpeechLanguages = [self] {
    // A registry that does not exist yet gives the same empty set as one without a system engine,
    // so an empty answer does not prove that the engine is missing.
    if (!self || !self->engineHost_->registry()) return QSet<QString>();
    for (const auto& engine : self->engineHost_->registry()->engines()) {
      // The engine is recognised by its type and not by an identifier. The first match answers,
      // and engines after it are not looked at.
      if (const auto* system = dynamic_cast<const SystemSpeechEngine*>(engine.get())) return system->supportedLanguageCodes();
    }
    return QSet<QString>();
  };
  // This desktop has no operating-system text model: the system model is the installed local text
  // model's formatter, there once that model is installed (its own card offers the download).
  sources.systemModelAvailability = [self] {
    // Only these two answers are given. A model that is merely not installed therefore reads as
    // `unsupportedOS`, and so does a missing application.
    return self && self->modelManager_->isFormattingInstalled(VornPolishModelChoice::systemModel)
               ? LocalIntelligenceAvailability::available
               : LocalIntelligenceAvailability::unsupportedOS;
  };
  // The Models page's rule, over the model manager alone: the offer does not wait for the engines.
  sources.usableEngines = [self] {
    if (!self) return std::vector<VoiceModelOffers::Candidate>();
    return VoiceModelOffers::usable(*self->modelManager_, self->settings_->languageProfile());
  };
  // Installed and able to run here: files this computer cannot run make no formatting ready.
  sources.isFormattingInstalled = [self](VornPolishModelChoice choice) {
    return self && self->modelManager_->isFormattingInstalled(choice);
  };
  sources.formattingDownloadFailure = [self](VornPolishModelChoice choice) -> std::optional<EngineDownloadFailure> {
    return self ? self->modelManager_->formattingDownloadFailure(choice) : std::nullopt;
  };
  sources.engineUnsupportedReason = [self](const QString& id) {
    return self ? self->modelManager_->unsupportedReason(id) : QString();
  };
  sources.formattingUnsupportedReason = [self](VornPolishModelChoice choice) {
    return self ? self->modelManager_->formattingUnsupportedReason(choice) : QString();
  };
  sources.refreshEngineSelection = [self] {
    if (self) self->modelManager_->refreshEngineSelection();
  };
  sources.refreshModels = [self] {
    if (self) self->modelManager_->refresh();
  };
  sources.selectEngine = [self](const QString& id, bool downloadIfNeeded) {
    if (self) self->modelManager_->selectEngine(id, downloadIfNeeded);
  };
  sources.cancelEngineDownload = [self](const QString& id) {
    if (self) self->modelManager_->cancelEngineDownload(id);
  };
  sources.engineDownload = [self](const QString& id) -> std::optional<OnboardingFlow::EngineDownload> {
    if (!self) return std::nullopt;
    const auto& states = self->modelManager_->engineDownloadStates();
    const auto found = states.find(id);
    // No entry means that there is no download to report, which differs from an entry whose
    // progress is still at its start.
    if (found == states.end()) return std::nullopt;
    return OnboardingFlow::EngineDownload{found->second.progress, found->second.isVerifying};
  };
  sources.engineEntry = [self](const QString& id) -> std::optional<VerifiedEngine> {
    // The manager's own entry comes first. The catalog answers for an identifier the manager does
    // not list, and for every identifier once the application is gone.
    if (self) {
      for (const auto& engine : self->modelManager_->engines()) {
        if (engine.descriptor.id == id) return engine;
      }
    }
    return VerifiedEngineCatalog::engine(id);
  };
  sources.managerError = [self] { return self ? self->modelManager_->errorMessage() : std::nullopt; };
  sources.engineDownloadFailure = [self](const QString& id) {
    return self ? self->modelManager_->engineDownloadFailure(id) : std::nullopt;
  };
  sources.downloadingEnhancement = [self] {
    return self ? self->modelManager_->downloadingEnhancement() : std::nullopt;
  };
  sources.queuedEnhancement = [self] { return self ? self->modelManager_->queuedEnhancement() : std::nullopt; };
  sources.isVerifyingEnhancement = [self] { return self && self->modelManager_->isVerifyingEnhancement(); };
  sources.enhancementProgress = [self] {
    return self ? self->modelManager_->enhancementDownloadProgress() : std::nullopt;
  };
  sources.downloadEnhancement = [self](VornPolishModelChoice choice) {
    if (self) self->modelManager_->downloadEnhancement(choice);
  };
  sources.cancelEnhancementDownload = [self](VornPolishModelChoice choice) {
    if (self) self->modelManager_->cancelEnhancementDownload(choice);
  };
  // The run's own bundles, as the Models page sizes them.
  sources.formattingBundleBytes = [self](VornPolishModelChoice choice) -> std::optional<qint64> {
    return self ? self->modelManager_->formattingBundleBytes(choice) : std::nullopt;
  };
  sources.audioLevel = [self] { return self ? self->state_->audioLevel().level() : 0.0; };
  // The shortcut as it is installed, not as the settings model last heard of it: the Shortcuts
  // page applies a new one straight to the shortcuts, and tells the screen through its `changed`.
  sources.shortcutName = [self] {
    return self ? self->shortcuts_->configuration(ShortcutKind::dictation).displayName() : QString();
  };

  // The sources are moved away here, so a source assigned to the local object after this point
  // would not reach the screen. The objects dereferenced beside them must already exist.
  onboardingScreen_ = std::make_unique<OnboardingScreenModel>(OnboardingScreenModel::Services{
      std::move(sources), *onboarding_, *standardStore_, *identityDefaults_, *settings_,
      std::make_shared<platform::SystemPreferredLanguages>()});
  auto* screen = onboardingScreen_.get();
  // Holds the bare screen pointer. Each connection that uses it names the screen as its context,
  // so Qt drops the connection when the screen is destroyed.
  const auto changed = [screen] { screen->sourcesChanged(); };
  connect(state_.get(), &AppState::changed, screen, changed);
  // Without shortcut settings there is nothing to follow, which fits `shortcutsSettled` answering
  // true in that case.
  if (shortcutSettings_) connect(&shortcutSettings_->model(), &ShortcutSettingsModel::changed, screen, changed);
  connect(modelManager_.get(), &ModelManagerViewModel::selectedEngineIDChanged, screen, changed);
  connect(modelManager_.get(), &ModelManagerViewModel::installedEngineIDsChanged, screen, changed);
  connect(modelManager_.get(), &ModelManagerViewModel::engineAvailabilitiesChanged, screen, changed);
  // The loop variable takes one type from the braced list, so the signals in it must all share one
  // signature. A signal with different parameters needs a `connect` of its own.
  for (auto signal : {&ModelManagerViewModel::selectedEnhancementChanged, &ModelManagerViewModel::engineDownloadStatesChanged,
                      &ModelManagerViewModel::engineDownloadFailuresChanged, &ModelManagerViewModel::errorMessageChanged, &ModelManagerViewModel::downloadingEnhancementChanged,
                      &ModelManagerViewModel::queuedEnhancementChanged,
                      &ModelManagerViewModel::enhancementDownloadProgressChanged,
                      &ModelManagerViewModel::isVerifyingEnhancementChanged,
                      &ModelManagerViewModel::localInventoryChanged})
    connect(modelManager_.get(), signal, screen, changed);
  // Sound level changes have their own slot, so they do not go through `sourcesChanged` like the
  // other changes.
  connect(&state_->audioLevel(), &AudioLevelModel::levelChanged, screen, &OnboardingScreenModel::audioLevelChanged);
  // The cast gives null when the running application object is not a GUI one, and the screen is
  // then not told of activation.
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(gui, &QGuiApplication::applicationStateChanged, screen, [screen](Qt::ApplicationState state) {
      // Only the change to active is passed on: going from active to inactive and back to active
      // makes one call, on the return.
      if (state == Qt::ApplicationActive) screen->applicationBecameActive();
    });
  }
  settingsWindow_->useOnboarding(screen, settings_.get(), shortcutSettings_ ? &shortcutSettings_->model() : nullptr);
  // The signal connected below reports only later changes, so the present value is passed on once
  // here. Without this, an onboarding that is already presented would not reach the window until
  // its next change.
  settingsWindow_->setOnboardingPresented(onboarding_->isPresented());
  connect(onboarding_.get(), &OnboardingViewModel::isPresentedChanged, settingsWindow_.get(), [self] {
    if (self && self->settingsWindow_) self->settingsWindow_->setOnboardingPresented(self->onboarding_->isPresented());
  });
}

}  // namespace pellumar::app
