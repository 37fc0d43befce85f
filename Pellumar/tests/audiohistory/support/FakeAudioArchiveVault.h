/*
 * Stands in for the audio archive in tests by answering requests from plain containers that the
 * test fills and reads directly. Each request passes through one private helper, which logs it and
 * builds a closure that works out the answer, then runs that closure or queues it in `pending`.
 * Failure checks, lookups and deletions happen inside the closure, so a held request sees the
 * state at its completion, not at its start. Arguments kept for inspection, such as `lastLimit`
 * and `exports`, are stored as soon as the request is made.
 */
#pragma once

#include <QCoreApplication>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <deque>
#include <map>

#include "screens/audiohistory/AudioArchiveVault.h"

namespace pellumar::app::testing {

// An archive whose calls answer at once, or, while `holds` is set, only when the test completes
// them; any operation can be made to fail by its name, and single recordings by their id.
// Every call is logged by name. The archive is held newest first.
class FakeAudioArchiveVault final : public AudioArchiveVault {
 public:
  Recordings archive;
  std::map<QUuid, QByteArray> audio;
  std::map<QUuid, storage::DictationRecord> dictations;
  // Dictations whose reading fails.
  QSet<QUuid> unreadableDictations;
  // Recordings whose deletion fails.
  QSet<QUuid> undeletable;

  // Read when a request arrives. Clearing it lets later requests answer at once, but those already
  // in `pending` stay there until completed.
  bool holds = false;
  // Keyed by the name a method passes to `call`, with "vault" for the provider. An entry stays in
  // force until the test removes it, so repeated requests fail too.
  std::map<QString, HistoryFailure> failing;
  QStringList calls;
  qint64 lastLimit = 0;
  QDateTime lastPurgeCutoff;
  qint64 lastBudget = 0;
  struct Exported {
    Recordings records;
    storage::AudioArchiveExportOptions options;
    Transcripts texts;
    QString destination;
  };
  std::vector<Exported> exports;

  struct Pending {
    QString name;
    std::function<void()> complete;
  };
  std::deque<Pending> pending;

  // The returned function captures this object, so the fake must outlive whoever holds the
  // provider. Handing out the vault can itself be held or made to fail.
  AudioArchiveVaultProvider provider() {
    return [this](HistoryAnswer<AudioArchiveVault*> answer) {
      call<AudioArchiveVault*>(QStringLiteral("vault"), std::move(answer), [this] { return static_cast<AudioArchiveVault*>(this); });
    };
  }

  // Completes the oldest held call of that name; false when there is none.
  bool complete(const QString& name) {
    for (auto it = pending.begin(); it != pending.end(); ++it) {
      if (it->name != name) continue;
      // Taken out of the queue before it runs, because the answer may make another request and
      // push to `pending`, which would invalidate the iterator.
      auto done = std::move(it->complete);
      pending.erase(it);
      done();
      return true;
    }
    return false;
  }
  // Also completes requests that the answers themselves queue, since the loop checks the queue
  // afresh each time.
  void completeAll() {
    while (!pending.empty()) {
      auto done = std::move(pending.front().complete);
      pending.pop_front();
      done();
    }
  }
  // Runs several rounds because handling one event may post another.
  static void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  int count(const QString& name) const { return static_cast<int>(calls.count(name)); }
  bool holdsRecording(const QUuid& id) const {
    return std::any_of(archive.begin(), archive.end(), [&](const auto& r) { return r.id == id; });
  }

