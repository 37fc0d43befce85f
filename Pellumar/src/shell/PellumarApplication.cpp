#include "shell/PellumarApplication.h"

#include "pellumar/app/files/FilePanelPresenter.h"
#include "pellumar/app/files/RecordingPanelFilters.h"
#include "screens/insightspage/InsightsScreenWiring.h"

#include <QCoreApplication>
#include <QSslCertificate>
#include <QDir>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QProcessEnvironment>
#include <QTimer>

#include "DesignSystem.h"
#include "flow/dictation/TranscriptCorrections.h"
#include "pellumar/app/sound/DictationSoundPlayer.h"
#include "pellumar/core/base/Log.h"
#include "pellumar/core/catalog/LaunchModelCatalogue.h"
#include "pellumar/core/catalog/ModelProfileTransition.h"
#include "pellumar/core/catalog/ModelSelectionPreferences.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/catalog/VornPolishPreferences.h"
#include "pellumar/core/concurrency/MainLoopOneShotTimer.h"
#include "pellumar/platform/time/SystemTimeZone.h"
#include "pellumar/core/engine/EngineError.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/hardware/HardwareProfile.h"
#include "pellumar/core/identity/RuntimeIdentity.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/onboarding/OnboardingPreferences.h"
#include "pellumar/core/overlay/VornBarPreferences.h"
#include "pellumar/core/settings/RemovedFeaturePreferences.h"
#include "pellumar/core/text/CommonWords.h"
#include "pellumar/platform/insertion/Pasteboard.h"
#include "pellumar/platform/files/AppPaths.h"
#include "pellumar/platform/files/BundleIdentity.h"
#include "pellumar/platform/files/FlockActivityMarkers.h"
#include "pellumar/platform/hardware/LinuxHardwareInformation.h"
#include "pellumar/platform/language/SystemLanguageRecognizer.h"
#include "pellumar/platform/language/SystemPreferredLanguages.h"
#include "pellumar/platform/secrets/SecretServiceKeychain.h"
#include "pellumar/platform/settings/JsonFileSettingsStore.h"
#include "pellumar/platform/settings/ProcessSettings.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"
#include "pellumar/storage/insights/ApplicationCategoryClassifier.h"
#include "pellumar/platform/audio/AudioPlayback.h"
#include "pellumar/platform/desktop/FileManager.h"
#include "pellumar/storage/preferences/AudioHistoryPreferences.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "pellumar/storage/vault/HistoryLaunchMaintenance.h"
#include "flow/insertion/FocusedFieldContext.h"
#include "screens/overlay/OverlayPreferences.h"
#include "shell/dictation/LockedHint.h"
#include "shell/settings/MicrophoneSettings.h"
#include "pellumar/platform/accessibility/AtspiFocusedFieldReader.h"
#include "screens/settings/DesktopSettingsServices.h"
#include "screens/settings/SettingsMigrations.h"
#include "shell/dictation/ProcessRecorder.h"
#include "shell/lifecycle/UnfinishedDictationAtQuit.h"
#include "screens/audiohistory/FileDialogSaveLocation.h"

PELLUMAR_LOG_CATEGORY(applicationLog, "Application")

namespace pellumar::app {

namespace {

// Field reads for a platform without a focused-field reader: every read answers empty, later.
class EmptyFocusedFieldSource final : public FocusedFieldSource {
 public:
  DictationDestination destinationForHost(const std::optional<QString>&) const override { return DictationDestination{}; }
  void readFocusedField(std::optional<qint64>, std::optional<QString>,
                        std::function<void(FocusedFieldSnapshot)> done) override {
    QTimer::singleShot(0, [done = std::move(done)] { done(FocusedFieldSnapshot{}); });
  }
  void gatherWindowContext(std::optional<qint64>, DictationDestination,
                           std::function<void(DictationContext)> done) override {
    QTimer::singleShot(0, [done = std::move(done)] { done(DictationContext{}); });
  }
};

QMap<QString, QString> environmentMap() {
  QMap<QString, QString> map;
  const auto environment = QProcessEnvironment::systemEnvironment();
  for (const auto& key : environment.keys()) map.insert(key, environment.value(key));
  return map;
}

BundleIdentifierPolicy runningPolicy() { return RuntimeIdentity::policy(platform::mainBundleIdentifier(), {}); }

// A step of a subsystem this build does not have yet: it runs, and does nothing.
void notBuiltYet() {}

}  // namespace

// Links act on the controller; their refusal is an error notice of the dictation state.
class PellumarApplication::LinkControls final : public DictationLinkControls {
 public:
  explicit LinkControls(PellumarApplication& application) : application_(application) {}
  bool isCaptureRunning() const override { return application_.controller_->isCaptureRunning(); }
  void beginRecording(bool startedByHold) override { application_.controller_->beginRecording(startedByHold); }
  void finishRecording() override { application_.controller_->finishRecording(); }
  void toggleRecording() override { application_.controller_->toggleRecording(); }
  void cancelRecording(bool quietly) override { application_.controller_->cancelRecording(quietly); }
  void toggleEditSelection() override { application_.controller_->toggleEditSelection(); }
  void showNotice(const QString& title) override { application_.showError(title); }

