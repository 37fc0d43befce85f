// Recovery and archived audio of the history store: sealing, reading, archiving, listing and
// removing the files beside the database, never trusting a stored path.
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "database/SqliteDatabase.h"
#include "pellumar/core/base/Log.h"
#include "pellumar/platform/audio/PartialRecordingRecovery.h"
#include "pellumar/storage/crypto/SealedContexts.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "vault/AudioPathCheck.h"
#include "vault/PrivateVaultDirectory.h"
#include "vault/SealedAudioFile.h"
#include "vault/VaultTime.h"

namespace pellumar::storage {

namespace {

PELLUMAR_LOG_CATEGORY(vaultAudioLog, "HistoryAudio")

using SealedContexts::audioContext;
using SealedContexts::upperText;

// The field name goes into the audio context together with the id. A recovery file and its
// archived copy therefore have different contexts, and archiving has to reseal the audio instead
// of copying the bytes.
const QString recoveryField = QStringLiteral("recovery");
const QString archiveField = QStringLiteral("archive");
const QString sealedFormat = QStringLiteral("sealed-v2");

// An absent file counts as removed, so a deletion that stopped halfway can be repeated. exists()
// follows links and is false for one whose target is gone, hence the separate link test;
// QFile::remove then deletes the link and not its target.
Status<VaultError> removeIfPresent(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink()) return Done{};
  if (!QFile::remove(path)) {
    return unexpected(FileSystemError{FileSystemError::Kind::writeFailed, QStringLiteral("Could not delete the recording %1.").arg(path)});
  }
  return Done{};
}

bool fileExists(const QString& path) { return QFileInfo(path).isFile(); }

}  // namespace

// The path is built from the id and the archive table is not consulted, so success means that the
// file is there, not that a row names it.
Expected<QString, VaultError> DictationVault::revealableArchivePath(const QUuid& archiveID) const {
  const auto validated = validatedArchiveAudioPath(archiveAudioPath(archiveID), archiveID);
  if (!validated || !fileExists(*validated)) return unexpected(DictationVaultError::missingRecord());
  return *validated;
}

// Makes a sealed copy of a dictation's recovery audio under the archive's id and adds its row. The
// file is written first and the row second, and the file is taken away again if the row cannot be
// added, so a row is not left without its audio. The recovery file stays where it is.
Status<VaultError> DictationVault::archiveRecording(const QUuid& dictationID, const QUuid& archiveID) {
  {
    // A dictation is archived at most once: a second call succeeds without writing, even with a
    // different archiveID. The braces end this query's statement before the file work and the
    // insert begin.
    auto existing = database_->prepare("SELECT 1 FROM audio_archive WHERE dictation_id = ? LIMIT 1;");
    if (!existing) return unexpected(existing.error());
    existing->bind(1, upperText(dictationID));
    auto row = existing->step();
    if (!row) return unexpected(row.error());
    if (*row) return Done{};
  }
  // The path comes from the id, but is checked all the same: the file itself could be a link that
  // leads out of the folder.
  const auto source = validatedRecoveryAudioPath(recoveryAudioPath(dictationID), dictationID);
  if (!source || !fileExists(*source)) return unexpected(DictationVaultError::invalidRecord());
  const QString target = archiveAudioPath(archiveID);
  if (!validatedArchiveAudioPath(target, archiveID)) return unexpected(DictationVaultError::invalidRecord());
  if (auto written = SealedAudioFile::reseal(cipher_, *source, audioContext(dictationID, recoveryField), true, target,
                                             audioContext(archiveID, archiveField));
      !written) {
    return written;
  }
  // Measured on the sealed copy, because the budget and the total add up what the archive takes on
  // disk, not the length of the plain audio.
  const qint64 sealedSize = QFileInfo(target).size();

  // The details are copied from the dictation's row inside the one statement, so they need not be
  // read first. When that row does not exist, the SELECT yields nothing and the INSERT succeeds
  // with no row added.
  auto insert = database_->prepare(
      "INSERT INTO audio_archive (id, dictation_id, started_at, duration_seconds, file_size, audio_path, language, "
      "model_id, target_bundle_id, target_app_name, category) "
      "SELECT ?, id, started_at, duration_seconds, ?, ?, language, model_id, target_bundle_id, target_app_name, "
      "category FROM dictations WHERE id = ?;");
  if (!insert) {
    (void)QFile::remove(target);
    return unexpected(insert.error());
  }
  insert->bind(1, upperText(archiveID));
  insert->bind(2, sealedSize);
  insert->bind(3, target);
  insert->bind(4, upperText(dictationID));
  auto ran = insert->run();
  // Zero changes means the dictation has no row. The copy just written would then belong to
  // nothing, so it is removed before the missing record is reported.
  if (!ran || database_->changes() == 0) {
    (void)QFile::remove(target);
    if (!ran) return unexpected(ran.error());
    return unexpected(DictationVaultError::missingRecord());
  }
  return Done{};
}

