// The history store at launch, its full reset and the retry of a failed dictation.
#include "shell/PellumarApplication.h"

#include <QLoggingCategory>
#include <QPointer>

#include "flow/dictation/target/HistoryStoreNotice.h"
#include "flow/live/WholeReadingCopy.h"
#include "pellumar/core/base/Log.h"
#include "pellumar/runtime/audio/AudioRecorder.h"
#include "pellumar/storage/preferences/AudioHistoryPreferences.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "pellumar/storage/vault/HistoryLaunchMaintenance.h"

PELLUMAR_DECLARE_LOG_CATEGORY(applicationLog)

namespace pellumar::app {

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
        // The copies of recordings a run killed during a whole-recording reading left beside them:
        // in the recordings folder (whatever the store does) and in Recovery. Off the main thread:
        // the temporary folder can hold any number of files.
        int swept = WholeReadingCopy::sweepLeftovers(AudioRecorder::defaultRecordingsFolder());
        if (opened) swept += WholeReadingCopy::sweepLeftovers((*opened)->recoveryDirectory());
        if (swept > 0) qCInfo(applicationLog, "Removed %d leftover whole-recording copies", swept);
        if (!opened) return unexpected(opened.error());
        return storage::HistoryLaunchMaintenance::runStoreSteps(**opened, settings, now);
      },
      [self](Failures failures) {
        if (!self) return;
        if (!failures) {
          // The store's own reason is for the log; the user is told what they can do about it.
          qCWarning(applicationLog, "The history store did not open: %s", qUtf8Printable(storage::describe(failures.error())));
          self->showError(HistoryStoreNotice::openingFailure(failures.error()));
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

std::optional<QFuture<void>> PellumarApplication::historyBookkeeping() const {
  return pipeline_ ? pipeline_->historyBookkeeping() : std::nullopt;
}

}  // namespace pellumar::app