 private:
  PellumarApplication& application_;
};


PellumarApplication::Platform PellumarApplication::forThisDesktop() {
  auto& settings = platform::ProcessSettings::shared();
  Platform platform;
  platform.standardStore = settings.standardStore();
  platform.identityDefaults = RuntimeIdentity::userDefaults(settings);
  for (const auto& store : {platform.standardStore, platform.identityDefaults}) {
    if (const auto* file = dynamic_cast<const platform::JsonFileSettingsStore*>(store.get()))
      platform.settingsFiles << file->filePath();
  }
  platform.languageRecognizer = platform::systemLanguageRecognizer();
  platform.recorder = makeProcessRecorder();
  platform.hotKeys = platform::makeGlobalHotKeys();
  platform.openVault = [] {
    std::shared_ptr<platform::Keychain> keychain = platform::createSecretServiceKeychain();
    return storage::DictationVault::live(platform::XdgFileLocations(), runningPolicy(), keychain);
  };
  auto& engines = platform.engines;
  engines.defaults = platform.identityDefaults;
  engines.modelsDirectory = []() -> std::optional<QString> {
    auto folder = VerifiedModelCatalog::modelsDirectory(platform::XdgFileLocations());
    return folder ? std::optional<QString>(*folder) : std::nullopt;
  };
  // The files this run may load, read once: a test catalogue the environment names is honoured
  // only by a test build.
  QString refusal;
  auto catalogue = std::make_shared<const LaunchModelCatalogue::Catalogue>(
      LaunchModelCatalogue::forLaunch(environmentMap(), &refusal));
  if (!refusal.isEmpty()) qCWarning(applicationLog, "%s", qUtf8Printable(refusal));
  engines.discoverWhisper = [defaults = platform.identityDefaults, catalogue] {
    return PellumarConfiguration::discover(std::nullopt, environmentMap(), QDir::homePath(), *defaults,
                                           platform::XdgFileLocations(), catalogue->models);
  };
  engines.makeWhisper = [catalogue](const PellumarConfiguration& configuration) {
    WhisperTranscriber::Dependencies dependencies;
    dependencies.catalogue = [catalogue](const QString& filename) { return catalogue->modelWithFilename(filename); };
    return std::make_shared<WhisperSpeechEngine>(configuration, std::move(dependencies));
  };
  platform.models.catalogue = ModelManagerViewModel::Catalogue::forLaunch(*catalogue);
  if (catalogue->testHub) {
    // A test build's own loopback model server: its downloads go there and trust only it.
    ModelDownloadTransport transport;
    transport.hub = {catalogue->testHub->host, catalogue->testHub->port};
    transport.trustedAuthorities = QSslCertificate::fromData(catalogue->testHub->certificatePEM, QSsl::Pem);
    platform.models.downloader = VerifiedModelDownloader(transport);
  }
  platform.models.locations = std::make_shared<platform::XdgFileLocations>();
  if (auto activity = DictationActivity::create(platform::XdgFileLocations(), runningPolicy(),
                                                std::make_shared<platform::FlockActivityMarkers>())) {
    platform.activity = std::move(*activity);
  } else {
    qCWarning(applicationLog, "No dictation marker for other programs: %s", qUtf8Printable(activity.error().message));
  }
  platform.sounds = DictationSoundPlayer::forThisDesktop(platform.identityDefaults);
  // Without an accessibility bus the reader answers every read empty.
  platform.fieldReader = platform::createAtspiFocusedFieldReader();
  platform.fields = std::make_unique<FocusedFieldContext>(*platform.fieldReader, QDir::homePath());
  platform.eventTaps = platform::makeEventTapService();
  platform.eventMonitors = platform::makeEventMonitors();
  platform.settings = desktopSettingsServices(platform.eventTaps);
  platform.textTarget = std::make_unique<DesktopTextTarget>(DesktopTextTarget::forThisDesktop());
  platform.audioPlayback = platform::createPulseAudioPlayback();
  platform.fileManager = platform::createFreedesktopFileManager();
  engines.hardware = []() -> std::optional<HardwareProfile> {
    return HardwareProfile::current(platform::LinuxHardwareInformation(), platform::XdgFileLocations());
  };
  engines.assembleRegistry = &SpeechEngineHost::installedEngines;
  engines.idleTimer = std::make_shared<MainLoopOneShotTimer>();
  engines.wallClockSeconds = [] { return QDateTime::currentMSecsSinceEpoch() / 1000.0; };
  platform.notifications = platform::makeFreedesktopNotifications();
  platform.fileManagerExecutable = QCoreApplication::applicationFilePath();
  platform.chooseSaveLocation = [](QWindow* over, const SaveLocationRequest& request,
                                   std::function<void(std::optional<QString>)> answer) {
    fileDialogSaveLocation([over] { return over; })(request, std::move(answer));
  };
  platform.commandLineToolPathCheck = [](const QString& folder) { return CommandLineToolInstaller::shellPathIncludes(folder); };
  // A desktop application on Linux is updated by the package manager that installed it.
  platform.makeUpdater = platform::makeUnavailableApplicationUpdater;
  return platform;
}

PellumarApplication::PellumarApplication(Platform platform, QObject* parent)
    : QObject(parent),
      standardStore_(std::move(platform.standardStore)),
      identityDefaults_(std::move(platform.identityDefaults)) {
  sounds_ = std::move(platform.sounds);
  audioPlayback_ = std::move(platform.audioPlayback);
  fileManager_ = std::move(platform.fileManager);
  // Save panels go over the settings window, once there is one.
  chooseSaveLocation_ = [self = QPointer<PellumarApplication>(this), choose = std::move(platform.chooseSaveLocation)](
                            const SaveLocationRequest& request, std::function<void(std::optional<QString>)> answer) {
    choose(self && self->settingsWindow_ ? self->settingsWindow_->window() : nullptr, request, std::move(answer));
  };
  SettingsMigrations::runAtStart(*identityDefaults_, *standardStore_);
  state_ = std::make_unique<AppState>(*standardStore_, *identityDefaults_, std::move(platform.activity), sounds_.get());
  state_->setLanguageProfile(LanguagePreferences::load(*identityDefaults_));
  recorder_ = std::move(platform.recorder);
  SharedHistoryAccess::BlockingOpener openVault = std::move(platform.openVault);
  if (openVault) {
    // The store keeps its request to compact after an erase in the identity's settings.
    openVault = [open = std::move(openVault), defaults = identityDefaults_] {
      auto opened = open();
      if (opened) (*opened)->useSettings(defaults);
      return opened;
    };
  }
  history_ = std::make_unique<SharedHistoryAccess>(
      SharedHistoryAccess::offTheMainThread(std::move(openVault)),
      [defaults = identityDefaults_] {
        SharedHistoryAccess::Settings settings;
        settings.isHistoryEnabled = [defaults] { return storage::HistoryPreferences(*defaults).isHistoryEnabled(); };
        settings.now = [] { return QDateTime::currentDateTimeUtc(); };
        return settings;
      }());

  QPointer<PellumarApplication> self(this);
  SpeechEngineHost::Callbacks engineCallbacks;
  engineCallbacks.isBusy = [self] { return self && self->state_->isBusy(); };
  engineCallbacks.isRecording = [self] { return self && self->recorder_->isCaptureRunning(); };
  engineCallbacks.historyBookkeeping = [self] {
    return self ? self->historyBookkeeping() : std::optional<QFuture<void>>();
  };
  engineCallbacks.showError = [self](const QString& message, bool noSpeech) {
    if (self) self->controller_->showError(message, noSpeech);
  };
  engineCallbacks.refreshEngineViews = [self] {
    if (self && self->modelManager_) self->modelManager_->refreshEngineSelection();
  };
  // No local text model runs on this computer: the formatting has nothing to prewarm.
  engineCallbacks.prewarmFormatting = [] {};
  // The idle unload lets go of the word-check model with the engines.
  engineCallbacks.releaseTextModels = [self] {
    return self && self->wordCheck_ ? self->wordCheck_->release() : QtFuture::makeReadyFuture();
  };
  auto hardware = platform.engines.hardware;
  engineHost_ = std::make_unique<SpeechEngineHost>(std::move(platform.engines), std::move(engineCallbacks));
  auto& models = platform.models;
  if (!models.defaults) models.defaults = identityDefaults_;
  makeWordCheck(models);
  if (!models.languages) models.languages = std::make_shared<platform::SystemPreferredLanguages>();
  if (auto profile = hardware()) models.hardware = *profile;
  ModelManagerViewModel::Callbacks modelCallbacks;
  modelCallbacks.applySelection = [self](const VerifiedModel& model, const LanguageProfile& profile) -> Status<QString> {
    if (!self || !self->settingsWiring_)
      return unexpected(PellumarConfiguration::ConfigurationError::modelMissing().description());
    return self->settingsWiring_->applyConfiguration(model, profile);
  };
  modelCallbacks.selectionInvalidated = [self] {
    if (self) self->reconfigureEngines();
  };
  modelCallbacks.engineRegistryProvider = [self] { return self ? self->engineHost_->registry() : std::nullopt; };
  modelManager_ = std::make_unique<ModelManagerViewModel>(std::move(models), std::move(modelCallbacks));
  engines_ = std::make_unique<EngineHostForDictation>(*engineHost_);
  onboarding_ = std::make_unique<OnboardingViewModel>(OnboardingPreferences::shouldPresent(*identityDefaults_, *standardStore_));
  OnboardingDictationBridge::Services bridge{*onboarding_, *engines_, *identityDefaults_};
  bridge.isOwnApplicationFrontmost = [self] {
    if (!self || !self->pipeline_) return false;
    const auto front = self->pipeline_->target().frontmostApplication();
    return front && front->processIdentifier == QCoreApplication::applicationPid();
  };
  onboardingBridge_ = std::make_unique<OnboardingDictationBridge>(std::move(bridge));
  longDictation_ = std::make_unique<LongDictationHost>(identityDefaults_, *engineHost_);
  fieldReader_ = std::move(platform.fieldReader);
  fields_ = platform.fields ? std::move(platform.fields) : std::make_unique<EmptyFocusedFieldSource>();

  TodayUsageCount::Services usage{*history_};
  usage.now = [] { return QDateTime::currentDateTime(); };
  usage.show = [self](const std::optional<QString>& summary) {
    if (self && self->statusItem_) self->statusItem_->setTodayUsage(summary);
  };
  todayUsage_ = std::make_unique<TodayUsageCount>(std::move(usage), std::make_unique<MainLoopOneShotTimer>());
  auto dictationDataChanged = [self] {
    if (!self) return;
    self->todayUsage_->dictationsChanged();
    if (self->settingsWindow_) self->settingsWindow_->dictationDataChanged();
    self->trayPanelDictationDataChanged();
    if (self->historyViewModel_) self->historyViewModel_->refresh();
  };

  DictationControllerHooks hooks;
  hooks.dictationDataChanged = dictationDataChanged;
  hooks.preferredVocabulary = [defaults = identityDefaults_](storage::DictationVault& vault, CorrectionLanguageScope scope) {
    return TranscriptCorrections::preferredVocabulary(*defaults, vault, scope);
  };
  // A dictation starts in the category of the application its text goes to.
  hooks.categorize = &storage::ApplicationCategoryClassifier::category;
  hooks.refreshStartStopTitle = [self] {
    if (self) self->refreshStartStopTitle();
  };
  // Where the text goes is the application in front when the dictation starts.
  hooks.frontmostApplication = [self]() -> std::optional<DictationTargetApplication> {
    if (!self || !self->pipeline_) return std::nullopt;
    return self->pipeline_->target().frontmostApplication();
  };
  hooks.holdGestureIsIdle = [self] {
    auto* handler = self && self->holdTriggers_ ? self->holdTriggers_->handler() : nullptr;
    return !handler || !handler->holdGesture().isEngaged();
  };
  hooks.resetHoldGesture = [self] {
    if (auto* handler = self && self->holdTriggers_ ? self->holdTriggers_->handler() : nullptr) handler->resetHoldGesture();
  };
  hooks.scheduleRecoveryExpiry = [self] {
    if (self && self->pipeline_) self->pipeline_->recoveryExpiry().scheduleRecoveryExpiry();
  };
  hooks.editSelectionShortcutName = [self] {
    return self ? self->shortcuts_->configuration(ShortcutKind::editSelection).displayName() : QString();
  };
  // Editing a selection by voice works on what is selected in the field in front.
  hooks.captureSelection = [self](std::function<void(QString)> done) {
    if (!self || !self->pipeline_ || !self->fieldReader_) return done(QString());
    self->pipeline_->target().captureSelection(*self->fieldReader_, std::move(done));
  };
  // A long recording is decoded window by window while the user still speaks.
  hooks.longDictationEngine = [self](const ActiveDictationBehavior& behavior) -> std::optional<LongDictationSpec> {
    if (!self) return std::nullopt;
    return self->longDictation_->longDictationEngine(
        {behavior.languageProfile, behavior.selectedText, behavior.forcesVoiceEdit, behavior.context});
  };
  hooks.beginLongDictation = [self](LongDictationSpec spec, const ActiveDictationBehavior&) {
    if (!self) return;
    auto* recorder = self->recorder_.get();
    LongDictationHost::PauseFeed feed;
    feed.newPauseBoundaries = [recorder] { return recorder->newPauseBoundaries(); };
    feed.samples = [recorder](SampleRange range) { return recorder->samples(range); };
    self->longDictation_->beginLongDictation(std::move(spec), std::move(feed));
  };
  hooks.endLongDictation = [self] {
    if (self) self->longDictation_->endLongDictation();
  };
  // The words heard so far, and with commit on pause the phrases typed at each pause.
  hooks.beginLivePreviewSession = [self] {
    if (self && self->pipeline_) self->pipeline_->livePreview().beginLivePreviewSession();
  };
  hooks.resetLivePreviewSession = [self] {
    if (self && self->pipeline_) self->pipeline_->livePreview().resetLivePreviewSession();
  };
  hooks.openMicrophoneSettings = [self] {
    if (!self) return;
    if (const auto notice = openMicrophoneSettings(desktopMicrophoneSettingsOpener())) self->showError(*notice);
  };
  hooks.liveInsertedStableTranscript = [self] {
    return self && self->pipeline_ ? self->pipeline_->livePreview().insertedStableTranscript() : QString();
  };
  hooks.beginOnboardingTest = [self] { return self ? self->onboardingBridge_->beginDictation() : OnboardingTestStart::ordinary(); };
  hooks.awaitedOnboardingTest = [self] { return self ? self->onboarding_->session().id : std::nullopt; };
  hooks.reportOnboardingTestError = [self](const QString& message) {
    if (self) self->onboarding_->reportTestError(message);
  };
  hooks.showHUDNotice = [self](HUDNotice notice, double seconds) {
    if (self) self->showHUDNotice(std::move(notice), seconds);
  };
  // A dictation waits for the history's reset and for the settings' microphone check to end.
  hooks.isResettingVault = [self] { return self && self->historyViewModel_ && self->historyViewModel_->isResettingVault(); };
  hooks.isCheckingMicrophone = [self] { return self && self->settings_ && self->settings_->isCheckingMicrophone(); };
  // The dictation shortcut pressed while a dictation waits in review sends it on.
  hooks.confirmReview = [self] {
    if (self && self->pipeline_) self->pipeline_->review().confirmReview();
  };
  hooks.refreshMicrophones = [self] {
    if (self && self->settings_) self->settings_->refreshMicrophones();
  };
  controller_ = std::make_unique<DictationController>(
      DictationController::Services{*state_, *recorder_, *engines_, *history_, *fields_, clock_, *identityDefaults_},
      std::move(hooks));
  if (platform.textTarget) {
    DictationPipeline::Services pipelineServices{.state = *state_,
                                                 .controller = *controller_,
                                                 .recorder = *recorder_,
                                                 .engines = *engines_,
                                                 .history = *history_,
                                                 .clock = clock_,
                                                 .defaults = *identityDefaults_,
                                                 .longDictation = *longDictation_,
                                                 .recognizer = platform.languageRecognizer,
                                                 .onboarding = onboarding_.get(),
                                                 .wordCheck = wordCheck_.get()};
    pipelineServices.dictationDataChanged = dictationDataChanged;
    pipelineServices.refreshStartStopTitle = [self] {
      if (self) self->refreshStartStopTitle();
    };
    pipelineServices.releaseOverlayFocus = [self] {
      return self && self->overlay() && self->overlay()->controller().releaseKeyboardFocus();
    };
    pipelineServices.setLastQuietDevice = [self](const QString& deviceName) {
      // The settings' Dictation page warns about it until the next recording.
      if (self && self->settings_) self->settings_->setLastQuietDevice(deviceName);
    };
    pipelineServices.isResettingHistory = [self] {
      return self && self->historyViewModel_ && self->historyViewModel_->isResettingVault();
    };
    pipelineServices.refreshBenchmarks = [self] {
      if (self && self->modelManager_) self->modelManager_->refreshBenchmarks();
    };
    pipelineServices.overlayKind = [self]() -> std::optional<OverlayKind> {
      auto* overlay = self && self->overlayWiring_ ? self->overlayWiring_->overlay() : nullptr;
      return overlay ? std::optional(overlay->kind()) : std::nullopt;
    };
    pipeline_ = std::make_unique<DictationPipeline>(std::move(pipelineServices), std::move(platform.textTarget));
  }

  LanguageSwitcher::Services languageServices{.state = *state_, .defaults = *identityDefaults_};
  languageServices.isCaptureRunning = [self] { return self && self->recorder_->isCaptureRunning(); };
  languageServices.isReady = [self](const LanguageProfile& profile) { return self && self->writesWithoutWhisper(profile); };
  languageServices.applyLanguageProfile = [self](const LanguageProfile& profile) -> std::optional<QString> {
    if (!self) return QStringLiteral("Pellumar is no longer running.");
    const auto applied = self->applyLanguageProfile(profile);
    return applied ? std::nullopt : std::optional<QString>(applied.error());
  };
  languageServices.showError = [self](const QString& message) {
    if (self) self->showError(message);
  };
  languageServices.showHUDNotice = [self](HUDNotice notice, double seconds) {
    if (self) self->showHUDNotice(std::move(notice), seconds);
  };
  // The settings' status names the language a switch made current.
  languageServices.refreshSystemStatus = [self] {
    if (self && self->settings_) self->settings_->refreshSystemStatus();
  };
  languages_ = std::make_unique<LanguageSwitcher>(std::move(languageServices));

  hotKeys_ = std::move(platform.hotKeys);
  ShortcutWiring::Actions actions;
  actions.toggleRecording = [self] {
    if (self) self->controller_->toggleRecording();
  };
  actions.pasteLast = [self] {
    if (self) self->pasteLastTranscript();
  };
  actions.toggleEditSelection = [self] {
    if (self) self->controller_->toggleEditSelection();
  };
  actions.selectNextLanguage = [self] {
    if (self) self->languages_->selectNextLanguage();
  };
  actions.showError = [self](const QString& message) {
    if (self) self->showError(message);
  };
  actions.setShortcutError = [self](const QString& message) {
    qCWarning(applicationLog, "Shortcut error: %s", qUtf8Printable(message));
    if (self && self->settings_) self->settings_->showShortcutError(message);
    if (self && self->shortcutSettings_) self->shortcutSettings_->model().setShortcutError(message);
  };
  actions.isCapturingAnyShortcut = [self] {
    return self && self->shortcutSettings_ && self->shortcutSettings_->model().isCapturingAnyShortcut();
  };
  actions.setShowsLanguageBadge = [self](bool shows) {
    if (self) self->state_->setShowsLanguageBadge(shows);
  };
  actions.dictationShortcutChanged = [self] {
    if (self) self->refreshStartStopTitle();
  };
  shortcuts_ = std::make_unique<ShortcutWiring>(hotKeys_, *standardStore_, *identityDefaults_, std::move(actions));

  if (platform.eventTaps) {
    ReviewAndCancelKeys::Actions keys;
    keys.cancelDictation = [self] {
      if (self) self->controller_->cancelRecording(false);
    };
    keys.confirmReview = [self] {
      if (self && self->pipeline_) self->pipeline_->review().confirmReview();
    };
    keys.discardReview = [self] {
      if (self && self->pipeline_) self->pipeline_->review().discardReview();
    };
    reviewAndCancelKeys_ = std::make_unique<ReviewAndCancelKeys>(platform.eventTaps, hotKeys_, std::move(keys));
    // Keys typed into this application's own windows are never taken from them.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
      reviewAndCancelKeys_->setOwnWindowFocused(gui->applicationState() == Qt::ApplicationActive);
      connect(gui, &QGuiApplication::applicationStateChanged, this, [self](Qt::ApplicationState state) {
        if (!self || !self->reviewAndCancelKeys_) return;
        self->reviewAndCancelKeys_->setOwnWindowFocused(state == Qt::ApplicationActive);
      });
    }
  }
  captureTaps_ = platform.eventTaps;
  eventMonitors_ = platform.eventMonitors;
  if (platform.eventTaps && platform.eventMonitors) {
    HoldTriggers::Services holds{*state_, *controller_, *standardStore_, std::move(platform.eventTaps),
                                 std::move(platform.eventMonitors)};
    holds.dictationModifiers = [self] {
      return self ? self->shortcuts_->configuration(ShortcutKind::dictation).modifiers : HotKeyModifiers{};
    };
    holds.setHUDRevealIn = [self](std::optional<double> seconds) {
      if (!self || !self->overlayWiring_) return;
      self->overlayWiring_->setHUDRevealNotBefore(
          seconds ? std::optional<QDateTime>(self->clock_.now().addMSecs(qRound64(*seconds * 1000))) : std::nullopt);
    };
    holds.revealHUDNow = [self] {
      if (self && self->overlayWiring_) self->overlayWiring_->revealHUDNow();
    };
    holds.lockedHint = [self](HoldSource source) {
      return self ? lockedHint(source, *self->standardStore_, QLocale().uiLanguages().value(0)) : std::optional<QString>();
    };
    holds.closeNotchPeek = [self] {
      if (self && self->overlayWiring_) self->overlayWiring_->closeNotchPeek();
    };
    holdTriggers_ = std::make_unique<HoldTriggers>(std::move(holds));
  }