Expected<QByteArray, VaultError> DictationVault::recoveryAudioData(const QUuid& dictationID) const {
  return SealedAudioFile::read(cipher_, recoveryAudioPath(dictationID), audioContext(dictationID, recoveryField), true);
}

// Unlike the recovery reader, which derives its path from the id, this one starts from the path in
// the row, so that path has to pass the check before the file is opened.
Expected<QByteArray, VaultError> DictationVault::archiveAudioData(const QUuid& archiveID) {
  auto statement = database_->prepare("SELECT audio_path, audio_format FROM audio_archive WHERE id = ?;");
  if (!statement) return unexpected(statement.error());
  statement->bind(1, upperText(archiveID));
  auto row = statement->step();
  if (!row) return unexpected(row.error());
  if (!*row) return unexpected(DictationVaultError::invalidRecord());
  const auto path = statement->text(0);
  const auto format = statement->text(1);
  const auto validated = path ? validatedArchiveAudioPath(*path, archiveID) : std::nullopt;
  // A null format compares unequal to the expected text, so such a row is refused just like one
  // with another format.
  if (!validated || format != sealedFormat) return unexpected(DictationVaultError::invalidRecord());
  return SealedAudioFile::read(cipher_, *validated, audioContext(archiveID, archiveField), false);
}

// Seals a plain recording in place. An absent file, or one that is not plain, is reported as done,
// so the call can be repeated for the same dictation, as the pass at opening does.
Status<VaultError> DictationVault::sealRecoveryAudio(const QUuid& id) {
  const QString path = recoveryAudioPath(id);
  if (!fileExists(path)) return Done{};
  if (SealedAudioFile::formatOfFile(path) != SealedAudioFile::Format::plain) return Done{};
  return SealedAudioFile::sealFile(cipher_, path, path, audioContext(id, recoveryField));
}

Expected<std::vector<DictationVault::AudioEntry>, VaultError> DictationVault::recoveryEntries(const char* whereClause,
                                                                                             const Binder& bindWhere) {
  // The parentheses keep the caller's condition whole: with "a OR b" and no parentheses, AND would
  // bind to b alone and rows without a path would come through for a. The clause becomes part of
  // the SQL text, so values belong in bindWhere.
  const QByteArray sql = QByteArray("SELECT id, recovery_audio_path FROM dictations WHERE (") + whereClause +
                         ") AND recovery_audio_path IS NOT NULL;";
  auto statement = database_->prepare(sql.constData());
  if (!statement) return unexpected(statement.error());
  if (bindWhere) bindWhere(*statement);
  std::vector<AudioEntry> entries;
  for (;;) {
    auto row = statement->step();
    if (!row) return unexpected(row.error());
    if (!*row) break;
    const QUuid id = QUuid::fromString(statement->text(0).value_or(QString()));
    const auto path = statement->text(1);
    // A row whose id cannot be read has no expected file to compare with, so it is left out
    // instead of failing the whole list.
    if (id.isNull() || !path) continue;
    entries.push_back({id, *path});
  }
  return entries;
}

Expected<std::vector<DictationVault::AudioEntry>, VaultError> DictationVault::archiveEntries(const char* whereClause,
                                                                                            const Binder& bindWhere) {
  // No parentheses are needed here, since nothing follows the condition. The paths returned are as
  // stored and still unchecked; removeArchiveFiles checks them before it deletes.
  const QByteArray sql = QByteArray("SELECT id, audio_path FROM audio_archive WHERE ") + whereClause + ';';
  auto statement = database_->prepare(sql.constData());
  if (!statement) return unexpected(statement.error());
  if (bindWhere) bindWhere(*statement);
  std::vector<AudioEntry> entries;
  for (;;) {
    auto row = statement->step();
    if (!row) return unexpected(row.error());
    if (!*row) break;
    const QUuid id = QUuid::fromString(statement->text(0).value_or(QString()));
    const auto path = statement->text(1);
    if (id.isNull() || !path) continue;
    entries.push_back({id, *path});
  }
  return entries;
}

