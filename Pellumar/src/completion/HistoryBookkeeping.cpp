#include "completion/HistoryBookkeeping.h"

#include <QMetaObject>

#include "pellumar/core/base/Log.h"

PELLUMAR_LOG_CATEGORY(historyBookkeepingLog, "HistoryBookkeeping")

namespace pellumar::app {

HistoryBookkeeping::HistoryBookkeeping(Hooks hooks, QObject* parent) : QObject(parent), hooks_(std::move(hooks)) {}

HistoryBookkeeping::~HistoryBookkeeping() {
  // Whoever waits for the chain must not wait for work that will never run.
  if (allDone_) allDone_->finish();
}

void HistoryBookkeeping::finish(const QUuid& historyID, storage::DictationVault* vault,
                                std::vector<CorrectionUsage> correctionUsages, QString finalTranscript) {
  queued_.push_back(Job{historyID, vault, std::move(correctionUsages), std::move(finalTranscript)});
  if (!allDone_) {
    allDone_ = std::make_shared<QPromise<void>>();
    allDone_->start();
  }
  if (busy_) return;
  busy_ = true;
  std::weak_ptr<bool> alive = alive_;
  QMetaObject::invokeMethod(
      this,
      [this, alive] {
        if (!alive.expired()) startNext();
      },
      Qt::QueuedConnection);
}

std::optional<QFuture<void>> HistoryBookkeeping::running() const {
  if (!allDone_) return std::nullopt;
  return allDone_->future();
}

void HistoryBookkeeping::startNext() {
  if (queued_.empty()) {
    ended();
    return;
  }
  Job job = std::move(queued_.front());
  queued_.pop_front();
  std::weak_ptr<bool> alive = alive_;
  hooks_.archiveRecordingIfEnabled(job.historyID, [this, alive, job] {
    if (alive.expired()) return;
    settle(job);
    startNext();
  });
}

void HistoryBookkeeping::settle(const Job& job) {
  if (!job.vault) return;
  auto& vault = *job.vault;
  // The record no longer counts as recoverable, and its plain recording goes with it: once the
  // path is forgotten nothing would ever delete the file, neither the expiry nor a purge.
  if (auto cleared = vault.deleteRecoveryAudio(job.historyID); !cleared) {
    if (auto marked = vault.markFailed(job.historyID, storage::describe(cleared.error()), hooks_.retainsFailedAudio(),
                                       hooks_.now());
        !marked) {
      qCWarning(historyBookkeepingLog, "Pellumar: history write failed: %s",
                qUtf8Printable(storage::describe(marked.error())));
    }
    hooks_.scheduleRecoveryExpiry();
    hooks_.dictationDataChanged();
  }
  (void)hooks_.recordCorrectionUsage(vault, job.correctionUsages);
  (void)hooks_.recordDictionaryUsage(vault, job.finalTranscript);
}

void HistoryBookkeeping::ended() {
  busy_ = false;
  if (auto done = std::exchange(allDone_, nullptr)) done->finish();
}

}  // namespace pellumar::app