  StatusItem::Actions menu;
  menu.openSettings = [self] {
    if (self && self->settingsWindow_) self->settingsWindow_->show(false);
  };
  menu.toggleRecording = [self] {
    if (self) self->controller_->toggleRecording();
  };
  menu.copyLastTranscript = [self] {
    if (self) self->copyLastTranscript();
  };
  menu.pasteLastTranscript = [self] {
    if (self) self->pasteLastTranscript();
  };
  menu.toggleEditSelection = [self] {
    if (self) self->controller_->toggleEditSelection();
  };
  menu.chooseRecordingsToTranscribe = [self] {
    if (self) self->chooseRecordingsToTranscribe();
  };
  menu.toggleShowsAtAllTimes = [self] {
    if (self) self->toggleShowsAtAllTimes();
  };
  menu.togglePanel = [self](const QRect& trayIcon, const QPoint& pointer) {
    if (self) self->toggleTrayPanel(trayIcon, pointer);
  };
  menu.menuWillShow = [self] {
    if (self) self->closeTrayPanel();
  };
  menu.toggleStatusMessage = [self] {
    if (!self) return;
    self->state_->toggleStatusMessage(*self->identityDefaults_);
    self->statusItem_->setShowsStatusMessage(self->state_->showsStatusMessage());
  };
  menu.selectQuickLanguage = [self](int index) {
    if (self) self->languages_->selectQuickLanguage(index);
  };
  menu.quit = [self] {
    if (self) self->quit();
  };
  menu.menuWillOpen = [self] {
    if (!self) return;
    self->todayUsage_->menuWillOpen();
    self->statusItem_->setAutoPasteUnavailableReason(self->autoPasteUnavailableReason());
    self->refreshLanguageItems();
  };
  displayAccessibility_ = platform::makeDesktopDisplayAccessibility();
  design::DesignSystem::prepare(displayAccessibility_.get());
  // The overlay follows the desktop's motion setting unless it has one of its own, so a change of
  // the desktop's is an overlay setting change too.
  connect(displayAccessibility_.get(), &platform::DisplayAccessibility::reduceMotionChanged, &overlayNotifications_,
          &OverlayNotifications::postDidChange);
  statusItem_ = std::make_unique<StatusItem>(std::move(menu));