// Lists the archives to delete so that the rest fit the budget, newest kept first. With a budget
// of 100 and sizes 60, 150, 30, 20, 5 from newest to oldest, 60 and 30 stay and 10 remains. The
// 150 is marked as too large by itself, 20 does not fit, and 5 goes too although it would.
Expected<std::vector<DictationVault::AudioEntry>, VaultError> DictationVault::archiveEntriesOverBudget(
    qint64 budgetBytes) {
  // A negative budget acts as zero, which marks any archive with a recorded size above zero.
  const qint64 budget = std::max<qint64>(budgetBytes, 0);
  qint64 remaining = budget;
  bool overflowed = false;
  auto statement =
      database_->prepare("SELECT id, audio_path, file_size FROM audio_archive ORDER BY started_at DESC;");
  if (!statement) return unexpected(statement.error());
  std::vector<AudioEntry> marked;
  for (;;) {
    auto row = statement->step();
    if (!row) return unexpected(row.error());
    if (!*row) break;
    const QUuid id = QUuid::fromString(statement->text(0).value_or(QString()));
    const auto path = statement->text(1);
    if (id.isNull() || !path) continue;
    // A negative stored size would raise the remaining budget when subtracted, so it counts as
    // zero.
    const qint64 size = std::max<qint64>(statement->integer(2), 0);
    // An archive larger than the whole budget could not stay in any case. It is marked without
    // setting overflowed, so one huge recording does not push out the older ones that fit.
    if (size > budget) {
      marked.push_back({id, *path});
    } else if (!overflowed && size <= remaining) {
      remaining -= size;
    } else {
      marked.push_back({id, *path});
      // From here on every older archive is marked, even a small one. What is kept is thus an
      // unbroken run of the newest, apart from those too large by themselves.
      overflowed = true;
    }
  }
  return marked;
}

// Shared by the listing and the single look-up, so both apply the same checks. The column numbers
// read below follow the order of this SELECT, and the two must change together.
Expected<std::vector<AudioArchiveRecord>, VaultError> DictationVault::audioArchiveRecords(const char* whereClause,
                                                                                         const char* orderAndLimit,
                                                                                         const Binder& bindWhere) {
  const QByteArray sql = QByteArray(
                             "SELECT id, dictation_id, started_at, duration_seconds, file_size, audio_path, language, "
                             "model_id, target_bundle_id, target_app_name, category FROM audio_archive WHERE ") +
                         whereClause + '\n' + orderAndLimit + ';';
  auto statement = database_->prepare(sql.constData());
  if (!statement) return unexpected(statement.error());
  if (bindWhere) bindWhere(*statement);
  std::vector<AudioArchiveRecord> records;
  // Every path is checked against the one folder, resolved once for the whole listing.
  const QString resolvedFolder = PrivateVaultDirectory::resolved(archiveDirectory_);
  for (;;) {
    auto row = statement->step();
    if (!row) return unexpected(row.error());
    if (!*row) break;
    const QUuid id = QUuid::fromString(statement->text(0).value_or(QString()));
    const QUuid dictationID = QUuid::fromString(statement->text(1).value_or(QString()));
    const auto path = statement->text(5);
    const auto language = statement->text(6);
    const auto modelID = statement->text(7);
    const auto category = dictationCategoryFromString(statement->text(10).value_or(QString()));
    // A row lacking something a record needs is dropped and the listing goes on. The target's
    // bundle id and name are not tested, as they may be absent.
    if (id.isNull() || dictationID.isNull() || !path || !language || !modelID || !category) continue;
    const auto validated = AudioPathCheck::validated(*path, id, archiveDirectory_, resolvedFolder);
    // A row whose path fails the check is hidden too, so a listing can return fewer records than
    // the limit or the table's count.
    if (!validated) continue;
    records.push_back({id, dictationID, VaultTime::fromSeconds(statement->real(2)), statement->real(3),
                       statement->integer(4), *validated, *language, *modelID, statement->text(8),
                       statement->text(9), *category});
  }
  return records;
}

Expected<std::vector<AudioArchiveRecord>, VaultError> DictationVault::audioArchiveRecent(qint64 limit) {
  // SQLite reads a negative LIMIT as no limit at all, so the value is raised to at least 1; a
  // request for 0 therefore still gives one record.
  return audioArchiveRecords("1 = 1", "ORDER BY started_at DESC LIMIT ?",
                             [&](SqliteStatement& statement) { statement.bind(1, std::max<qint64>(1, limit)); });
}

