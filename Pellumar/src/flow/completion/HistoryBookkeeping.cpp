#include "flow/completion/HistoryBookkeeping.h"

#include <QMetaObject>

#include "pellumar/core/base/Log.h"

PELLUMAR_LOG_CATEGORY(historyBookkeepingLog, "HistoryBookkeeping")

namespace pellumar::app {

HistoryBookkeeping::HistoryBookkeeping(DictationHistoryAccess& history, Hooks hooks, QObject* parent)
    : QObject(parent), history_(history), hooks_(std::move(hooks)) {}

HistoryBookkeeping::~HistoryBookkeeping() {
  // Whoever waits for the chain must not wait for work that will never run.
  if (allDone_) allDone_->finish();
}

void HistoryBookkeeping::finish(const QUuid& historyID, std::vector<CorrectionUsage> correctionUsages,
                                QString finalTranscript) {
  queued_.push_back(Job{historyID, std::move(correctionUsages), std::move(finalTranscript)});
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
    settle(job, [this, alive] {
      if (!alive.expired()) startNext();
    });
  });
}

void HistoryBookkeeping::settle(const Job& job, std::function<void()> then) {
  std::weak_ptr<bool> alive = alive_;
  history_.onStore(
      [job, retains = hooks_.retainsFailedAudio(), now = hooks_.now(), recordCorrectionUsage = hooks_.recordCorrectionUsage,
       recordDictionaryUsage = hooks_.recordDictionaryUsage](DictationHistoryAccess::OpenedStore opened) {
        if (!opened) return false;
        auto& vault = **opened;
        // The record no longer counts as recoverable, and its plain recording goes with it: once the
        // path is forgotten nothing would ever delete the file, neither the expiry nor a purge.
        bool failed = false;
        if (auto cleared = vault.deleteRecoveryAudio(job.historyID); !cleared) {
          failed = true;
          if (auto marked = vault.markFailed(job.historyID, storage::describe(cleared.error()), retains, now); !marked) {
            qCWarning(historyBookkeepingLog, "Pellumar: history write failed: %s",
                      qUtf8Printable(storage::describe(marked.error())));
          }
        }
        recordCorrectionUsage(vault, job.correctionUsages);
        recordDictionaryUsage(vault, job.finalTranscript);
        return failed;
      },
      [this, alive, then = std::move(then)](bool clearFailed) {
        if (alive.expired()) return;
        if (clearFailed) {
          hooks_.scheduleRecoveryExpiry();
          hooks_.dictationDataChanged();
        }
        then();
      });
}

void HistoryBookkeeping::ended() {
  busy_ = false;
  if (auto done = std::exchange(allDone_, nullptr)) done->finish();
}

}  // namespace pellumar::app

// The meta-object code is compiled with the class (Pellumar/CMakeLists.txt says why).
#include "moc_HistoryBookkeeping.cpp"
