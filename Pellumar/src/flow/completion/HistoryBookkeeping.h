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

#include "flow/dictation/target/DictationHistoryAccess.h"
#include "flow/dictation/shared/ProcessedTranscription.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/RequiredHook.h"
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
    RequiredHook<void(const QUuid& historyID, std::function<void()> done)> archiveRecordingIfEnabled{
        "HistoryBookkeeping::Hooks.archiveRecordingIfEnabled"};
    // Counting for learning, on the store's queue; a failure only means this dictation is not
    // counted, so nothing comes back.
    RequiredHook<void(storage::DictationVault&, const std::vector<CorrectionUsage>&)> recordCorrectionUsage{
        "HistoryBookkeeping::Hooks.recordCorrectionUsage"};
    RequiredHook<void(storage::DictationVault&, const QString& finalTranscript)> recordDictionaryUsage{
        "HistoryBookkeeping::Hooks.recordDictionaryUsage"};
    // Whether a record whose recording could not be cleared keeps its audio as failed.
    RequiredHook<bool()> retainsFailedAudio{"HistoryBookkeeping::Hooks.retainsFailedAudio"};
    // When a record that failed here is marked so.
    RequiredHook<QDateTime()> now{"HistoryBookkeeping::Hooks.now"};
    RequiredHook<void()> scheduleRecoveryExpiry{"HistoryBookkeeping::Hooks.scheduleRecoveryExpiry"};
    RequiredHook<void()> dictationDataChanged{"HistoryBookkeeping::Hooks.dictationDataChanged"};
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
