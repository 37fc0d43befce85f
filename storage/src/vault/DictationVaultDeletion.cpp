// Deleting history: single and bulk deletion, the two history lists, erasing the transcripts or
// everything (the key included), the retention purge and the compaction after an erase.
#include <QFile>
#include <QFileInfo>
#include <set>

#include "database/SqliteDatabase.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/storage/crypto/SealedContexts.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "vault/VaultTime.h"

namespace pellumar::storage {

namespace {

using SealedContexts::upperText;

constexpr const char* standardHistory = "status != 'failed' AND is_partial = 0";
constexpr const char* recoveryHistory = "status = 'failed' OR is_partial = 1";
constexpr const char* retained = "started_at < ? AND status NOT IN ('recording', 'transcribing')";

Status<VaultError> removeFile(const QString& path) {
  if (QFile::remove(path)) return Done{};
  return unexpected(FileSystemError{FileSystemError::Kind::writeFailed,
                                    QStringLiteral("Could not delete the recording %1.").arg(path)});
}

// The work's first error wins; the checkpoint still runs, so what was deleted before the error
// leaves the write-ahead log too.
template <typename T>
Expected<T, VaultError> thenCheckpoint(Status<VaultError> work, Status<VaultError> checkpointed, T value) {
  if (!work) return unexpected(work.error());
  if (!checkpointed) return unexpected(checkpointed.error());
  return value;
}

}  // namespace

void DictationVault::useSettings(std::shared_ptr<SettingsStore> defaults) { settings_ = std::move(defaults); }

Expected<std::vector<QUuid>, VaultError> DictationVault::recordIDs(const char* whereClause, const Binder& bindWhere) {
  const QByteArray sql = QByteArray("SELECT id FROM dictations WHERE ") + whereClause + ';';
  auto statement = database_->prepare(sql.constData());
  if (!statement) return unexpected(statement.error());
  if (bindWhere) bindWhere(*statement);
  std::vector<QUuid> ids;
  for (;;) {
    auto row = statement->step();
    if (!row) return unexpected(row.error());
    if (!*row) break;
    const QUuid id = QUuid::fromString(statement->text(0).value_or(QString()));
    if (!id.isNull()) ids.push_back(id);
  }
  return ids;
}

Status<VaultError> DictationVault::removeDictation(const QUuid& id) {
  if (auto cleared = deleteRecoveryAudioAndClear(id); !cleared) return cleared;
  auto statement = database_->prepare("DELETE FROM dictations WHERE id = ?;");
  if (!statement) return unexpected(statement.error());
  statement->bind(1, upperText(id));
  if (auto ran = statement->run(); !ran) return unexpected(ran.error());
  return Done{};
}

Status<VaultError> DictationVault::deleteRecordsWithoutCheckpoint(const std::vector<QUuid>& ids, int& deleted) {
  const std::set<QUuid> distinct(ids.begin(), ids.end());
  for (const QUuid& id : distinct) {
    std::optional<QString> status;
    {
      auto statement = database_->prepare("SELECT status FROM dictations WHERE id = ?;");
      if (!statement) return unexpected(statement.error());
      statement->bind(1, upperText(id));
      // A busy or failing database is an error, never "no row": the row would stay and nobody
      // would be told.
      auto row = statement->step();
      if (!row) return unexpected(row.error());
      if (*row) status = statement->text(0);
    }
    if (status == QStringLiteral("recording") || status == QStringLiteral("transcribing")) continue;
    if (!status) {
      // The dictation is gone already (expired): what is left of it are its usage figures.
      if (auto removed = removeUsageMetadata(id, false); !removed) return removed;
      continue;
    }
    if (auto removed = removeDictation(id); !removed) return removed;
    ++deleted;
  }
  return Done{};
}

Expected<int, VaultError> DictationVault::deleteRecords(const std::vector<QUuid>& ids) {
  int deleted = 0;
  auto work = deleteRecordsWithoutCheckpoint(ids, deleted);
  return thenCheckpoint(std::move(work), checkpoint(), deleted);
}

Status<VaultError> DictationVault::deleteRecord(const QUuid& id) {
  auto deleted = deleteRecords({id});
  if (!deleted) return unexpected(deleted.error());
  return Done{};
}

Expected<int, VaultError> DictationVault::deleteStandardHistory() {
  auto ids = recordIDs(standardHistory, {});
  if (!ids) return unexpected(ids.error());
  int deleted = 0;
  if (auto work = deleteRecordsWithoutCheckpoint(*ids, deleted); !work) {
    return thenCheckpoint(std::move(work), checkpoint(), deleted);
  }
  // Ends with its own checkpoint, the one of the whole operation.
  if (auto cleared = clearUsageMetadata(); !cleared) return unexpected(cleared.error());
  return deleted;
}

Expected<int, VaultError> DictationVault::deleteRecoveryHistory() {
  auto ids = recordIDs(recoveryHistory, {});
  if (!ids) return unexpected(ids.error());
  return deleteRecords(*ids);
}

Status<VaultError> DictationVault::deleteAllTranscripts() {
  std::function<Status<VaultError>()> work = [&]() -> Status<VaultError> {
    if (auto done = database_->execute(
            "DELETE FROM dictations WHERE recovery_audio_path IS NULL;"
            "UPDATE dictations SET raw_transcript = NULL, final_transcript = NULL, word_count = 0, "
            "words_per_minute = 0, correction_count = 0, is_partial = 0, metrics_version = 0;"
            "DELETE FROM usage_metrics;");
        !done) {
      return unexpected(done.error());
    }
    return restartInsightsCoverage();
  };
  if (auto done = database_->transaction(work); !done) return done;
  if (auto done = checkpoint(); !done) return done;
  if (settings_) HistoryPreferences(*settings_).setVaultNeedsVacuum(true);
  return Done{};
}

Status<VaultError> DictationVault::deleteAll() {
  auto recoveries = recoveryEntries("1 = 1", {});
  if (!recoveries) return unexpected(recoveries.error());
  for (const AudioEntry& entry : *recoveries) {
    const auto validated = validatedRecoveryAudioPath(entry.path, entry.id);
    if (!validated || !QFileInfo(*validated).isFile()) continue;
    if (auto removed = removeFile(*validated); !removed) return removed;
  }
  if (auto archives = deleteAllAudioArchives(); !archives) return unexpected(archives.error());
  for (const char* statement : {"DELETE FROM dictations;", "DELETE FROM correction_rules;",
                                "DELETE FROM correction_candidates;", "DELETE FROM dictionary_terms;"}) {
    if (auto done = database_->execute(statement); !done) return unexpected(done.error());
  }
  if (auto off = setUsageMetadataRetentionEnabled(false, QDateTime::currentDateTimeUtc()); !off) return off;
  if (auto done = checkpoint(); !done) return done;
  // Only the old key goes with the content it sealed, never before: a failure above leaves the
  // key that opens what is still there.
  if (auto removed = keyProvider_->deleteKey(); !removed) return unexpected(removed.error());
  auto fresh = TranscriptCipher::fromProvider(*keyProvider_);
  if (!fresh) return unexpected(fresh.error());
  cipher_ = std::move(*fresh);
  if (settings_) HistoryPreferences(*settings_).setVaultNeedsVacuum(true);
  return Done{};
}

Status<VaultError> DictationVault::vacuumIfNeeded() {
  if (!settings_) return Done{};
  HistoryPreferences preferences(*settings_);
  if (!preferences.vaultNeedsVacuum()) return Done{};
  if (auto done = database_->execute("VACUUM;"); !done) return unexpected(done.error());
  preferences.setVaultNeedsVacuum(false);
  return Done{};
}

Expected<int, VaultError> DictationVault::purgeRecords(const QDateTime& startedBefore) {
  const double cutoff = VaultTime::seconds(startedBefore);
  auto ids = recordIDs(retained, [&](SqliteStatement& statement) { statement.bind(1, cutoff); });
  if (!ids) return unexpected(ids.error());
  if (ids->empty()) return 0;
  std::function<Status<VaultError>()> work = [&]() -> Status<VaultError> {
    // While the flag is up the delete trigger keeps the usage figures and their coverage:
    // expiry is not the user removing a dictation.
    if (auto up = database_->execute("UPDATE insights_state SET automatic_expiry = 1 WHERE id = 1;"); !up) {
      return unexpected(up.error());
    }
    for (const QUuid& id : *ids) {
      if (auto removed = removeDictation(id); !removed) return removed;
    }
    if (auto down = database_->execute("UPDATE insights_state SET automatic_expiry = 0 WHERE id = 1;"); !down) {
      return unexpected(down.error());
    }
    return Done{};
  };
  if (auto done = database_->transaction(work); !done) return unexpected(done.error());
  if (auto done = checkpoint(); !done) return unexpected(done.error());
  return static_cast<int>(ids->size());
}

}  // namespace pellumar::storage
