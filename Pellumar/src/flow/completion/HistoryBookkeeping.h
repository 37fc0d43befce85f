#pragma once

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QUuid>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "flow/dictation/DictationHistoryAccess.h"
#include "flow/dictation/ProcessedTranscription.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/storage/vault/DictationVault.h"

namespace pellumar::app {

// The store work a finished dictation leaves behind, done after the text is out: the recording
// goes into the audio history (when that is on), the record stops counting as recoverable, and
// the corrections and Dictionary words it used are counted. Bookkeepings run one after the other
// in the order the dictations finished, so two of them never touch the store at once; the store
// work itself runs on the store's queue. Lives on the main thread; the chain is never cancelled, but a bookkeeping that starts after its owner
// is gone touches nothing.
class HistoryBookkeeping final : public QObject {
  Q_OBJECT

 public:
  struct Hooks {
    // Copies the record's recording into the audio history when that is on and the store is
    // open, then keeps the archive within its budgets; `done` runs on the main thread.
    std::function<void(const QUuid& historyID, std::function<void()> done)> archiveRecordingIfEnabled =
        [](const QUuid&, std::function<void()> done) { done(); };
    // Counting for learning, on the store's queue; a failure only means this dictation is not counted.
    std::function<Status<storage::VaultError>(storage::DictationVault&, const std::vector<CorrectionUsage>&)>
        recordCorrectionUsage = [](storage::DictationVault&, const std::vector<CorrectionUsage>&) {
          return Status<storage::VaultError>(Done{});
        };
    std::function<Status<storage::VaultError>(storage::DictationVault&, const QString& finalTranscript)>
        recordDictionaryUsage = [](storage::DictationVault&, const QString&) {
          return Status<storage::VaultError>(Done{});
        };
    std::function<bool()> retainsFailedAudio = [] { return true; };
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    std::function<void()> scheduleRecoveryExpiry = [] {};
    std::function<void()> dictationDataChanged = [] {};
  };

  HistoryBookkeeping(DictationHistoryAccess& history, Hooks hooks, QObject* parent = nullptr);
  ~HistoryBookkeeping() override;

  // Queues the bookkeeping of one stored dictation behind the ones before it; returns at once.
  void finish(const QUuid& historyID, std::vector<CorrectionUsage> correctionUsages, QString finalTranscript);
  // Finished once every bookkeeping queued so far has ended; none when nothing is queued.
  std::optional<QFuture<void>> running() const;

 private:
  struct Job {
    QUuid historyID;
    std::vector<CorrectionUsage> correctionUsages;
    QString finalTranscript;
  };

  void startNext();
  void settle(const Job& job, std::function<void()> then);
  void ended();

  DictationHistoryAccess& history_;
  Hooks hooks_;
  std::deque<Job> queued_;
  bool busy_ = false;
  std::shared_ptr<QPromise<void>> allDone_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pellumar::app
