// Deleting history: single and bulk deletion, the two history lists, erasing the transcripts or
// everything (the key included), the retention purge and the compaction after an erase.
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <set>

#include "database/SqliteDatabase.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/platform/audio/PartialRecordingRecovery.h"
#include "pellumar/storage/crypto/SealedContexts.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "vault/VaultTime.h"

namespace pellumar::storage {

namespace {

using SealedContexts::upperText;

constexpr const char* standardHistory = "status != 'failed' AND is_partial = 0";
constexpr const char* recoveryHistory = "status = 'failed' OR is_partial = 1";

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

QSet<QString> DictationVault::recordingsWithPartials() const {
  QSet<QString> names;
  const QString marker = QStringLiteral(".partial-");
  for (const QString& name :
       QDir(recoveryDirectory_).entryList({QStringLiteral("*.partial-*")}, QDir::Files | QDir::System | QDir::Hidden)) {
    names.insert(name.left(name.indexOf(marker)));
  }
  return names;
}

Expected<DictationVault::DictationFiles, VaultError> DictationVault::removeDictationRow(
    const QUuid& id, const std::optional<QString>& recoveryPath) {
  auto statement = database_->prepare("DELETE FROM dictations WHERE id = ?;");
  if (!statement) return unexpected(statement.error());
  statement->bind(1, upperText(id));
  if (auto ran = statement->run(); !ran) return unexpected(ran.error());
  DictationFiles files{QFileInfo(recoveryAudioPath(id)).fileName(), std::nullopt};
  if (recoveryPath) {
    if (const auto validated = validatedRecoveryAudioPath(*recoveryPath, id)) files.recording = *validated;
  }
  return files;
}

Status<VaultError> DictationVault::removeDictationFiles(const std::vector<DictationFiles>& removed,
                                                       const QSet<QString>& withPartials) {
  // Every file is tried: one that cannot go does not keep the others of rows already deleted.
  Status<VaultError> outcome = Done{};
  for (const DictationFiles& files : removed) {
    // What a recorder that died left of this dictation's recording is its audio too.
    if (withPartials.contains(files.ownName)) removeAbandonedPartialRecordings(recoveryDirectory_, files.ownName);
    if (files.recording && QFileInfo(*files.recording).isFile()) {
      if (auto gone = removeFile(*files.recording); !gone && outcome) outcome = gone;
    }
  }
  return outcome;
}

Status<VaultError> DictationVault::deleteRecordsWithoutCheckpoint(const std::vector<QUuid>& ids, int& deleted) {
  const std::set<QUuid> distinct(ids.begin(), ids.end());
  const QSet<QString> withPartials = recordingsWithPartials();
  // A row's audio goes only once its deletion is committed: a row that comes back comes back
  // with its recording.
  std::vector<DictationFiles> committedFiles;
  std::optional<DictationFiles> rowFiles;
  auto deleteOne = [&](const QUuid& id) -> Status<VaultError> {
    std::optional<QString> status;
    std::optional<QString> recoveryPath;
    {
      auto statement = database_->prepare("SELECT status, recovery_audio_path FROM dictations WHERE id = ?;");
      if (!statement) return unexpected(statement.error());
      statement->bind(1, upperText(id));
      // A busy or failing database is an error, never "no row": the row would stay and nobody
      // would be told.
      auto row = statement->step();
      if (!row) return unexpected(row.error());
      if (*row) {
        status = statement->text(0);
        recoveryPath = statement->text(1);
      }
    }
    if (status == QStringLiteral("recording") || status == QStringLiteral("transcribing")) return Done{};
    // The dictation is gone already (expired): what is left of it are its usage figures.
    if (!status) return forgetUsageMetadata(id);
    auto removed = removeDictationRow(id, recoveryPath);
    if (!removed) return unexpected(removed.error());
    rowFiles = std::move(*removed);
    ++deleted;
    return Done{};
  };
  // One commit for the whole run rather than two per row, which is what makes a large history go
  // at once. Each row is a savepoint of its own, so a failing row takes back only itself and the
  // rows before it are committed, as if each had been deleted alone.
  if (auto begun = database_->execute("BEGIN IMMEDIATE;"); !begun) return unexpected(begun.error());
  Status<VaultError> outcome = Done{};
  for (const QUuid& id : distinct) {
    if (auto saved = database_->execute("SAVEPOINT deletion;"); !saved) {
      outcome = unexpected(saved.error());
      break;
    }
    const int before = deleted;
    rowFiles.reset();
    if (auto done = deleteOne(id); !done) {
      (void)database_->execute("ROLLBACK TO deletion;");
      (void)database_->execute("RELEASE deletion;");
      deleted = before;
      outcome = done;
      break;
    }
    if (auto released = database_->execute("RELEASE deletion;"); !released) {
      outcome = unexpected(released.error());
      break;
    }
    if (rowFiles) committedFiles.push_back(std::move(*rowFiles));
  }
  if (auto committed = database_->execute("COMMIT;"); !committed) {
    (void)database_->execute("ROLLBACK;");
    deleted = 0;
    if (outcome) outcome = unexpected(committed.error());
    return outcome;
  }
  if (auto filesGone = removeDictationFiles(committedFiles, withPartials); !filesGone && outcome) outcome = filesGone;
  return outcome;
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
  if (auto archives = deleteAllAudioArchives(); !archives) return unexpected(archives.error());
  // The recovery recordings go once their rows are gone: a failing delete leaves the rows with
  // their audio.
  if (auto done = database_->execute("DELETE FROM dictations;"); !done) return unexpected(done.error());
  for (const AudioEntry& entry : *recoveries) {
    const auto validated = validatedRecoveryAudioPath(entry.path, entry.id);
    if (!validated || !QFileInfo(*validated).isFile()) continue;
    if (auto removed = removeFile(*validated); !removed) return removed;
  }
  for (const char* statement : {"DELETE FROM correction_rules;", "DELETE FROM correction_candidates;",
                                "DELETE FROM dictionary_terms;"}) {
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
  std::vector<AudioEntry> expired;
  {
    auto statement = database_->prepare(
        "SELECT id, recovery_audio_path FROM dictations WHERE started_at < ? AND status NOT IN ('recording', 'transcribing');");
    if (!statement) return unexpected(statement.error());
    statement->bind(1, cutoff);
    for (;;) {
      auto row = statement->step();
      if (!row) return unexpected(row.error());
      if (!*row) break;
      const QUuid id = QUuid::fromString(statement->text(0).value_or(QString()));
      if (!id.isNull()) expired.push_back({id, statement->text(1).value_or(QString())});
    }
  }
  if (expired.empty()) return 0;
  const QSet<QString> withPartials = recordingsWithPartials();
  std::vector<DictationFiles> expiredFiles;
  std::function<Status<VaultError>()> work = [&]() -> Status<VaultError> {
    expiredFiles.clear();
    // While the flag is up the delete trigger keeps the usage figures and their coverage:
    // expiry is not the user removing a dictation.
    if (auto up = database_->execute("UPDATE insights_state SET automatic_expiry = 1 WHERE id = 1;"); !up) {
      return unexpected(up.error());
    }
    for (const AudioEntry& entry : expired) {
      const auto path = entry.path.isEmpty() ? std::nullopt : std::optional<QString>(entry.path);
      auto removed = removeDictationRow(entry.id, path);
      if (!removed) return unexpected(removed.error());
      expiredFiles.push_back(std::move(*removed));
    }
    if (auto down = database_->execute("UPDATE insights_state SET automatic_expiry = 0 WHERE id = 1;"); !down) {
      return unexpected(down.error());
    }
    return Done{};
  };
  if (auto done = database_->transaction(work); !done) return unexpected(done.error());
  // The recordings go once the rows' deletion is committed.
  const auto filesGone = removeDictationFiles(expiredFiles, withPartials);
  if (auto done = checkpoint(); !done) return unexpected(done.error());
  if (!filesGone) return unexpected(filesGone.error());
  return static_cast<int>(expired.size());
}

}  // namespace pellumar::storage
