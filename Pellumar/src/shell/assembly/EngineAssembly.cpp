// The speech engines, the models the user chooses between, and the engine's language.
#include "shell/PellumarApplication.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include "flow/engine/DownloadedEnginePreparation.h"

#include "pellumar/core/catalog/VornPolishPreferences.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/onboarding/OnboardingPreferences.h"
#include "pellumar/core/text/TranscriptFormattingPreferences.h"
#include "pellumar/core/text/tone/TranscriptTonePreferences.h"
#include "pellumar/platform/language/SystemPreferredLanguages.h"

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
  void matchApplications(QString, QStringList, std::function<void(QStringList)> done) override {
    QTimer::singleShot(0, [done = std::move(done)] { done(QStringList()); });
  }
};

// The ONNX speech engines run on the ONNX runner: with the runner on this computer the Models
// page offers those whose files are published as engines that run here, as the registry builds
// them once their files are in the models folder. Without it they keep the reason they cannot.
void listOnnxSpeechEngines(bool hasOnnxRunner, ModelManagerViewModel::Dependencies& models) {
  if (!hasOnnxRunner) return;
  for (const QString& id : {EngineIdentifiers::cohereTranscribe, EngineIdentifiers::omnilingualASR}) {
    const auto set = models.modelSets.engines.find(id);
    if (set != models.modelSets.engines.end() && set->second.isPinned()) models.localRunners.insert(id);
  }
}

}  // namespace

void PellumarApplication::assembleEnginesAndModels(Platform& platform) {
  // Before the model manager takes the models: the text model's runner is listed among its runners.
  assembleTextModels(platform);
  listOnnxSpeechEngines(platform.onnxRunner.has_value(), platform.models);
  QPointer<PellumarApplication> self(this);
  SpeechEngineHost::Callbacks engineCallbacks;
  engineCallbacks.isBusy = [self] { return self && self->state_->isBusy(); };
  engineCallbacks.isRecording = [self] { return self && self->recorder_->isCaptureRunning(); };
  engineCallbacks.historyBookkeeping = [self] {
    return self ? self->historyBookkeeping() : std::optional<QFuture<void>>();
  };
  engineCallbacks.showModelError = [self](const QString& message) {
    if (self) self->controller_->showError(message, false, ErrorRemedy::openModels);
  };
  engineCallbacks.refreshEngineViews = [self] {
    if (self && self->modelManager_) self->modelManager_->refreshEngineSelection();
  };
  // The formatting model, tagger and tone rewriter of the saved choices load ahead of the first
  // dictation, on the warm-up's own thread.
  engineCallbacks.prewarmFormatting = [self] {
    if (!self || !self->textModelWarmUp_) return;
    SettingsStore& defaults = *self->identityDefaults_;
    bool professional = false;
    for (const ToneContext context : ToneContexts::all)
      professional = professional || TranscriptTonePreferences::load(context, defaults) == TranscriptTone::professional;
    self->textModelWarmUp_->enginesWarmedUp(TranscriptFormattingPreferences::load(defaults),
                                            VornPolishPreferences::loadChoice(defaults),
                                            LanguagePreferences::load(defaults).inputLanguageCode, professional);
  };
  // The idle unload lets go of the word-check model and the formatting taggers with the engines.
  engineCallbacks.releaseTextModels = [self] {
    if (self && self->textModels_ && self->textModels_->taggers()) self->textModels_->taggers()->releaseAll();
    return self && self->wordCheck_ ? self->wordCheck_->release() : QtFuture::makeReadyFuture();
  };
  // After a Parakeet engine is ready the word check loads its model too, ahead of the dictation.
  engineCallbacks.mainEngineWarmedUp = [self](const QString& engineID) {
    if (!self || !self->wordCheck_ || !EngineIdentifiers::isParakeet(engineID)) return QtFuture::makeReadyFuture();
    return self->wordCheck_->refresh();
  };
  auto hardware = platform.engines.hardware;
  // The Models page prepares a recogniser engine it downloaded on an engine of its own.
  auto makeRecognizer = platform.engines.makeParakeetRecognizer;
  auto modelsDirectory = platform.engines.modelsDirectory;
  engineHost_ = std::make_unique<SpeechEngineHost>(std::move(platform.engines), std::move(engineCallbacks));
  auto& models = platform.models;
  if (!models.defaults) models.defaults = identityDefaults_;
  makeWordCheck(models, std::move(platform.loadWordChecker));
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
  modelCallbacks.prepareDownloadedEngine = [makeRecognizer, modelsDirectory](const QString& engineID, std::stop_token stop)
      -> std::optional<ModelManagerViewModel::Callbacks::Preparation> {
    const std::optional<QString> folder = modelsDirectory();
    if (!folder) return std::nullopt;
    return DownloadedEnginePreparation::start(engineID, *folder, makeRecognizer, std::move(stop));
  };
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

}  // namespace pellumar::app
