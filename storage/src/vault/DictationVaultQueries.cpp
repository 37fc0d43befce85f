// The history listings: reading rows back as records, repairing failed dictations whose text no
// longer opens, and removing rows that cannot be read.
#include <QFileInfo>
#include <algorithm>

#include "database/SqliteDatabase.h"
#include "pellumar/storage/crypto/SealedContexts.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "vault/AudioPathCheck.h"
#include "vault/PrivateVaultDirectory.h"
#include "vault/VaultTime.h"

namespace pellumar::storage {

namespace {

// The usage statement `select` over the dictations started in [start, min(end, now)) and
// completed by now.
Expected<SqliteStatement, DictationVaultError> prepareUsage(SqliteDatabase& database, const char* select,
                                                            const QDateTime& start, const QDateTime& end,
                                                            const QDateTime& now) {
  // The select text is joined straight to WHERE, so it must end in a space and expose started_at
  // and completed_at. A dictation without a completion time drops out here, since a comparison
  // with NULL is not true in SQL.
  const double nowSeconds = VaultTime::seconds(now);
  const QByteArray sql = QByteArray(select) + "WHERE started_at >= ? AND started_at < ? AND completed_at <= ?;";
  auto statement = database.prepare(sql.constData());
  if (!statement) return statement;
  statement->bind(1, VaultTime::seconds(start));
  // An end that still lies ahead is pulled back to now: for a day ending at 24:00 and asked for at
  // 15:00, the bound is 15:00.
  statement->bind(2, std::min(VaultTime::seconds(end), nowSeconds));
  statement->bind(3, nowSeconds);
  return statement;
}

using SealedContexts::encryptionContext;
using SealedContexts::upperText;

// Positions of the record columns, in the order of the query.
enum Column {
  cId,
  cStartedAt,
  cCompletedAt,
  cDuration,
  cRaw,
  cFinal,
  cWordCount,
  cWordsPerMinute,
  cLanguage,
  cModel,
  cBundle,
  cAppName,
  cCategory,
  cOutcome,
  cCorrections,
  cPartial,
  cStatus,
  cRecoveryPath,
  cRecoveryExpiry,
  cErrorMessage,
  cMetricsVersion,
};

// A column added, removed or moved here needs the same change in Column, or the later positions
// read their neighbour's value. The text ends at WHERE, so a caller has to supply a condition even
// when it wants every row.
constexpr const char* recordColumns =
    "SELECT id, started_at, completed_at, duration_seconds, raw_transcript, final_transcript, word_count, "
    "words_per_minute, language, model_id, target_bundle_id, target_app_name, category, insertion_outcome, "
    "correction_count, is_partial, status, recovery_audio_path, recovery_audio_expires_at, error_message, "
    "metrics_version FROM dictations WHERE ";

std::optional<QDateTime> optionalTime(const SqliteStatement& row, int column) {
  // SQLite hands back 0.0 when a NULL is read as a real, so without this test a missing time would
  // turn into a plausible date.
  if (row.isNull(column)) return std::nullopt;
  return VaultTime::fromSeconds(row.real(column));
}

}  // namespace

// Builds a record from the row the statement stands on and writes nothing back, so records can
// call it twice for one row: strictly first, then tolerantly for a repair. Tolerance covers the
// two sealed texts alone; a missing id, language, model, category or status fails in both modes.
Expected<DictationRecord, VaultError> DictationVault::decodeRecord(const SqliteStatement& row,
                                                                  bool toleratesUnreadableTranscripts,
                                                                  const QString& resolvedRecoveryFolder,
                                                                  const std::optional<QSet<QString>>& linkedRecoveryNames,
                                                                  TranscriptCipher::Opener& opener) const {
  const QUuid id = QUuid::fromString(row.text(cId).value_or(QString()));
  const auto language = row.text(cLanguage);
  const auto modelID = row.text(cModel);
  const auto category = dictationCategoryFromString(row.text(cCategory).value_or(QString()));
  const auto status = dictationStatusFromString(row.text(cStatus).value_or(QString()));
  // Text that is no UUID parses to the null QUuid, so isNull catches a broken id too. The check
  // comes before the texts are opened because the id goes into their encryption context.
  if (id.isNull() || !language || !modelID || !category || !status) {
    return unexpected(DictationVaultError::invalidRecord());
  }
  DictationRecord record;
  record.id = id;
  bool finalUnreadable = false;
  for (const auto& [column, field, target] :
       {std::tuple{cRaw, QStringLiteral("raw"), &record.rawTranscript},
        std::tuple{cFinal, QStringLiteral("final"), &record.finalTranscript}}) {
    const QByteArray stored = row.blob(column);
    // A text that was never stored is no error and leaves the field unset. So does an unreadable
    // one in tolerant mode, which is why records looks at the column again to tell the two apart.
    if (row.isNull(column) || stored.isEmpty()) continue;
    auto opened = opener.open(stored, encryptionContext(id, field));
    if (opened) {
      *target = *opened;
      continue;
    }
    if (!toleratesUnreadableTranscripts) return unexpected(opened.error());
    if (column == cFinal) finalUnreadable = true;
  }
  record.startedAt = VaultTime::fromSeconds(row.real(cStartedAt));
  record.completedAt = optionalTime(row, cCompletedAt);
  record.recoveryAudioExpiresAt = optionalTime(row, cRecoveryExpiry);
  record.durationSeconds = row.real(cDuration);
  // The figures go with the final text: when it cannot be opened they stay at the record's
  // defaults, and the repair in records zeroes the same four columns. An unreadable raw text does
  // not affect them.
  if (!finalUnreadable) {
    record.wordCount = row.integer(cWordCount);
    record.wordsPerMinute = row.real(cWordsPerMinute);
    record.correctionCount = row.integer(cCorrections);
    record.metricsVersion = row.integer(cMetricsVersion);
  }
  record.language = *language;
  record.modelID = *modelID;
  record.targetBundleID = row.text(cBundle);
  record.targetAppName = row.text(cAppName);
  record.errorMessage = row.text(cErrorMessage);
  record.category = *category;
  record.status = *status;
  // An outcome that is not recognised does not reject the row, unlike an unknown category or
  // status.
  if (const auto outcome = row.text(cOutcome)) record.insertionOutcome = dictationStatusFromString(*outcome);
  record.isPartial = row.integer(cPartial) == 1;
  if (const auto path = row.text(cRecoveryPath)) {
    record.recoveryAudioPath = AudioPathCheck::validated(*path, id, recoveryDirectory_, resolvedRecoveryFolder,
                                                         linkedRecoveryNames);
  }
  return record;
}

Expected<std::vector<DictationRecord>, VaultError> DictationVault::records(const char* whereClause,
                                                                           const char* orderAndLimit,
                                                                           const Binder& bindWhere,
                                                                           bool healsPoisonedRows) {
  // Reading and writing are two phases: the loop only notes which rows to repair or remove, and
  // the changes follow once the SELECT has ended. With healsPoisonedRows off both lists stay
  // empty, and the first row that does not decode ends the listing with its error.
  std::vector<DictationRecord> found;
  std::vector<RepairEntry> repairs;
  std::vector<QString> poisoned;
  {
    const QByteArray sql = QByteArray(recordColumns) + whereClause + '\n' + orderAndLimit + ';';
    auto statement = database_->prepare(sql.constData());
    if (!statement) return unexpected(statement.error());
    if (bindWhere) bindWhere(*statement);
    // Every recovery path is checked against the one folder, resolved and read once for the listing.
    const QString resolvedRecoveryFolder = PrivateVaultDirectory::resolved(recoveryDirectory_);
    const auto linkedRecoveryNames = AudioPathCheck::linkedNames(recoveryDirectory_);
    TranscriptCipher::Opener opener = cipher_.opener();
    for (;;) {
      // A step error is the listing's error: a busy database must not pass for a short history.
      auto row = statement->step();
      if (!row) return unexpected(row.error());
      if (!*row) break;
      auto decoded = decodeRecord(*statement, false, resolvedRecoveryFolder, linkedRecoveryNames, opener);
      if (decoded) {
        found.push_back(std::move(*decoded));
        continue;
      }
      const auto idText = statement->text(cId);
      // A NULL id matches no "id = ?" condition, so such a row could not be repaired or removed by
      // its key. It fails the listing even when healing is on.
      if (!healsPoisonedRows || statement->isNull(cId)) return unexpected(decoded.error());
      const QUuid id = QUuid::fromString(idText.value_or(QString()));
      // A category or status this build does not know was most likely written by a newer one:
      // the row is not ours to judge, so it is left on disk and only skipped here.
      const auto category = dictationCategoryFromString(statement->text(cCategory).value_or(QString()));
      const auto status = dictationStatusFromString(statement->text(cStatus).value_or(QString()));
      // Only a row with a usable id is spared this way. One whose id does not parse goes on to the
      // poisoned list, whatever its category and status say.
      if (!id.isNull() && (!category || !status)) continue;

      const auto recoveryPath = statement->text(cRecoveryPath);
      const auto validated = recoveryPath && !id.isNull() ? validatedRecoveryAudioPath(*recoveryPath, id) : std::nullopt;
      // A row that did not decode is kept only if it is a failed dictation whose recovery path
      // passes the check and whose audio file still exists. The tolerant decoding can fail as
      // well, for want of a language or model, and the row is then removed like the others.
      if (status == DictationStatus::failed && validated && QFileInfo(*validated).isFile()) {
        if (auto tolerant = decodeRecord(*statement, true, resolvedRecoveryFolder, linkedRecoveryNames, opener)) {
          // A text has failed when its column holds bytes but the tolerant record has none. With a
          // NULL raw text and a final text that does not open, rawFailed is false and finalFailed
          // is true.
          const bool rawFailed = !statement->isNull(cRaw) && !statement->blob(cRaw).isEmpty() && !tolerant->rawTranscript;
          const bool finalFailed =
              !statement->isNull(cFinal) && !statement->blob(cFinal).isEmpty() && !tolerant->finalTranscript;
          repairs.push_back({id, rawFailed, finalFailed});
          found.push_back(std::move(*tolerant));
          continue;
        }
      }
      poisoned.push_back(idText.value_or(QString()));
    }
  }
  // The SELECT went out of scope with the block above. SQLite leaves it undefined whether a row
  // changed during a running SELECT turns up in it again, so these loops must stay outside that
  // block.
  for (const RepairEntry& repair : repairs) {
    auto statement = database_->prepare(
        "UPDATE dictations SET "
        "raw_transcript = CASE WHEN ? = 1 THEN NULL ELSE raw_transcript END, "
        "final_transcript = CASE WHEN ? = 1 THEN NULL ELSE final_transcript END, "
        "word_count = CASE WHEN ? = 1 THEN 0 ELSE word_count END, "
        "words_per_minute = CASE WHEN ? = 1 THEN 0 ELSE words_per_minute END, "
        "correction_count = CASE WHEN ? = 1 THEN 0 ELSE correction_count END, "
        "metrics_version = CASE WHEN ? = 1 THEN 0 ELSE metrics_version END "
        "WHERE id = ?;");
    if (!statement) return unexpected(statement.error());
    statement->bind(1, qint64(repair.rawFailed ? 1 : 0));
    // Parameter 1 guards the raw text, 2 to 6 guard the final text and its four figures, and 7 is
    // the id. A row that lost only its raw text binds 1, 0, 0, 0, 0, 0 and keeps its word count.
    for (int index = 2; index <= 6; ++index) statement->bind(index, qint64(repair.finalFailed ? 1 : 0));
    statement->bind(7, upperText(repair.id));
    if (auto ran = statement->run(); !ran) return unexpected(ran.error());
    // No changed row means that the dictation disappeared after it was read, so the record already
    // collected for it no longer stands for anything on disk.
    if (database_->changes() == 0) return unexpected(DictationVaultError::missingRecord());
  }
  for (const QString& idText : poisoned) {
    const QUuid id = QUuid::fromString(idText);
    if (!id.isNull()) {
      // The row holds the path to the audio, so the audio is dealt with first. If that fails, the
      // row stays and a later listing can find it again.
      if (auto cleared = deleteRecoveryAudioAndClear(id); !cleared) return unexpected(cleared.error());
      if (auto deleted = deleteRow(id); !deleted) return unexpected(deleted.error());
      continue;
    }
    // An id that does not parse gives no QUuid for deleteRow, so the row is matched by the exact
    // text that was read.
    auto statement = database_->prepare("DELETE FROM dictations WHERE id = ?;");
    if (!statement) return unexpected(statement.error());
    statement->bind(1, idText);
    if (auto ran = statement->run(); !ran) return unexpected(ran.error());
  }
  return found;
}

Expected<std::vector<DictationRecord>, VaultError> DictationVault::recent(qint64 limit) {
  // SQLite takes a negative LIMIT as no limit at all, so the floor of 1 keeps a -1 from loading
  // the whole history; 0 gives one row as well. The limit counts rows read, not records returned:
  // with a limit of 20 and two rows skipped or removed, 18 come back.
  return records("1 = 1", "ORDER BY started_at DESC LIMIT ?",
                 [&](SqliteStatement& statement) { statement.bind(1, std::max<qint64>(1, limit)); }, true);
}

Expected<std::optional<DictationRecord>, VaultError> DictationVault::record(const QUuid& id) {
  // Healing is off, so looking up one dictation does not alter or remove its row: an unreadable
  // one comes back as an error, an unknown id as an empty optional.
  auto found = records("id = ?", "LIMIT 1", [&](SqliteStatement& statement) { statement.bind(1, upperText(id)); }, false);
  if (!found) return unexpected(found.error());
  if (found->empty()) return std::optional<DictationRecord>();
  return std::optional<DictationRecord>(std::move(found->front()));
}

Status<VaultError> DictationVault::updateCategory(const QUuid& id, DictationCategory category) {
  auto statement = database_->prepare("UPDATE dictations SET category = ? WHERE id = ?;");
  if (!statement) return unexpected(statement.error());
  statement->bind(1, toString(category));
  statement->bind(2, upperText(id));
  if (auto ran = statement->run(); !ran) return unexpected(ran.error());
  // SQLite counts a matched row as changed even if it already had this category, so zero means
  // that the id is not there.
  if (database_->changes() == 0) return unexpected(DictationVaultError::missingRecord());
  return Done{};
}

Expected<std::vector<DictationRecord>, VaultError> DictationVault::history(
    const QDateTime& start, const QDateTime& end, const std::optional<QString>& bundleIdentifier,
    const std::optional<DictationCategory>& category, const QDateTime& now) {
  // The insights_live relation decides which dictations can appear, and the other conditions
  // narrow it. The parameters are numbered, so each is bound once however often the SQL uses it,
  // and a filter bound as NULL lets every row through.
  const double nowSeconds = VaultTime::seconds(now);
  const double endSeconds = std::min(VaultTime::seconds(end), nowSeconds);
  std::optional<QString> categoryName;
  if (category) categoryName = toString(*category);
  // The window is repeated on the rows themselves and the unary plus keeps SQLite from looking
  // each selected id up by its key: it then walks the start-time index of the window in order,
  // instead of gathering every row of a large window, sealed texts included, to sort them.
  return records(
      "started_at >= ?1 AND started_at < ?2 AND +id IN (SELECT id FROM insights_live WHERE started_at >= ?1 "
      "AND started_at < ?2 AND completed_at <= ?3 AND (?4 IS NULL OR COALESCE(target_bundle_id, '') = ?4) "
      "AND (?5 IS NULL OR category = ?5))",
      "ORDER BY started_at DESC",
      [&](SqliteStatement& statement) {
        statement.bind(1, VaultTime::seconds(start));
        statement.bind(2, endSeconds);
        statement.bind(3, nowSeconds);
        statement.bind(4, bundleIdentifier);
        statement.bind(5, categoryName);
      },
      true);
}

Expected<UsageTotals, VaultError> DictationVault::usageTotals(const QDateTime& start, const QDateTime& end,
                                                             const QDateTime& now) {
  // SUM over no rows is NULL in SQL, which COALESCE turns into 0. An aggregate without GROUP BY
  // yields one row even then, so the empty result below is just a fallback.
  auto statement = prepareUsage(*database_, "SELECT COUNT(*), COALESCE(SUM(word_count), 0) FROM insights_live ", start, end, now);
  if (!statement) return unexpected(statement.error());
  auto row = statement->step();
  if (!row) return unexpected(row.error());
  if (!*row) return UsageTotals{};
  return UsageTotals{statement->integer(0), statement->integer(1)};
}

Expected<std::map<QDate, qint64>, VaultError> DictationVault::wordsPerDay(const QDateTime& start, const QDateTime& end,
                                                                           const QDateTime& now) {
  // Not the Insights' dictations alone: the tray panel's days count failed ones as well.
  auto statement = prepareUsage(*database_,
                                "SELECT started_at, word_count FROM (SELECT started_at, completed_at, word_count "
                                "FROM dictations WHERE is_partial = 0 AND persistence_suppressed = 0 "
                                "AND completed_at IS NOT NULL AND word_count > 0) ",
                                start, end, now);
  if (!statement) return unexpected(statement.error());
  std::map<QDate, qint64> words;
  while (true) {
    auto row = statement->step();
    if (!row) return unexpected(row.error());
    if (!*row) break;
    // A dictation counts for the local day it started on, even if it ended after midnight: 120
    // words started at 23:30 UTC go to the next day in a UTC+2 zone. Days without words have no
    // entry, so a caller has to read a missing day as 0.
    words[VaultTime::fromSeconds(statement->real(0)).toLocalTime().date()] += statement->integer(1);
  }
  return words;
}

}  // namespace pellumar::storage
