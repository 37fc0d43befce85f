/*
 * Shows the models' state on the privacy page and passes the page's actions back to them. The
 * getters work out their values at each read, and the models' signals are joined into changed,
 * which makes the page read again. A usage statistics choice is requested first, then confirmed or
 * cancelled. A full erase runs from eraseEverything, which resets the history store, into
 * eraseFrom, which takes the further parts one after another and reports at the end. erasing_
 * stays set along that chain and keeps a second erase out.
 */
#include "screens/privacypage/PrivacyScreen.h"

#include <QCoreApplication>
#include <QTimer>

#include "flow/dictation/target/HistoryStoreNotice.h"
#include "screens/history/HistoryViewModel.h"
#include "screens/models/ModelManagerViewModel.h"
#include "screens/privacypage/PrivacyInventoryRows.h"
#include "screens/privacypage/UsageStatsRetention.h"
#include "screens/voiceprofile/VoiceProfileViewModel.h"

namespace pellumar::app {

namespace {
// Reloads are tasks of their own, never awaited.
void asTask(QObject* context, std::function<void()> work) { QTimer::singleShot(0, context, std::move(work)); }
}  // namespace

// The history model is held by reference and has to stay alive while the page uses it. The model
// pointers in services may be null and are checked before use.
PrivacyScreen::PrivacyScreen(HistoryViewModel& history, Services services, QObject* parent)
    : QObject(parent), history_(history), services_(std::move(services)) {
  // The list compiles only while these signals share one signature; a signal with other arguments
  // needs a connect of its own.
  for (auto signal : {&HistoryViewModel::historyEnabledChanged, &HistoryViewModel::retainsFailedAudioChanged,
                      &HistoryViewModel::errorMessageChanged, &HistoryViewModel::usageMetadataEnabledChanged,
                      &HistoryViewModel::privacyInventoryChanged, &HistoryViewModel::isResettingVaultChanged,
                      &HistoryViewModel::dictationActivityChanged})
    connect(&history_, signal, this, &PrivacyScreen::changed);
  if (services_.voiceProfile) {
    connect(services_.voiceProfile, &VoiceProfileViewModel::snapshotChanged, this, &PrivacyScreen::changed);
    connect(services_.voiceProfile, &VoiceProfileViewModel::messagesChanged, this, &PrivacyScreen::changed);
  }
  if (services_.models)
    connect(services_.models, &ModelManagerViewModel::localInventoryChanged, this, &PrivacyScreen::changed);
  if (services_.usageStats) connect(services_.usageStats, &UsageStatsRetention::changed, this, &PrivacyScreen::changed);
}

bool PrivacyScreen::historyEnabled() const { return history_.historyEnabled(); }
bool PrivacyScreen::retainsFailedAudio() const { return history_.retainsFailedAudio(); }
bool PrivacyScreen::usageStatsEnabled() const {
  return services_.usageStats && services_.usageStats->retainedUsageEnabled();
}
// While an earlier choice is still being applied the switch is off, and requestUsageStats relies
// on this to drop a new one.
bool PrivacyScreen::usageStatsSwitchEnabled() const {
  return services_.usageStats && !services_.usageStats->isUpdatingRetention();
}

// The order is fixed: the store notice, then history, voice profile, usage figures and the erase.
QStringList PrivacyScreen::banners() const {
  QStringList messages;
  // A store that does not open gets one notice in the user's words; the store's own reason (the
  // database's message) is in the history model's log, and the voice profile and the usage
  // figures' choice, which read that same store, failed for that same reason. Any other failure (a Reset that did not go through)
  // is said as it comes.
  const bool doesNotOpen = history_.storeDoesNotOpen();
  // What else read that store (the usage figures' choice) failed for the reason the notice tells.
  const auto sameCause = [&](const QString& message) { return doesNotOpen && message == history_.storeOpenFailure(); };
  if (doesNotOpen) {
    messages << HistoryStoreNotice::databaseDoesNotOpen() + QLatin1Char(' ') +
                    tr("Nothing is deleted until you hold Reset.");
  }
  if (const auto& message = history_.errorMessage(); message && !sameCause(*message)) messages << *message;
  // The profile's error is held back while it waits to read the fresh store after an erase, and
  // when the store does not open and the rules could not be read, since the notice above covers
  // that.
  if (services_.voiceProfile && services_.voiceProfile->errorMessage() && !profileReadsAfresh_ &&
      !(doesNotOpen && !services_.voiceProfile->correctionRulesAvailable()))
    messages << *services_.voiceProfile->errorMessage();
  // Here the texts are compared, so an error other than the store's own still gets its banner.
  if (services_.usageStats && services_.usageStats->retentionError() && !usageReadsAfresh_ &&
      !sameCause(*services_.usageStats->retentionError()))
    messages << *services_.usageStats->retentionError();
  if (eraseMessage_) messages << *eraseMessage_;
  return messages;
}

QString PrivacyScreen::dictationsSubtitle() const {
  return PrivacyInventoryRows::dictationsSubtitle(history_.privacyInventoryAvailable(), history_.savedTranscriptCount());
}
QString PrivacyScreen::recoverySubtitle() const {
  return PrivacyInventoryRows::recoverySubtitle(history_.privacyInventoryAvailable(), history_.recoveryAudioCount());
}

namespace {
// Without a voice profile the rules count as unavailable, so the 0 from ruleCount is not shown as
// a real count.
bool rulesAvailable(const VoiceProfileViewModel* profile) { return profile && profile->correctionRulesAvailable(); }
qint64 ruleCount(const VoiceProfileViewModel* profile) {
  return profile ? profile->snapshot().correctionRules.size() : 0;
}
}  // namespace

QString PrivacyScreen::replacementsSubtitle() const {
  return PrivacyInventoryRows::replacementsSubtitle(rulesAvailable(services_.voiceProfile),
                                                    ruleCount(services_.voiceProfile));
}
QString PrivacyScreen::modelsSubtitle() const {
  return services_.models ? services_.models->localModelsSubtitle() : QString();
}

bool PrivacyScreen::canDeleteDictations() const {
  return PrivacyInventoryRows::canDeleteDictations(history_.privacyInventoryAvailable(),
                                                   history_.savedTranscriptCount(), history_.usageMetadataEnabled());
}
bool PrivacyScreen::canDeleteRecovery() const {
  return PrivacyInventoryRows::canDeleteRecovery(history_.privacyInventoryAvailable(), history_.recoveryAudioCount());
}
bool PrivacyScreen::canDeleteReplacements() const {
  return PrivacyInventoryRows::canDeleteReplacements(rulesAvailable(services_.voiceProfile),
                                                     ruleCount(services_.voiceProfile));
}
// The idle hook has no signal of its own. The page sees a new answer only when changed is emitted,
// which is why dictationActivityChanged exists.
bool PrivacyScreen::canErase() const {
  const bool idle = services_.dictationIsIdle();
  return idle && !history_.isDictationActive() && !history_.isResettingVault() && !erasing_;
}

QString PrivacyScreen::usageStatsAlertTitle() const {
  if (!pendingUsageStats_) return {};
  return *pendingUsageStats_ ? tr("Keep usage stats longer?") : tr("Stop keeping usage stats?");
}
QString PrivacyScreen::usageStatsAlertMessage() const {
  if (!pendingUsageStats_) return {};
  return *pendingUsageStats_ ? tr("Counts, times and app names stay on this computer after your dictations are "
                                  "deleted. Your words and recordings are not kept.")
                             : tr("The stats kept from deleted dictations are removed now.");
}
QString PrivacyScreen::usageStatsAlertConfirm() const {
  if (!pendingUsageStats_) return {};
  return *pendingUsageStats_ ? tr("Keep them on this computer") : tr("Turn off and remove them");
}

void PrivacyScreen::appeared() {
  // A page built afresh has no choice waiting.
  cancelUsageStats();
  // The model is also the context of its timer, so the task is dropped if the model is destroyed
  // before it runs.
  if (services_.usageStats) asTask(services_.usageStats, [usage = services_.usageStats] { usage->refresh(); });
  // Called directly, not queued like the other three.
  if (services_.models) services_.models->refreshEngineInstallStatusInTheBackground();
  asTask(&history_, [history = &history_] { history->refresh(); });
  if (services_.voiceProfile)
    asTask(services_.voiceProfile, [profile = services_.voiceProfile] { profile->refresh(); });
}

void PrivacyScreen::setHistoryEnabled(bool enabled) { history_.setHistoryEnabled(enabled); }
void PrivacyScreen::setRetainsFailedAudio(bool retains) {
  // The switch is disabled while history is off; a change arriving anyway is ignored.
  if (!history_.historyEnabled()) return;
  history_.setRetainsFailedAudio(retains);
}
void PrivacyScreen::openModels() {
  services_.openModels();
}

// Only notes the choice. usageStatsEnabled keeps its old value until the choice is confirmed and
// applied.
void PrivacyScreen::requestUsageStats(bool enabled) {
  if (!usageStatsSwitchEnabled()) return;
  pendingUsageStats_ = enabled;
  emit pendingChanged();
}

// Emits only when a choice was waiting, so appeared can call it every time.
void PrivacyScreen::cancelUsageStats() {
  if (!pendingUsageStats_) return;
  pendingUsageStats_.reset();
  emit pendingChanged();
}

void PrivacyScreen::confirmUsageStats() {
  if (!pendingUsageStats_) return;
  // The choice is copied out and cleared before the service is called, so the alert closes first
  // and a second confirm finds nothing to apply.
  const bool enabled = *pendingUsageStats_;
  pendingUsageStats_.reset();
  emit pendingChanged();
  if (!services_.usageStats) return;
  // The history model is read again once the choice has been applied; the QPointer covers a model
  // that is gone by then.
  services_.usageStats->setRetentionEnabled(enabled, [history = QPointer<HistoryViewModel>(&history_)] {
    if (history) history->refresh();
  });
}

// Wraps the page's callback so that the other overloads can call finish without a check. A value
// that is not a function, such as undefined, is ignored. C++ callers have to pass a filled Finish,
// as calling an empty one throws.
PrivacyScreen::Finish PrivacyScreen::finisher(const QJSValue& finish) {
  return [finish](bool succeeded) mutable {
    if (finish.isCallable()) finish.call({QJSValue(succeeded)});
  };
}

void PrivacyScreen::deleteDictations(const QJSValue& finish) { deleteDictations(finisher(finish)); }
void PrivacyScreen::deleteRecoveryAudio(const QJSValue& finish) { deleteRecoveryAudio(finisher(finish)); }
void PrivacyScreen::deleteReplacements(const QJSValue& finish) { deleteReplacements(finisher(finish)); }
void PrivacyScreen::eraseEverything(const QJSValue& finish) { eraseEverything(finisher(finish)); }

void PrivacyScreen::deleteDictations(Finish finish) { history_.deleteAllTranscripts(std::move(finish)); }
void PrivacyScreen::deleteRecoveryAudio(Finish finish) { history_.deleteAllRecoveryAudio(std::move(finish)); }
void PrivacyScreen::deleteReplacements(Finish finish) {
  // Without a voice profile there is nothing to delete from, so the answer is false at once.
  if (!services_.voiceProfile) return finish(false);
  services_.voiceProfile->deleteAllRules(std::move(finish));
}

void PrivacyScreen::eraseEverything(Finish finish) {
  if (!canErase()) {
    // A reset under way answers for itself; a dictation in any phase but idle would write into
    // the fresh store, so nothing is erased.
    if (!history_.isResettingVault() && !erasing_) setEraseMessage(eraseRefusedMessage);
    return finish(false);
  }
  setEraseMessage(std::nullopt);
  // Set and announced before the reset starts, so canErase is already false while it runs.
  erasing_ = true;
  emit changed();
  // The page may be destroyed before the reset answers. The further parts are then not erased, so
  // finish gets false even if the store itself was reset.
  QPointer<PrivacyScreen> self(this);
  history_.resetVault([self, finish = std::move(finish)](bool erased) mutable {
    if (!self) return finish(false);
    // The history model says why in its own message.
    if (!erased) {
      // Cleared so that the user can try again; no further part has been touched yet.
      self->erasing_ = false;
      emit self->changed();
      return finish(false);
    }
    self->eraseFrom(0, {}, std::move(finish));
  });
}

// Each call handles one part and continues from that part's answer. With two parts, next runs 0,
// 1, 2, and the call with 2 finishes the erase. A part that does not answer leaves erasing_ set,
// and no other erase can start.
void PrivacyScreen::eraseFrom(std::size_t next, QStringList failures, Finish finish) {
  if (next < services_.moreToErase.size()) {
    const ErasePart& part = services_.moreToErase[next];
    QPointer<PrivacyScreen> self(this);
    // The name is copied into the answer, which may come after the page and its list of parts are
    // gone.
    part.erase([self, next, name = part.name, failures = std::move(failures),
                finish = std::move(finish)](std::optional<QString> failure) mutable {
      if (!self) return finish(false);
      // A failure is noted and the next part is still erased; two failures are later joined as
      // "name: reason; name: reason".
      if (failure) failures << name + QStringLiteral(": ") + *failure;
      self->eraseFrom(next + 1, std::move(failures), std::move(finish));
    });
    return;
  }
  // Cleared before changed is emitted below, so the page reads canErase with the erase already
  // over.
  erasing_ = false;
  // What the voice profile and the usage figures last said was read from the store just replaced:
  // an error of theirs is not told until each has read the fresh one.
  const auto readAfresh = [this](auto* model, bool PrivacyScreen::*waiting) {
    if (!model) return;
    // Set at once, not in the queued task, so that banners already leaves out the old error when
    // changed is emitted below. The flag falls when the model's refresh answers.
    this->*waiting = true;
    QPointer<PrivacyScreen> self(this);
    asTask(model, [self, model, waiting] {
      model->refresh([self, waiting] {
        if (!self) return;
        // The pointer to member lets one lambda serve both flags; the raw pointer is taken because
        // QPointer has no such operator.
        self.data()->*waiting = false;
        emit self->changed();
      });
    });
  };
  readAfresh(services_.voiceProfile, &PrivacyScreen::profileReadsAfresh_);
  readAfresh(services_.usageStats, &PrivacyScreen::usageReadsAfresh_);
  if (!failures.isEmpty()) {
    // Only a successful store reset leads here, so the text can say that the dictations are gone.
    // The application is not told of a full erase in this case, and finish gets false.
    setEraseMessage(tr("Your dictations, recordings and saved words were erased, but not everything: ") +
                    failures.join(QStringLiteral("; ")));
    emit changed();
    return finish(false);
  }
  emit changed();
  // Comes after changed, so the page is up to date before the application reacts.
  services_.didEraseEverything();
  finish(true);
}

void PrivacyScreen::setEraseMessage(std::optional<QString> message) {
  // An unchanged message emits nothing.
  if (eraseMessage_ == message) return;
  eraseMessage_ = std::move(message);
  emit changed();
}

}  // namespace pellumar::app
