// The dictation road: the controller with its hooks, the pipeline that decodes, completes and inserts, the language switcher, and the last dictation again.
#include "shell/PellumarApplication.h"

#include <QLoggingCategory>
#include <QPointer>

#include "flow/dictation/transcript/TranscriptCorrections.h"
#include "flow/longdictation/LongDictationPolish.h"
#include "pellumar/core/base/Log.h"
#include "pellumar/core/catalog/VornPolishPreferences.h"
#include "pellumar/core/concurrency/MainLoopOneShotTimer.h"
#include "pellumar/storage/insights/ApplicationCategoryClassifier.h"
#include "shell/settings/MicrophoneSettings.h"

PELLUMAR_DECLARE_LOG_CATEGORY(applicationLog)

namespace pellumar::app {

void PellumarApplication::assembleDictationRoad(Platform& platform) {
  QPointer<PellumarApplication> self(this);
  TodayUsageCount::Services usage{*history_};
  usage.now = [] { return QDateTime::currentDateTime(); };
  usage.show = [self](const std::optional<QString>& summary) {
    if (self && self->statusItem_) self->statusItem_->setTodayUsage(summary);
  };
  todayUsage_ = std::make_unique<TodayUsageCount>(std::move(usage), std::make_unique<MainLoopOneShotTimer>());
  auto dictationDataChanged = [self] {
    if (!self) return;
    self->todayUsage_->dictationsChanged();
    // The window reads the history list again now if it is on screen, else when it is next
    // shown: nothing else shows the list, so a hidden window costs a dictation no reload.
    if (self->settingsWindow_) self->settingsWindow_->dictationDataChanged();
    self->trayPanelDictationDataChanged();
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
    // The finished windows are polished into the dictation's own cache while the user speaks; the
    // dictation's final formatting reads it.
    auto cache = std::make_shared<PolishCache>();
    self->controller_->activeDictationBehavior().polishCache = cache;
    // The user's correction rules and Dictionary words change a window's text before it is polished,
    // as they will at the stop: a window polished without them would miss the cache there.
    LongDictationPolish::Prepare prepare = [self, modelID = spec.modelID](
                                               const QString& text,
                                               std::function<void(std::optional<FormattingPass::Request>)> done) {
      if (!self || !self->pipeline_ || !self->textModels_) return done(std::nullopt);
      const ActiveDictationBehavior behavior = self->controller_->activeDictationBehavior();
      LongDictationPolish::planInBackground(
          text, behavior, self->pipeline_->processing(), *self->textModels_, *self->identityDefaults_, self,
          [self, behavior, modelID, done](std::optional<LongDictationPolish::Plan> plan) {
            if (!plan || !self || !self->pipeline_) return done(std::nullopt);
            TranscriptCorrections(*self->history_, *self->identityDefaults_, nullptr, self.data())
                .correct(plan->refinedText, behavior, std::nullopt,
                         [self, plan = *plan, behavior, modelID, done](std::optional<CorrectionApplication> corrections) {
                           if (!self || !self->pipeline_) return done(std::nullopt);
                           done(LongDictationPolish::request(plan, corrections ? corrections->text : plan.refinedText,
                                                             behavior, modelID, self->pipeline_->processing()));
                         });
          });
    };
    auto polishAhead = LongDictationPolish::polishingAhead(cache, std::move(prepare),
                                                           self->textModels_ ? self->textModels_->deadline() : nullptr,
                                                           self->longDictation_->polishAheadQueue());
    self->longDictation_->beginLongDictation(std::move(spec), std::move(feed), std::move(polishAhead));
  };
  hooks.endLongDictation = [self] {
    if (self) self->longDictation_->endLongDictation();
  };
  // The words heard so far, and with commit on pause the phrases typed at each pause.
  // A new dictation also ends the previous one's whole-recording reading: its decode would hold up
  // this one's, and its replacement would land in the middle of this one's text.
  hooks.beginLivePreviewSession = [self] {
    if (!self || !self->pipeline_) return;
    self->pipeline_->liveCompletion().stopReading();
    self->pipeline_->livePreview().beginLivePreviewSession();
  };
  // A Polished dictation's text model loads while the speaker speaks, on the warm-up's own thread.
  hooks.warmUpTextModels = [warmUp = textModelWarmUp_,
                            defaults = identityDefaults_](const ActiveDictationBehavior& behavior) {
    warmUp->dictationStarted(behavior.formattingMode, VornPolishPreferences::loadChoice(*defaults),
                             behavior.languageProfile.inputLanguageCode);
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
                                                 .fields = *fields_,
                                                 .recognizer = platform.languageRecognizer,
                                                 .textModels = textModels_,
                                                 .onboarding = onboarding_.get(),
                                                 .wordCheck = wordCheck_.get()};
    pipelineServices.dictationDataChanged = dictationDataChanged;
    pipelineServices.makeCopiedTextReader = std::move(platform.makeCopiedTextReader);
    pipelineServices.formattingUnreadyReason = [self](VornPolishModelChoice choice) -> std::optional<QString> {
      return self ? self->modelManager_->formattingUnreadyReason(choice) : std::nullopt;
    };
    pipelineServices.showHUDNotice = [self](HUDNotice notice, double seconds) {
      if (self) self->showHUDNotice(std::move(notice), seconds);
    };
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
}

std::optional<QString> PellumarApplication::autoPasteUnavailableReason() {
  // Reading fields and typing over AT-SPI and XTest asks no permission on this desktop: what the
  // inserter can do is all there is to say.
  if (!pipeline_) return tr("Nothing is inserted on this platform.");
  return pipeline_->target().inserter().autoPasteUnavailableReason();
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

}  // namespace pellumar::app