  linkControls_ = std::make_unique<LinkControls>(*this);
  links_ = std::make_unique<DictationLinkHandler>(*linkControls_, *standardStore_);
  termination_ = std::make_unique<ApplicationTermination>(clock_);
  liveSettings_ = std::make_unique<LiveSettings>(platform.settingsFiles, liveSettingsReactions());
  notifications_ = std::move(platform.notifications);
  fileManagerExecutable_ = std::move(platform.fileManagerExecutable);
  commandLineTool_ = std::move(platform.commandLineTool);
  commandLineToolPathCheck_ = [check = std::move(platform.commandLineToolPathCheck)](const QString& folder) {
    return check(folder);
  };
  makeUpdater_ = [make = std::move(platform.makeUpdater)](platform::ApplicationUpdaterDelegate& delegate,
                                                          platform::ApplicationUpdaterUserDriver& driver) {
    return make(delegate, driver);
  };
  makeSettingsWindowWiring();
  // The settings model is built with the settings window, once the shortcuts are installed.
  settingsServices_ = std::move(platform.settings);

  connect(state_.get(), &AppState::phaseChanged, this, [self](const DictationPhase&, const DictationPhase& to) {
    if (!self) return;
    if (self->reviewAndCancelKeys_) self->reviewAndCancelKeys_->phaseChanged(to);
    self->refreshStartStopTitle();
    self->statusItem_->setDictating(to.kind == DictationPhase::Kind::listening || self->state_->isBusy());
    // A recording being transcribed gives way while the user dictates.
    self->dictatingForFiles_->store(to.kind == DictationPhase::Kind::listening || self->state_->isBusy());
    if (to.kind == DictationPhase::Kind::idle && self->state_->pendingLanguageProfile()) {
      QTimer::singleShot(0, self, [self] {
        if (self) self->languages_->applyDeferredLanguage();
      });
    }
  });
}