  void audioArchiveRecent(qint64 limit, HistoryAnswer<Recordings> answer) override {
    lastLimit = limit;
    call<Recordings>(QStringLiteral("audioArchiveRecent"), std::move(answer), [this, limit] {
      // With four recordings, a limit of 50 gives all four and a limit of 2 gives the first two,
      // the newest.
      const auto kept = static_cast<std::size_t>(std::min<qint64>(limit, static_cast<qint64>(archive.size())));
      return Recordings(archive.begin(), archive.begin() + static_cast<std::ptrdiff_t>(kept));
    });
  }
  void audioArchiveTotalSize(HistoryAnswer<qint64> answer) override {
    call<qint64>(QStringLiteral("audioArchiveTotalSize"), std::move(answer), [this] {
      qint64 total = 0;
      for (const auto& r : archive) total += r.fileSize;
      return total;
    });
  }
  void audioArchiveCount(HistoryAnswer<qint64> answer) override {
    call<qint64>(QStringLiteral("audioArchiveCount"), std::move(answer), [this] { return static_cast<qint64>(archive.size()); });
  }
  void archiveAudioData(QUuid id, HistoryAnswer<QByteArray> answer) override {
    // The lookup sits in the answer because a value function can only return bytes, not a failure.
    // The empty array below merely marks success and is replaced here. A failure set by name wins
    // over a missing recording.
    call<QByteArray>(QStringLiteral("archiveAudioData"), [this, id, answer](Expected<QByteArray, HistoryFailure> result) {
      if (result && !audio.count(id)) return answer(unexpected(HistoryFailure::of(storage::DictationVaultError::missingRecord())));
      if (result) return answer(audio[id]);
      answer(std::move(result));
    }, [] { return QByteArray(); });
  }
  void revealableArchivePath(QUuid id, HistoryAnswer<QString> answer) override {
    call<QString>(QStringLiteral("revealableArchivePath"), std::move(answer),
                  [id] { return QStringLiteral("/archive/") + id.toString(QUuid::WithoutBraces) + QStringLiteral(".wav"); });
  }
  void deleteAudioArchive(QUuid id, HistoryAnswer<Done> answer) override {
    call<Done>(QStringLiteral("deleteAudioArchive"), [this, id, answer](Expected<Done, HistoryFailure> result) {
      if (result && undeletable.contains(id)) {
        return answer(unexpected(HistoryFailure{QStringLiteral("Could not delete the recording.")}));
      }
      // Runs only on success, so a failed deletion leaves the archive unchanged. An id that is not
      // in the archive still succeeds.
      if (result) remove(id);
      answer(std::move(result));
    }, [] { return Done{}; });
  }
  void deleteAllAudioArchives(HistoryAnswer<int> answer) override {
    call<int>(QStringLiteral("deleteAllAudioArchives"), std::move(answer), [this] {
      const int found = static_cast<int>(archive.size());
      archive.clear();
      return found;
    });
  }
  void purgeAudioArchive(QDateTime olderThan, HistoryAnswer<int> answer) override {
    lastPurgeCutoff = olderThan;
    call<int>(QStringLiteral("purgeAudioArchive"), std::move(answer), [this, olderThan] {
      // The comparison is strict: a recording started exactly at the cutoff is kept.
      return static_cast<int>(std::erase_if(archive, [&](const auto& r) { return r.startedAt < olderThan; }));
    });
  }
  // Notes the budget but deletes nothing, so the count answered is zero whatever the archive's
  // size.
  void enforceAudioArchiveSizeBudget(qint64 budgetBytes, HistoryAnswer<int> answer) override {
    lastBudget = budgetBytes;
    call<int>(QStringLiteral("enforceAudioArchiveSizeBudget"), std::move(answer), [] { return 0; });
  }
  void record(QUuid dictationID, HistoryAnswer<std::optional<storage::DictationRecord>> answer) override {
    call<std::optional<storage::DictationRecord>>(
        QStringLiteral("record"),
        [this, dictationID, answer](Expected<std::optional<storage::DictationRecord>, HistoryFailure> result) {
          if (result && unreadableDictations.contains(dictationID)) {
            return answer(unexpected(HistoryFailure::of(storage::DictationVaultError::invalidRecord())));
          }
          answer(std::move(result));
        },
        [this, dictationID]() -> std::optional<storage::DictationRecord> {
          const auto found = dictations.find(dictationID);
          // An unknown dictation is a successful answer without a record, unlike an unreadable
          // one, which is a failure.
          if (found == dictations.end()) return std::nullopt;
          return found->second;
        });
  }
  void exportArchive(Recordings records, storage::AudioArchiveExportOptions options, Transcripts texts,
                     QString destination, HistoryAnswer<Done> answer) override {
    // Stored before the outcome is known, so an export that is held or fails is listed too.
    exports.push_back({records, options, texts, destination});
    call<Done>(QStringLiteral("exportArchive"), std::move(answer), [] { return Done{}; });
  }

 private:
  void remove(const QUuid& id) {
    std::erase_if(archive, [&](const auto& r) { return r.id == id; });
  }

  // Callers must name T, as it cannot be deduced from a lambda passed for `value`.
  template <class T>
  void call(const QString& name, HistoryAnswer<T> answer, std::function<T()> value) {
    calls << name;
    auto complete = [this, name, answer = std::move(answer), value = std::move(value)] {
      // Checked before `value` runs, so a failing deletion or purge changes nothing.
      if (auto failure = failing.find(name); failure != failing.end()) return answer(unexpected(failure->second));
      answer(value());
    };
    if (holds) pending.push_back({name, std::move(complete)});
    else complete();
  }
};

}  // namespace pellumar::app::testing