// An empty result covers both an unknown id and a row that the shared checks dropped.
Expected<std::optional<AudioArchiveRecord>, VaultError> DictationVault::audioArchive(const QUuid& archiveID) {
  auto found = audioArchiveRecords("id = ?", "LIMIT 1",
                                   [&](SqliteStatement& statement) { statement.bind(1, upperText(archiveID)); });
  if (!found) return unexpected(found.error());
  if (found->empty()) return std::optional<AudioArchiveRecord>();
  return std::optional<AudioArchiveRecord>(found->front());
}

Status<VaultError> DictationVault::removeArchiveFiles(const AudioEntry& entry) const {
  const auto validated = validatedArchiveAudioPath(entry.path, entry.id);
  // A path that fails the check is left untouched and counts as done. The caller can then still
  // delete the row, which would otherwise stay for good, while the file it names is not this
  // vault's to remove.
  if (!validated) return Done{};
  if (auto removed = removeIfPresent(*validated); !removed) return removed;
  return removeIfPresent(*validated + QStringLiteral(".migration"));
}

// Files go before the row: if a file cannot be removed, the row stays and still names it for
// another attempt. An unknown id deletes nothing and succeeds.
Status<VaultError> DictationVault::deleteAudioArchive(const QUuid& archiveID) {
  auto entries = archiveEntries("id = ?", [&](SqliteStatement& statement) { statement.bind(1, upperText(archiveID)); });
  if (!entries) return unexpected(entries.error());
  for (const AudioEntry& entry : *entries) {
    if (auto removed = removeArchiveFiles(entry); !removed) return removed;
  }
  auto statement = database_->prepare("DELETE FROM audio_archive WHERE id = ?;");
  if (!statement) return unexpected(statement.error());
  statement->bind(1, upperText(archiveID));
  if (auto ran = statement->run(); !ran) return unexpected(ran.error());
  return Done{};
}

Expected<int, VaultError> DictationVault::deleteAllAudioArchives() {
  auto entries = archiveEntries("1 = 1", {});
  if (!entries) return unexpected(entries.error());
  // Each row goes with its own file, so a file that cannot be removed keeps only its own row and
  // no row is left pointing at audio that is gone; the others are removed all the same.
  std::optional<VaultError> firstFailure;
  for (const AudioEntry& entry : *entries) {
    if (auto removed = removeArchiveFiles(entry); !removed) {
      // The first failure is kept for the end, and skipping the rest of this turn is what leaves
      // the failed file's row in place.
      if (!firstFailure) firstFailure = removed.error();
      continue;
    }
    auto statement = database_->prepare("DELETE FROM audio_archive WHERE id = ?;");
    if (!statement) return unexpected(statement.error());
    statement->bind(1, upperText(entry.id));
    if (auto ran = statement->run(); !ran) return unexpected(ran.error());
  }
  // Runs even when some files could not be removed, since the other rows are already gone. The
  // kept failure is reported after it, so an error here does not mean that nothing was deleted.
  if (auto done = checkpoint(); !done) return unexpected(done.error());
  if (firstFailure) return unexpected(*firstFailure);
  return static_cast<int>(entries->size());
}

// Strictly older: an archive that started exactly at the given time stays. Unlike deleting them
// all, this stops at the first failure, and the archives deleted before it stay deleted; a later
// run picks up the rest.
Expected<int, VaultError> DictationVault::purgeAudioArchive(const QDateTime& olderThan) {
  auto entries = archiveEntries(
      "started_at < ?", [&](SqliteStatement& statement) { statement.bind(1, VaultTime::seconds(olderThan)); });
  if (!entries) return unexpected(entries.error());
  for (const AudioEntry& entry : *entries) {
    if (auto deleted = deleteAudioArchive(entry.id); !deleted) return unexpected(deleted.error());
  }
  return static_cast<int>(entries->size());
}

// The list is complete before the first deletion, so no query is still stepping through the table
// while its rows are removed. It too stops at the first failure.
Expected<int, VaultError> DictationVault::enforceAudioArchiveSizeBudget(qint64 budgetBytes) {
  auto entries = archiveEntriesOverBudget(budgetBytes);
  if (!entries) return unexpected(entries.error());
  for (const AudioEntry& entry : *entries) {
    if (auto deleted = deleteAudioArchive(entry.id); !deleted) return unexpected(deleted.error());
  }
  return static_cast<int>(entries->size());
}