PellumarApplication::~PellumarApplication() {
  // The window's pages hold the settings model, which is built last and so would go first.
  settingsWindow_.reset();
}

void PellumarApplication::runLaunchStep(const QString& name, const std::function<void()>& step) {
  qCDebug(applicationLog, "Launch step: %s", qUtf8Printable(name));
  step();
}

void PellumarApplication::launch() {
  // Each step by its name, in order: the log says which ran. A step whose subsystem is not built
  // yet keeps its place and does nothing.
  const auto named = [](const char* name, std::function<void()> step) {
    return std::pair<QString, std::function<void()>>(QString::fromLatin1(name), std::move(step));
  };
  const std::vector<std::pair<QString, std::function<void()>>> steps{
      named("appearance", notBuiltYet),             // the dark appearance comes with the overlay
      named("accessibility timeout", notBuiltYet),  // AT-SPI requests carry their own timeouts
      named("accessory activation", notBuiltYet),   // a tray application has no dock icon to hide
      named("retired settings and models",
            [this] {
              // Settings that removed features left behind go at every launch, whether or not the
              // history opens; once gone, nothing is done.
              RemovedFeaturePreferences::removeAgenticMode(*identityDefaults_);
              RemovedFeaturePreferences::removeCommandAndWriteModes(*identityDefaults_);
              const auto models = VerifiedModelCatalog::modelsDirectory(platform::XdgFileLocations());
              if (!models) {
                qCWarning(applicationLog, "No models folder for the launch clean-up: %s", qUtf8Printable(models.error().message));
              }
              if (VornPolishPreferences::retireV3(models ? std::optional<QString>(*models) : std::nullopt, *identityDefaults_)) {
                qCInfo(applicationLog, "Removed the retired %s model folder", qUtf8Printable(VornPolishPreferences::removedV3DirectoryName));
              }
            }),
      named("engines", [this] { engineHost_->configureEngines(); }),
      named("keyboard layout",
            [this] {
              if (pipeline_) pipeline_->target().observeKeyboardLayout();
            }),
      named("system speech languages", notBuiltYet),  // no system speech engine on this computer
      named("menus", [this] { configureMenuBar(); }),
      named("overlay", [this] { configureOverlay(); }),
      named("sound cues",
            [this] {
              if (sounds_) sounds_->preloadCurrentSet();
            }),
      named("history storage",
            [this] {
              // Learning and the continuation of a sentence read the common words; the word list is
              // read on a worker thread now rather than on the main thread at the first dictation.
              CommonWords::prepare();
              // After the launch handler has returned, as the other main-thread tasks.
              QPointer<PellumarApplication> self(this);
              QTimer::singleShot(0, this, [self] {
                if (self) self->configureHistoryStorage();
              });
            }),
      named("shortcuts",
            [this] {
              shortcuts_->configureHotKey();
              settingsShortcutsInstalled();
            }),
      named("hold to dictate",
            [this] {
              if (holdTriggers_) holdTriggers_->configureHoldToDictate();
            }),
      named("mouse trigger",
            [this] {
              if (holdTriggers_) holdTriggers_->configureMouseTrigger();
            }),
      named("accessibility check", notBuiltYet),  // AT-SPI needs no trust to be granted
      named("anticipatory warm-up", notBuiltYet),
      named("link handler", notBuiltYet),  // it exists from construction and holds links until the end
      named("pasted-spelling watcher", notBuiltYet),
      // The window itself is built the first time it is shown.
      named("settings window", [this] { configureSettingsWindow(); }),
      named("file transcription entry points", [this] { installFileManagerActions(); }),
      named("updates",
            [this] {
              if (updater_) updater_->start();
            }),
      // A user who has not finished the first run meets it at once, in the settings window;
      // once it is finished the application starts in the tray and the window opens from there.
      named("onboarding and first settings window",
            [this] {
              if (settingsWindow_ && onboarding_->isPresented()) settingsWindow_->show(false);
            }),
      named("device and insights notifications", notBuiltYet),
      // Until a settings window exists, edits to the settings files are how the user changes them.
      named("settings changes", [this] { liveSettings_->start(); }),
  };
  // Markers of runs that were killed before their quit could remove them.
  if (auto* activity = state_->activity()) {
    if (const int removed = activity->removeMarkersOfEndedProcesses(); removed > 0)
      qCInfo(applicationLog, "Removed %d dictation marker(s) of ended runs", removed);
  }
  for (const auto& [name, step] : steps) runLaunchStep(name, step);
  launchSetupComplete_ = true;
  // Files and links that arrived before now are handed over in arrival order.
  const QList<QUrl> files = std::exchange(pendingOpenedRecordings_, {});
  transcribeRecordings(files);
  links_->handlePendingOpenedItems();
  qCInfo(applicationLog, "Launch complete");
}

