/*
 * Connects the history model to the application's history store and puts that model behind the
 * settings window's History section. The model's services are closures that reach the application
 * through a guarded pointer, so a call made after the application is gone still gets an answer.
 * Changes to the history flow from the model out to the usage, insights, settings and tray views,
 * while changes of the application's state flow in to it. `makeHistoryViewModel` has to run before
 * `showHistoryInSettingsWindow`, which builds its page over that model.
 */
#include <QPointer>

#include "flow/dictation/transcript/TranscriptCorrections.h"
#include "screens/historypage/HistoryPageModel.h"
#include "pellumar/core/learning/LocalLearningPreferences.h"
#include "pellumar/storage/preferences/AudioHistoryPreferences.h"
#include "shell/PellumarApplication.h"

namespace pellumar::app {

bool PellumarApplication::isDictationUnderWay() const {
  // Listening, transcribing, in review or inserting: the dictation would write into the fresh
  // store. Success and error are shown once it has ended; a record still being written keeps its
  // history identifier until then.
  return state_->isBusy() || state_->phase().kind == DictationPhase::Kind::listening ||
         recorder_->isCaptureRunning() || controller_->activeHistoryID() ||
         (pipeline_ && pipeline_->transcribingHistoryID());
}

void PellumarApplication::makeHistoryViewModel() {
  if (historyViewModel_) return;
  // Made ahead of the model, because the vault provider below passes the model's requests on to
  // it.
  historyVault_ = std::make_unique<QueuedHistoryVault>(*history_);
  QPointer<PellumarApplication> self(this);
  HistoryViewModel::Services services{*identityDefaults_};
  services.vaultProvider = [self](HistoryAnswer<HistoryVault*> answer) {
    if (!self) return answer(unexpected(HistoryFailure::applicationGone()));
    self->historyVault_->provide(std::move(answer));
  };
  services.resetUnopenableStore = [self](HistoryAnswer<Done> answer) {
    if (!self) return answer(unexpected(HistoryFailure::applicationGone()));
    self->history_->resetClosedStore(self->resetVault_, [answer](Status<storage::VaultError> reset) {
      if (!reset) return answer(unexpected(HistoryFailure::of(reset.error())));
      answer(Done{});
    });
  };
  services.retryRecord = [self](const storage::DictationRecord& record,
                                std::function<void(Expected<Done, QString>)> answer) {
    // The error here is plain text, where the two services above answer with a `HistoryFailure`,
    // so only the description is passed on.
    if (!self) return answer(unexpected(HistoryFailure::applicationGone().description));
    self->retryHistoryRecord(record, [answer](Status<HistoryRetryError> retried) {
      if (!retried) return answer(unexpected(retried.error().localizedDescription()));
      answer(Done{});
    });
  };
  services.privacyChanged = [self] {
    if (self) self->handlePrivacyChanged();
  };
  // A missing application counts as a dictation under way: `!self` is tested first and gives true
  // without touching the application.
  services.isDictationActive = [self] { return !self || self->isDictationUnderWay(); };
  // Holds the settings pointer instead of the application, so it needs no guard. The preferences
  // object is built anew at each call.
  services.repairsSoundAlikes = [defaults = identityDefaults_] {
    return LocalLearningPreferences(*defaults).repairsSoundAlikes();
  };
  services.spelling = TranscriptCorrections::ordinaryWordTest();
  services.now = [] { return QDateTime::currentDateTime(); };
  historyViewModel_ = std::make_unique<HistoryViewModel>(std::move(services));
  // The other views of the history follow what the model changed.
  historyViewModel_->onHistoryChanged = [self] {
    if (!self) return;
    self->todayUsage_->dictationsChanged();
    if (self->insights_) self->insights_->refresh();
    if (self->settingsWindow_) self->settingsWindow_->dictationDataChanged();
    self->trayPanelDictationDataChanged();
  };
  // The model is also the context object, so Qt drops this connection when the model is destroyed
  // and the bare pointer is not used after that.
  connect(state_.get(), &AppState::changed, historyViewModel_.get(),
          [model = historyViewModel_.get()] { model->dictationActivityMayHaveChanged(); });
}

std::shared_ptr<const platform::DesktopApplications> PellumarApplication::desktopApplications() {
  if (!desktopApplications_) desktopApplications_ = platform::sharedDesktopApplications();
  return desktopApplications_;
}

void PellumarApplication::showHistoryInSettingsWindow() {
  HistoryViewModel& history = *historyViewModel_;
  // The History section copies through the clipboard dictations are pasted with.
  platform::Pasteboard* pasteboard = pipeline_ ? &pipeline_->target().pasteboard() : nullptr;
  HistoryPageModel::Services services{*standardStore_, pasteboard, desktopApplications()};
  services.now = [] { return QDateTime::currentDateTime(); };
  services.audioHistoryKeepsRecordings = [defaults = identityDefaults_] {
    return storage::AudioHistoryPreferences(*defaults).isEnabled();
  };
  settingsWindow_->useHistoryPage(std::make_unique<HistoryPageModel>(history, std::move(services)));
  // The window reloads the history each time it is seen after a dictation changed it.
  auto hooks = settingsWindow_->hooks();
  // The window's hooks are fetched, changed in this one place and set again as a whole. Setting a
  // fresh group of hooks instead would lose the ones already there.
  hooks.refreshHistory = [model = &history] { model->refresh(); };
  settingsWindow_->setHooks(std::move(hooks));
  // The sidebar's History badge counts the Recovery Inbox.
  const auto countRecovery = [this, model = &history] {
    if (settingsWindow_) settingsWindow_->root().setRecoveryCount(static_cast<int>(model->recoveryRecords().size()));
  };
  connect(&history, &HistoryViewModel::recordsChanged, settingsWindow_.get(), countRecovery);
  // The signal tells only of later changes, so the records the model already holds are counted
  // once here.
  countRecovery();
}

}  // namespace pellumar::app