Expected<qint64, VaultError> DictationVault::audioArchiveTotalSize() {
  // SUM over no rows is NULL, which COALESCE turns into 0 for an empty archive. The total adds the
  // sizes recorded at archiving and does not look at the files.
  auto statement = database_->prepare("SELECT COALESCE(SUM(file_size), 0) FROM audio_archive;");
  if (!statement) return unexpected(statement.error());
  auto row = statement->step();
  if (!row) return unexpected(row.error());
  return *row ? statement->integer(0) : qint64(0);
}

Expected<qint64, VaultError> DictationVault::audioArchiveCount() {
  auto statement = database_->prepare("SELECT COUNT(*) FROM audio_archive;");
  if (!statement) return unexpected(statement.error());
  auto row = statement->step();
  if (!row) return unexpected(row.error());
  return *row ? statement->integer(0) : qint64(0);
}

Expected<PrivacyInventory, VaultError> DictationVault::privacyInventory() {
  // The saved dictations are those the History lists and its "Delete all" removes: a failed or
  // partial one waits in the Recovery Inbox for a retry, and only its recording is counted.
  auto statement = database_->prepare(
      "SELECT COALESCE(SUM(final_transcript IS NOT NULL AND status != 'failed' AND is_partial = 0), 0), "
      "COALESCE(SUM(recovery_audio_path IS NOT NULL), 0) FROM dictations;");
  if (!statement) return unexpected(statement.error());
  auto row = statement->step();
  if (!row) return unexpected(row.error());
  if (!*row) return unexpected(DictationVaultError::database(QStringLiteral("The privacy counts returned no row")));
  return PrivacyInventory{statement->integer(0), statement->integer(1)};
}

// Makes the row forget its recording and the expiry, while the dictation itself stays. It does not
// touch the file, so a caller has to remove that first or nothing will name it any more.
Status<VaultError> DictationVault::clearRecoveryAudio(const QUuid& dictationID) {
  auto statement = database_->prepare(
      "UPDATE dictations SET recovery_audio_path = NULL, recovery_audio_expires_at = NULL WHERE id = ?;");
  if (!statement) return unexpected(statement.error());
  statement->bind(1, upperText(dictationID));
  if (auto ran = statement->run(); !ran) return unexpected(ran.error());
  // SQLite counts the rows matched, not those whose values differ, so a row already cleared still
  // succeeds; zero means there is no such dictation.
  if (database_->changes() == 0) return unexpected(DictationVaultError::missingRecord());
  return Done{};
}

// Removes the unfinished leftovers, then the recording, then the row's reference to it. If
// removing the recording fails, the path stays in the row so the deletion can be tried again.
Status<VaultError> DictationVault::deleteRecoveryAudioAndClear(const QUuid& id) {
  auto entries = recoveryEntries("id = ?", [&](SqliteStatement& statement) { statement.bind(1, upperText(id)); });
  if (!entries) return unexpected(entries.error());
  // What a recorder that died left of this dictation's recording is its audio too.
  removeAbandonedPartialRecordings(recoveryDirectory_, QFileInfo(recoveryAudioPath(id)).fileName());
  for (const AudioEntry& entry : *entries) {
    const auto validated = validatedRecoveryAudioPath(entry.path, entry.id);
    // A refused path or an absent file is passed over, and the reference is still cleared below.
    // The row then no longer points at something that cannot be used.
    if (!validated || !fileExists(*validated)) continue;
    if (auto removed = removeIfPresent(*validated); !removed) return removed;
  }
  return clearRecoveryAudio(id);
}

Status<VaultError> DictationVault::deleteRecoveryAudio(const QUuid& dictationID) {
  return deleteRecoveryAudioAndClear(dictationID);
}

Expected<int, VaultError> DictationVault::purgeExpiredRecoveryAudio(const QDateTime& now) {
  // The limit is inclusive, so a recording expiring exactly at now is removed. One without an
  // expiry is not selected and stays until it is deleted in another way.
  auto entries = recoveryEntries("recovery_audio_expires_at IS NOT NULL AND recovery_audio_expires_at <= ?",
                                 [&](SqliteStatement& statement) { statement.bind(1, VaultTime::seconds(now)); });
  if (!entries) return unexpected(entries.error());
  for (const AudioEntry& entry : *entries) {
    if (auto deleted = deleteRecoveryAudioAndClear(entry.id); !deleted) return unexpected(deleted.error());
  }
  return static_cast<int>(entries->size());
}