void PellumarApplication::openLink(const QString& link) { links_->handleOpenedLink(link); }

void PellumarApplication::eraseAllHistory(std::function<void(std::optional<QString>)> answer) {
  if (isDictationUnderWay()) return answer(eraseWhileDictatingMessage);
  QPointer<PellumarApplication> self(this);
  history_->onStore(
      [](const DictationHistoryAccess::OpenedStore& opened) -> std::optional<QString> {
        if (!opened) return storage::describe(opened.error());
        if (auto erased = (*opened)->deleteAll(); !erased) return storage::describe(erased.error());
        return std::nullopt;
      },
      [self, answer = std::move(answer)](std::optional<QString> failure) {
        if (self) {
          self->todayUsage_->dictationsChanged();
          if (self->settingsWindow_) self->settingsWindow_->dictationDataChanged();
          self->trayPanelDictationDataChanged();
          if (!failure) self->settingsNotifications_.postDidEraseEverything();
        }
        answer(failure);
      });
}

void PellumarApplication::retryHistoryRecord(const storage::DictationRecord& record,
                                             std::function<void(Status<HistoryRetryError>)> answer) {
  // Without a desktop to insert into, nothing decodes either.
  if (!pipeline_) return answer(unexpected(HistoryRetryError::noSpeechEngine()));
  pipeline_->retry().retryHistoryRecord(record, std::move(answer));
}

void PellumarApplication::transcribeRecordings(const QList<QUrl>& files) {
  if (files.isEmpty()) return;
  // Files that arrive before the launch is complete wait for the queue the launch builds.
  if (!launchSetupComplete_ || !fileTranscriptions_) {
    pendingOpenedRecordings_ << files;
    return;
  }
  qCInfo(applicationLog, "Queued %lld file(s) for the file transcription", static_cast<long long>(files.size()));
  fileTranscriptions_->enqueue(files);
}

void PellumarApplication::chooseRecordingsToTranscribe() {
  // The open panel is a widget: a run without a widget application has none to show.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  auto* panel = new QFileDialog(nullptr, tr("Transcribe Recordings"));
  panel->setAttribute(Qt::WA_DeleteOnClose);
  panel->setFileMode(QFileDialog::ExistingFiles);
  panel->setAcceptMode(QFileDialog::AcceptOpen);
  panel->setNameFilters(RecordingPanelFilters::nameFilters());
  panel->setDirectory(QDir::homePath());
  QPointer<PellumarApplication> self(this);
  QPointer<QFileDialog> shown(panel);
  const FilePanelPresenter presenter(
      [self]() -> QWindow* { return self && self->settingsWindow_ ? self->settingsWindow_->window() : nullptr; });
  presenter.present(*panel, [self, shown](int result) {
    if (!self || !shown || result != QDialog::Accepted) return;
    self->transcribeRecordings(shown->selectedUrls());
  });
}

void PellumarApplication::toggleShowsAtAllTimes() {
  const bool showsAtAllTimes = !state_->showsPellumarAtAllTimes();
  VornBarPreferences::setShowsAtAllTimes(showsAtAllTimes, *identityDefaults_);
  state_->setShowsPellumarAtAllTimes(showsAtAllTimes);
  statusItem_->setShowsAtAllTimes(state_->showsPellumarAtAllTimes());
}

void PellumarApplication::configureMenuBar() {
  statusItem_->setShowsAtAllTimes(state_->showsPellumarAtAllTimes());
  statusItem_->setShowsStatusMessage(state_->showsStatusMessage());
  statusItem_->setAutoPasteUnavailableReason(autoPasteUnavailableReason());
  refreshStartStopTitle();
  refreshLanguageItems();
  statusItem_->show();
}

void PellumarApplication::refreshStartStopTitle() {
  statusItem_->setStartStopTitle(StatusItem::startStopTitle(
      recorder_->isCaptureRunning(), shortcuts_->configuration(ShortcutKind::dictation).displayName()));
}

