// The dictation lifecycle of the history store: a row from the start of a recording to its
// insertion, failure or removal, and the closing of rows a previous run left unfinished.
#include <cmath>

#include "database/SqliteDatabase.h"
#include "pellumar/storage/crypto/SealedContexts.h"
#include "pellumar/core/text/DictationWordCounter.h"
#include "pellumar/storage/history/DictationMetrics.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "vault/VaultTime.h"

namespace pellumar::storage {

namespace {

using SealedContexts::encryptionContext;
using SealedContexts::upperText;

Status<VaultError> runChanging(SqliteDatabase& database, SqliteStatement& statement) {
  if (auto ran = statement.run(); !ran) return unexpected(ran.error());
  if (database.changes() == 0) return unexpected(DictationVaultError::missingRecord());
  return Done{};
}

struct InterruptedEntry {
  QUuid id;
  double startedAt = 0;
  bool persistenceSuppressed = false;
};

}  // namespace

Status<VaultError> DictationVault::begin(const DictationDraft& draft) {
  if (!draft.startedAt.isValid()) return unexpected(DictationVaultError::invalidRecord());
  if (!validatedRecoveryAudioPath(draft.recoveryAudioPath, draft.id)) return unexpected(DictationVaultError::invalidRecord());
  auto statement = database_->prepare(
      "INSERT INTO dictations (id, started_at, language, model_id, target_bundle_id, target_app_name, category, "
      "status, recovery_audio_path) VALUES (?, ?, ?, ?, ?, ?, ?, 'recording', ?);");
  if (!statement) return unexpected(statement.error());
  statement->bind(1, upperText(draft.id));
  statement->bind(2, VaultTime::seconds(draft.startedAt));
  statement->bind(3, draft.language);
  statement->bind(4, draft.modelID);
  statement->bind(5, draft.targetBundleID);
  statement->bind(6, draft.targetAppName);
  statement->bind(7, toString(draft.category));
  statement->bind(8, draft.recoveryAudioPath);
  if (auto ran = statement->run(); !ran) return unexpected(ran.error());
  return Done{};
}

Status<VaultError> DictationVault::markTranscribing(const QUuid& id, double durationSeconds) {
  if (!std::isfinite(durationSeconds) || durationSeconds < 0) return unexpected(DictationVaultError::invalidRecord());
  auto statement =
      database_->prepare("UPDATE dictations SET status = 'transcribing', duration_seconds = ? WHERE id = ?;");
  if (!statement) return unexpected(statement.error());
  statement->bind(1, durationSeconds);
  statement->bind(2, upperText(id));
  return runChanging(*database_, *statement);
}

Status<VaultError> DictationVault::storePartialTranscript(const QUuid& id, const QString& rawTranscript,
                                                          const QString& finalTranscript, qint64 correctionCount) {
  const qint64 words = DictationWordCounter::count(finalTranscript);
  auto raw = cipher_.seal(rawTranscript, encryptionContext(id, QStringLiteral("raw")));
  if (!raw) return unexpected(raw.error());
  auto final = cipher_.seal(finalTranscript, encryptionContext(id, QStringLiteral("final")));
  if (!final) return unexpected(final.error());
  auto statement = database_->prepare(
      "UPDATE dictations SET raw_transcript = ?, final_transcript = ?, word_count = ?, correction_count = ?, "
      "is_partial = 1, metrics_version = 0 WHERE id = ?;");
  if (!statement) return unexpected(statement.error());
  statement->bindBlob(1, *raw);
  statement->bindBlob(2, *final);
  statement->bind(3, words);
  statement->bind(4, correctionCount);
  statement->bind(5, upperText(id));
  return runChanging(*database_, *statement);
}

Status<VaultError> DictationVault::storeTranscript(const QUuid& id, const QString& rawTranscript,
                                                   const QString& finalTranscript, const QDateTime& completedAt,
                                                   qint64 correctionCount, bool isPartial, qint64 metricsVersion) {
  if (!completedAt.isValid() || correctionCount < 0 || metricsVersion < 0) {
    return unexpected(DictationVaultError::invalidRecord());
  }
  const qint64 words = DictationWordCounter::count(finalTranscript);
  auto raw = cipher_.seal(rawTranscript, encryptionContext(id, QStringLiteral("raw")));
  if (!raw) return unexpected(raw.error());
  auto final = cipher_.seal(finalTranscript, encryptionContext(id, QStringLiteral("final")));
  if (!final) return unexpected(final.error());
  auto duration = durationSeconds(id);
  if (!duration) return unexpected(duration.error());
  auto statement = database_->prepare(
      "UPDATE dictations SET completed_at = ?, raw_transcript = ?, final_transcript = ?, word_count = ?, "
      "words_per_minute = ?, correction_count = ?, is_partial = ?, status = 'ready', error_message = NULL, "
      "insertion_outcome = NULL, metrics_version = ? WHERE id = ?;");
  if (!statement) return unexpected(statement.error());
  statement->bind(1, VaultTime::seconds(completedAt));
  statement->bindBlob(2, *raw);
  statement->bindBlob(3, *final);
  statement->bind(4, words);
  statement->bind(5, DictationMetrics::wordsPerMinute(words, *duration));
  statement->bind(6, correctionCount);
  statement->bind(7, qint64(isPartial ? 1 : 0));
  statement->bind(8, isPartial ? qint64(0) : metricsVersion);
  statement->bind(9, upperText(id));
  return runChanging(*database_, *statement);
}

Status<VaultError> DictationVault::recordDecodingModel(const QUuid& id, const QString& modelID) {
  if (modelID.isEmpty()) return unexpected(DictationVaultError::invalidRecord());
  auto statement = database_->prepare("UPDATE dictations SET model_id = ? WHERE id = ?;");
  if (!statement) return unexpected(statement.error());
  statement->bind(1, modelID);
  statement->bind(2, upperText(id));
  return runChanging(*database_, *statement);
}

Status<VaultError> DictationVault::updateFinalTranscript(const QUuid& id, const QString& finalTranscript) {
  const qint64 words = DictationWordCounter::count(finalTranscript);
  auto final = cipher_.seal(finalTranscript, encryptionContext(id, QStringLiteral("final")));
  if (!final) return unexpected(final.error());
  auto duration = durationSeconds(id);
  if (!duration) return unexpected(duration.error());
  auto statement = database_->prepare(
      "UPDATE dictations SET final_transcript = ?, word_count = ?, words_per_minute = ? "
      "WHERE id = ? AND final_transcript IS NOT NULL;");
  if (!statement) return unexpected(statement.error());
  statement->bindBlob(1, *final);
  statement->bind(2, words);
  statement->bind(3, DictationMetrics::wordsPerMinute(words, *duration));
  statement->bind(4, upperText(id));
  return runChanging(*database_, *statement);
}

Status<VaultError> DictationVault::markInsertion(const QUuid& id, DictationStatus outcome) {
  if (outcome != DictationStatus::inserted && outcome != DictationStatus::copiedOnly) {
    return unexpected(DictationVaultError::invalidRecord());
  }
  auto statement = database_->prepare("UPDATE dictations SET status = ?, insertion_outcome = ? WHERE id = ?;");
  if (!statement) return unexpected(statement.error());
  statement->bind(1, toString(outcome));
  statement->bind(2, toString(outcome));
  statement->bind(3, upperText(id));
  return runChanging(*database_, *statement);
}

Status<VaultError> DictationVault::suppressPersistence(const QUuid& id) {
  auto statement = database_->prepare("UPDATE dictations SET persistence_suppressed = 1 WHERE id = ?;");
  if (!statement) return unexpected(statement.error());
  statement->bind(1, upperText(id));
  return runChanging(*database_, *statement);
}

Status<VaultError> DictationVault::applyFailure(const QUuid& id, const QString& message, bool retainAudio,
                                                const QDateTime& now,
                                                const std::optional<QDateTime>& recoveryExpiresAt) {
  // The expiry: none without kept audio, the caller's when given, else a day after the start
  // as stored (computed in the statement, so no second read is needed).
  auto statement = database_->prepare(
      "UPDATE dictations SET status = 'failed', completed_at = ?, error_message = ?, "
      "recovery_audio_expires_at = CASE WHEN ? = 0 THEN NULL WHEN ? IS NOT NULL THEN ? ELSE started_at + ? END "
      "WHERE id = ?;");
  if (!statement) return unexpected(statement.error());
  statement->bind(1, VaultTime::seconds(now));
  statement->bind(2, message);
  statement->bind(3, qint64(retainAudio ? 1 : 0));
  if (recoveryExpiresAt) {
    statement->bind(4, VaultTime::seconds(*recoveryExpiresAt));
    statement->bind(5, VaultTime::seconds(*recoveryExpiresAt));
  } else {
    statement->bindNull(4);
    statement->bindNull(5);
  }
  statement->bind(6, recoveryLifetime);
  statement->bind(7, upperText(id));
  if (auto changed = runChanging(*database_, *statement); !changed) return changed;
  return retainAudio ? sealRecoveryAudio(id) : deleteRecoveryAudioAndClear(id);
}

Status<VaultError> DictationVault::markFailed(const QUuid& id, const QString& message, bool retainAudio,
                                              const QDateTime& now, const std::optional<QDateTime>& recoveryExpiresAt) {
  return applyFailure(id, message, retainAudio, now, recoveryExpiresAt);
}

Status<VaultError> DictationVault::deleteRow(const QUuid& id) {
  auto statement = database_->prepare("DELETE FROM dictations WHERE id = ?;");
  if (!statement) return unexpected(statement.error());
  statement->bind(1, upperText(id));
  if (auto ran = statement->run(); !ran) return unexpected(ran.error());
  return checkpoint();
}

Status<VaultError> DictationVault::checkpoint() {
  if (auto done = database_->execute("PRAGMA wal_checkpoint(TRUNCATE);"); !done) return unexpected(done.error());
  return Done{};
}

Status<VaultError> DictationVault::discard(const QUuid& id) {
  if (auto cleared = deleteRecoveryAudioAndClear(id); !cleared) return cleared;
  return deleteRow(id);
}

Expected<double, VaultError> DictationVault::durationSeconds(const QUuid& id) {
  auto statement = database_->prepare("SELECT duration_seconds FROM dictations WHERE id = ?;");
  if (!statement) return unexpected(statement.error());
  statement->bind(1, upperText(id));
  auto row = statement->step();
  if (!row) return unexpected(row.error());
  if (!*row) return unexpected(DictationVaultError::missingRecord());
  return statement->real(0);
}

Expected<int, VaultError> DictationVault::recoverInterrupted(bool retainAudio, const QDateTime& now) {
  std::vector<InterruptedEntry> entries;
  {
    auto statement = database_->prepare(
        "SELECT id, started_at, persistence_suppressed FROM dictations "
        "WHERE status IN ('recording', 'transcribing');");
    if (!statement) return unexpected(statement.error());
    for (;;) {
      // A busy or failing database must not pass for a short list: the rows not seen would stay
      // "recording" with nobody told.
      auto row = statement->step();
      if (!row) return unexpected(row.error());
      if (!*row) break;
      const QUuid id = QUuid::fromString(statement->text(0).value_or(QString()));
      if (id.isNull()) continue;
      entries.push_back({id, statement->real(1), statement->integer(2) == 1});
    }
  }
  for (const InterruptedEntry& entry : entries) {
    if (entry.persistenceSuppressed) {
      if (auto cleared = deleteRecoveryAudioAndClear(entry.id); !cleared) return unexpected(cleared.error());
      if (auto deleted = deleteRow(entry.id); !deleted) return unexpected(deleted.error());
      continue;
    }
    const QDateTime expiry = VaultTime::fromSeconds(entry.startedAt + static_cast<double>(recoveryLifetime));
    if (auto failed = applyFailure(entry.id, interruptionMessage, retainAudio, now, expiry); !failed) {
      return unexpected(failed.error());
    }
  }
  return static_cast<int>(entries.size());
}

}  // namespace pellumar::storage