Expected<std::optional<QDateTime>, VaultError> DictationVault::nextRecoveryExpiry() {
  auto statement = database_->prepare(
      "SELECT MIN(recovery_audio_expires_at) FROM dictations WHERE recovery_audio_expires_at IS NOT NULL;");
  if (!statement) return unexpected(statement.error());
  auto row = statement->step();
  if (!row) return unexpected(row.error());
  // MIN without GROUP BY returns one row even when nothing matches, with NULL in it. The null test
  // is therefore what tells "nothing expires", which would otherwise read as a time of zero
  // seconds.
  if (!*row || statement->isNull(0)) return std::optional<QDateTime>();
  return std::optional<QDateTime>(VaultTime::fromSeconds(statement->real(0)));
}

Expected<int, VaultError> DictationVault::deleteAllRecoveryAudio() {
  auto entries = recoveryEntries("1 = 1", {});
  if (!entries) return unexpected(entries.error());
  // Also the unfinished recordings no row names any more.
  removeAbandonedPartialRecordings(recoveryDirectory_);
  // Every listed row goes through the single deletion, which checks its path again. The first
  // failure ends the loop, leaving the remaining rows and their files for another call.
  for (const AudioEntry& entry : *entries) {
    if (auto deleted = deleteRecoveryAudioAndClear(entry.id); !deleted) return unexpected(deleted.error());
  }
  return static_cast<int>(entries->size());
}

// Deals with the recordings an earlier run did not finish, in two passes: first those just
// recovered from partial files, which are sealed or deleted, then those of failed dictations still
// in the clear. Problems are logged and the rest goes on, because this runs while the vault is
// being opened.
void DictationVault::sealUnfinishedRecordings() {
  for (const RecoveredRecording& found : recoverPartialRecordings(recoveryDirectory_)) {
    const QString name = QFileInfo(found.recoveredPath).fileName();
    // The file name has to be an id followed by .wav; chopped(4) takes off those four characters.
    // Any other name gives a null id, which cannot be owned.
    const QUuid id = name.endsWith(QStringLiteral(".wav")) ? QUuid::fromString(name.chopped(4)) : QUuid();
    // Only a recording back at its dictation's own place, for a row that still keeps it, is that
    // dictation's recovery audio; a copy beside a finished recording, or one no row owns, goes.
    bool owned = false;
    // Both sides are checked: the recovered file must lie at the id's own place, and the row's
    // stored path must validate for the same id. A row whose path was cleared is not listed, so
    // its recording is not owned.
    if (!id.isNull() && validatedRecoveryAudioPath(found.recoveredPath, id)) {
      auto entries = recoveryEntries("id = ?", [&](SqliteStatement& statement) { statement.bind(1, upperText(id)); });
      owned = entries && std::any_of(entries->begin(), entries->end(), [&](const AudioEntry& entry) {
                return validatedRecoveryAudioPath(entry.path, id).has_value();
              });
    }
    if (owned) {
      if (auto sealed = sealRecoveryAudio(id); !sealed) {
        qCWarning(vaultAudioLog, "Could not seal an unfinished recording: %s", qUtf8Printable(describe(sealed.error())));
      }
      // Also reached when sealing failed: an owned recording must not fall through to the deletion
      // below, and stays in the clear for a later attempt.
      continue;
    }
    if (!QFile::remove(found.recoveredPath)) {
      qCWarning(vaultAudioLog, "Could not delete an unfinished recording no dictation owns: %s",
                qUtf8Printable(found.recoveredPath));
    }
  }
  // A failed dictation's recording whose sealing failed (a full disk, say) was kept in the clear
  // so that nothing recorded was lost: it is sealed now. Sealing replaces the file only once the
  // sealed copy is whole, so a second failure still loses nothing.
  auto kept = recoveryEntries("status = 'failed'", {});
  if (!kept) {
    qCWarning(vaultAudioLog, "Could not list the failed dictations' recordings: %s", qUtf8Printable(describe(kept.error())));
    return;
  }
  for (const AudioEntry& entry : *kept) {
    // sealRecoveryAudio works on the path built from the id, so a row whose stored path is not
    // that file is passed over. Recordings already sealed are left alone by that call, which lets
    // this pass run at every opening.
    if (!validatedRecoveryAudioPath(entry.path, entry.id)) continue;
    if (auto sealed = sealRecoveryAudio(entry.id); !sealed) {
      qCWarning(vaultAudioLog, "Could not seal a failed dictation's recording: %s", qUtf8Printable(describe(sealed.error())));
    }
  }
}

}  // namespace pellumar::storage