void PellumarApplication::refreshLanguageItems() {
  const auto quick = languages_->quickLanguageProfiles();
  const auto& current = state_->languageProfile();
  QStringList names;
  int checked = -1;
  for (std::size_t index = 0; index < quick.size(); ++index) {
    names << quick[index].displayName(std::nullopt);
    if (quick[index].inputLanguageCode == current.inputLanguageCode && quick[index].outputMode == current.outputMode)
      checked = static_cast<int>(index);
  }
  statusItem_->setLanguages(tr("Language: %1").arg(current.displayName(std::nullopt)), names, checked);
}

void PellumarApplication::configureHistoryStorage() {
  // Recording that history has been on and that the user's choice is made (never writing the
  // switch back over an edit made meanwhile); it comes before the opening so that it happens also
  // when the store cannot open.
  storage::HistoryPreferences preferences(*identityDefaults_);
  preferences.recordAtLaunch();
  QPointer<PellumarApplication> self(this);
  // The retired settings went in the launch step before, whether or not the store opens; the
  // store's steps run on its queue with the settings read here.
  const auto settings =
      storage::HistoryLaunchMaintenance::storeSettings(preferences, storage::AudioHistoryPreferences(*identityDefaults_));
  using Failures = Expected<std::vector<storage::HistoryLaunchMaintenance::StepFailure>, storage::VaultError>;
  history_->onStore(
      [settings, now = QDateTime::currentDateTime()](DictationHistoryAccess::OpenedStore opened) -> Failures {
        if (!opened) return unexpected(opened.error());
        return storage::HistoryLaunchMaintenance::runStoreSteps(**opened, settings, now);
      },
      [self](Failures failures) {
        if (!self) return;
        if (!failures) {
          self->showError(storage::describe(failures.error()));
          return;
        }
        // Each step ran on its own and logged its failure; the user sees the first.
        if (!failures->empty()) self->showError(storage::describe(failures->front().error));
        // The compaction an erase asked for comes after the launch work, and only after all of it
        // went through; a failure keeps the request for the next launch.
        if (failures->empty()) {
          self->history_->onOpenStore(&storage::HistoryLaunchMaintenance::compactIfAsked);
        }
        if (self->pipeline_) self->pipeline_->recoveryExpiry().scheduleRecoveryExpiry();
        self->todayUsage_->dictationsChanged();
        qCInfo(applicationLog, "History maintenance done");
      });
}

void PellumarApplication::configureOverlay() {
  // The overlay is a window: a run without a GUI application (the command-line tests) has none.
  auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!gui) return;
  QPointer<PellumarApplication> self(this);
  RecordingOverlay::Services services{*state_, *identityDefaults_, clock_};
  services.frontmostProcess = [self]() -> std::optional<qint64> {
    if (!self || !self->pipeline_) return std::nullopt;
    return self->pipeline_->target().windows().frontmostProcess();
  };
  services.restoreTargetFocus = [self](std::optional<qint64> target) {
    if (self && self->pipeline_) self->pipeline_->target().focusDictationTarget(target, true, [](bool) {});
  };
  // No screen of this desktop reports a camera housing.
  services.cameraHousings = noScreenCameraHousing;
  OverlayWiring::Services wiring{*state_, *identityDefaults_, clock_, overlayNotifications_};
  wiring.makeOverlay = OverlayWiring::recordingOverlays(std::move(services),
                                                        [self] { return self ? self->makeOverlayView() : nullptr; });
  wiring.reduceMotion = [self] {
    return self &&
           OverlayPreferences::loadReduceMotion(*self->identityDefaults_, self->displayAccessibility_->reduceMotion());
  };
  wiring.livePreviewSwitched = [self](bool enabled) {
    if (self) self->controller_->livePreviewSwitched(enabled);
  };
  // The peek at the last dictation gets its zones only on a screen with a camera housing.
  wiring.peekDesktop = NotchPeekController::thisDesktop(noScreenCameraHousing);
  wiring.peekHeldShut = [self] {
    return !self || self->recorder_->isCaptureRunning() ||
           (self->shortcutSettings_ && self->shortcutSettings_->model().isCapturingAnyShortcut());
  };
  wiring.loadLastDictation = [self] {
    if (auto* last = self ? self->lastDictationActions() : nullptr) last->loadLastDictationFromHistory();
  };
  overlayWiring_ = std::make_unique<OverlayWiring>(std::move(wiring));
  overlayWiring_->configureVornBar();
  const auto screensChanged = [self] {
    if (self && self->overlayWiring_) self->overlayWiring_->screenConfigurationChanged();
  };
  connect(gui, &QGuiApplication::screenAdded, this, screensChanged);
  connect(gui, &QGuiApplication::screenRemoved, this, screensChanged);
  connect(gui, &QGuiApplication::primaryScreenChanged, this, screensChanged);
}

void PellumarApplication::showHUDNotice(HUDNotice notice, double seconds) {
  // Only the overlay shows a notice: a run without one has nowhere to put it.
  if (overlayWiring_) overlayWiring_->showHUDNotice(std::move(notice), seconds);
}

RecordingOverlay* PellumarApplication::overlay() {
  auto* presence = overlayWiring_ ? dynamic_cast<RecordingOverlayPresence*>(overlayWiring_->overlay()) : nullptr;
  return presence ? &presence->recordingOverlay() : nullptr;
}

std::optional<QFuture<void>> PellumarApplication::historyBookkeeping() const {
  return pipeline_ ? pipeline_->historyBookkeeping() : std::nullopt;
}

std::optional<QString> PellumarApplication::autoPasteUnavailableReason() {
  // Reading fields and typing over AT-SPI and XTest asks no permission on this desktop: what the
  // inserter can do is all there is to say.
  if (!pipeline_) return tr("Nothing is inserted on this platform.");
  return pipeline_->target().inserter().autoPasteUnavailableReason();
}

std::unique_ptr<LivePreviewOverlayView> PellumarApplication::makeOverlayView(QObject* parent) {
  QPointer<PellumarApplication> self(this);
  LivePreviewOverlayView::Actions actions;
  actions.confirmReview = [self] {
    if (self && self->pipeline_) self->pipeline_->review().confirmReview();
  };
  actions.discardReview = [self] {
    if (self && self->pipeline_) self->pipeline_->review().discardReview();
  };
  actions.copyLastDictation = [self] {
    auto* last = self ? self->lastDictationActions() : nullptr;
    return last && last->copyLastDictation();
  };
  actions.pasteLastDictation = [self] {
    auto* last = self ? self->lastDictationActions() : nullptr;
    const auto& dictation = self ? self->state_->lastDictation() : std::nullopt;
    if (!last || !dictation || dictation->text.isEmpty()) return;
    if (self->overlayWiring_) self->overlayWiring_->closeNotchPeek();
    last->insertAgain(dictation->text);
  };
  const bool desktopReducesMotion = displayAccessibility_ && displayAccessibility_->reduceMotion();
  const LivePreviewOverlayView::Inputs inputs{
      OverlayKind::livePreviewPill, OverlayPreferences::loadReduceMotion(*identityDefaults_, desktopReducesMotion),
      desktopReducesMotion};
  return std::make_unique<LivePreviewOverlayView>(*state_, *identityDefaults_, clock_, inputs, std::move(actions),
                                                  parent);
}

LastDictationActions* PellumarApplication::lastDictationActions() {
  if (!pipeline_) qCInfo(applicationLog, "Nothing is inserted on this platform");
  return pipeline_ ? &pipeline_->lastDictation() : nullptr;
}

void PellumarApplication::copyLastTranscript() {
  qCInfo(applicationLog, "Copy last transcript");
  if (auto* actions = lastDictationActions()) actions->copyLastTranscript();
}

void PellumarApplication::pasteLastTranscript() {
  qCInfo(applicationLog, "Paste last dictation");
  if (auto* actions = lastDictationActions()) actions->pasteLastTranscript();
}

void PellumarApplication::showError(const QString& message) {
  qCInfo(applicationLog, "Error shown: %s", qUtf8Printable(message));
  controller_->showError(message, false);
}

void PellumarApplication::reconfigureEngines() {
  if (!engineHost_->isConfiguring()) return engineHost_->configureEngines();
  QPointer<PellumarApplication> self(this);
  engineHost_->configuration().then(this, [self] {
    if (self) self->engineHost_->configureEngines();
  });
}

Status<QString> PellumarApplication::applyLanguageProfile(const LanguageProfile& profile) {
  LanguagePreferences::save(profile, *identityDefaults_);
  if (LanguagePreferences::load(*identityDefaults_) != profile)
    return unexpected(tr("%1 can't be chosen for dictation.").arg(profile.displayName(std::nullopt)));
  state_->setLanguageProfile(profile);
  refreshLanguageItems();
  // Engine choices are kept per language.
  modelManager_->refreshEngineSelection();
  return Done{};
}

bool PellumarApplication::writesWithoutWhisper(const LanguageProfile& profile) const {
  const auto& registry = engineHost_->registry();
  if (!registry) return false;
  const auto engine = registry->resolve(profile, std::optional<QString>());
  return engine && !EngineIdentifiers::isWhisperFamily(engine->descriptor().id);
}

void PellumarApplication::handlePrivacyChanged() {
  if (settingsWiring_) settingsWiring_->handlePrivacyChanged();
}

std::vector<LiveSettings::Reaction> PellumarApplication::liveSettingsReactions() {
  QPointer<PellumarApplication> self(this);
  auto historyEnabled = [self]() -> QVariant {
    return self ? storage::HistoryPreferences(*self->identityDefaults_).isHistoryEnabled() : QVariant();
  };
  auto languageProfile = [self]() -> QVariant {
    return self ? LanguagePreferences::load(*self->identityDefaults_).id() : QVariant();
  };
  LiveSettings::Reaction history;
  history.read = historyEnabled;
  history.apply = [self] {
    if (self) self->handlePrivacyChanged();
  };
  // A language chosen while a dictation runs waits for its end, as one chosen from the menu.
  LiveSettings::Reaction language;
  language.read = languageProfile;
  language.apply = [self] {
    if (!self) return;
    const LanguageProfile profile = LanguagePreferences::load(*self->identityDefaults_);
    if (self->state_->isBusy() || self->recorder_->isCaptureRunning()) {
      self->state_->setPendingLanguageProfile(profile);
      return;
    }
    self->state_->setLanguageProfile(profile);
    self->refreshLanguageItems();
    self->modelManager_->refreshEngineSelection();
  };
  return {std::move(history), std::move(language)};
}

std::vector<ApplicationTermination::NamedStep> PellumarApplication::terminationSteps() {
  QPointer<PellumarApplication> self(this);
  using Next = std::function<void()>;
  return {
      {QStringLiteral("live preview"),
       [self](Next next) {
         if (self && self->pipeline_) self->pipeline_->livePreview().invalidateTimer();
         next();
       }},
      {QStringLiteral("long dictation"),
       [self](Next next) {
         if (self) self->longDictation_->endLongDictation();
         next();
       }},
      {QStringLiteral("local text model"), [](Next next) { next(); }},
      {QStringLiteral("history bookkeeping"),
       [self](Next next) {
         std::optional<QFuture<void>> running = self ? self->historyBookkeeping() : std::nullopt;
         if (!running) {
           next();
           return;
         }
         running->then(self.data(), [next] { next(); });
       }},
      {QStringLiteral("unfinished dictation"),
       [self](Next next) {
         if (!self) {
           next();
           return;
         }
         auto unfinished = std::make_shared<UnfinishedDictationAtQuit>();
         unfinished->recordingHistoryID = self->controller_->takeActiveHistoryID();
         unfinished->transcribingHistoryID = self->pipeline_ ? self->pipeline_->transcribingHistoryID() : std::nullopt;
         storage::HistoryPreferences preferences(*self->identityDefaults_);
         unfinished->historyEnabled = preferences.isHistoryEnabled();
         unfinished->retainsFailedAudio = preferences.retainsFailedAudio();
         unfinished->nonPersistentHistoryIDs = self->pipeline_ ? self->pipeline_->nonPersistentHistoryIDs() : QSet<QUuid>();
         self->recorder_->stop(false, [self, unfinished, next](std::optional<DictationRecorder::RecordedAudio> recorded) {
           if (!self) return next();
           unfinished->recorded = std::move(recorded);
           const QDateTime now = QDateTime::currentDateTime();
           if (!self->history_->isOpen()) {
             closeUnfinishedDictationAtQuit(nullptr, *unfinished, now);
             return next();
           }
           // The records are closed on the store's queue, behind the work already asked for.
           self->history_->onStore(
               [unfinished, now](DictationHistoryAccess::OpenedStore vault) {
                 closeUnfinishedDictationAtQuit(vault ? *vault : nullptr, *unfinished, now);
                 return Done{};
               },
               [next](Done) { next(); });
         });
       }},
      {QStringLiteral("engines"),
       [self](Next next) {
         if (!self) {
           next();
           return;
         }
         self->engineHost_->shutDown().then(self.data(), [next] { next(); });
       }},
      {QStringLiteral("event monitors"), [](Next next) { next(); }},
  };
}

void PellumarApplication::quit() {
  if (!termination_->hasStarted()) {
    qCInfo(applicationLog, "Quitting");
    termination_->setSteps(terminationSteps());
  }
  QPointer<PellumarApplication> self(this);
  termination_->request([self] {
    qCInfo(applicationLog, "Clean-up done");
    if (auto* activity = self ? self->state_->activity() : nullptr) activity->removeOwnMarker();
    QCoreApplication::quit();
  });
}

}  // namespace pellumar::app
