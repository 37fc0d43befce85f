/*
 * Takes pending archive rows from legacy through migrating-v2 to sealed-v2, with quarantined-v2 as
 * the side state for rows that failed. The rows are listed first and then handled one at a time; a
 * row's audio_format and the presence of its work file together decide where the work resumes. The
 * error a row ends with decides what follows: a file failure leaves its state alone, a database
 * error ends the run, and other errors quarantine it. No transaction is opened here, so a rerun
 * relies on the order of file writes and updates.
 */
#include "vault/LegacyArchiveMigration.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <variant>
#include <vector>

#include "pellumar/core/base/BoundedFileRead.h"
#include "pellumar/core/base/FolderFileReplace.h"
#include "pellumar/storage/crypto/SealedContexts.h"
#include "vault/AudioPathCheck.h"
#include "vault/VaultFiles.h"

namespace pellumar::storage::LegacyArchiveMigration {

namespace {

struct Entry {
  QString id;
  std::optional<QString> path;
};

// A file that could not be read or written: the row keeps its state and is tried next time.
struct FileFailure {};

using RowError = std::variant<DictationVaultError, CipherError, FileFailure>;

// A legacy recording is one sealed value, read whole; far above the longest one ever kept.
constexpr qint64 largestLegacyRecordingBytes = qint64(2) << 30;

// Only a regular file is read: a FIFO or a device another process left in a recording's place is
// a file that cannot be read, never a wait for a writer or a read without end.
Expected<QByteArray, RowError> readFile(const QString& path) {
  auto bytes = readBoundedRegularFile(path, largestLegacyRecordingBytes);
  if (!bytes) return unexpected(FileFailure{});
  return std::move(*bytes);
}

// Replaces whatever has the name, a link out of the archive folder included, instead of writing
// through it.
Status<RowError> writeFile(const QString& path, const QByteArray& bytes) {
  const QFileInfo target(path);
  if (!replaceFileInFolder(target.path(), target.fileName(), bytes, NewFileAccess::ownerOnly)) {
    return unexpected(FileFailure{});
  }
  if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) return unexpected(FileFailure{});
  VaultFiles::harden(path);
  return Done{};
}

// An update that matches no row counts as missingRecord, so a row deleted meanwhile is not taken
// for a successful change of state.
Status<DictationVaultError> setFormat(SqliteDatabase& database, const QString& id, const char* format) {
  auto statement = database.prepare("UPDATE audio_archive SET audio_format = ? WHERE id = ?;");
  if (!statement) return unexpected(statement.error());
  statement->bind(1, QString::fromLatin1(format));
  statement->bind(2, id);
  if (auto done = statement->run(); !done) return done;
  if (database.changes() == 0) return unexpected(DictationVaultError::missingRecord());
  return Done{};
}

// Collects the whole list before the caller changes any audio_format, so no update can disturb a
// SELECT that is still being stepped.
Expected<std::vector<Entry>, DictationVaultError> pendingEntries(SqliteDatabase& database) {
  auto statement = database.prepare(
      "SELECT id, audio_path FROM audio_archive "
      "WHERE audio_format IN ('legacy', 'migrating-v2', 'quarantined-v2') ORDER BY started_at;");
  if (!statement) return unexpected(statement.error());
  std::vector<Entry> entries;
  while (true) {
    auto row = statement->step();
    if (!row) return unexpected(row.error());
    if (!*row) break;
    entries.push_back({statement->text(0).value_or(QString()), statement->text(1)});
  }
  return entries;
}

Status<RowError> migrateRow(SqliteDatabase& database, const TranscriptCipher& cipher, const QString& archiveFolder,
                            const Entry& entry) {
  const QUuid uuid = QUuid::fromString(entry.id);
  // A NULL audio_path or one that fails validation ends the row here, before any file is touched.
  const auto file = entry.path ? AudioPathCheck::validated(*entry.path, uuid, archiveFolder) : std::nullopt;
  if (!file) return unexpected(DictationVaultError::invalidRecord());
  const QString work = *file + QStringLiteral(".migration");
  const QString context = SealedContexts::audioContext(uuid, QStringLiteral("archive"));

  auto statement = database.prepare("SELECT audio_format FROM audio_archive WHERE id = ?;");
  if (!statement) return unexpected(statement.error());
  statement->bind(1, entry.id);
  auto row = statement->step();
  if (!row) return unexpected(row.error());
  const std::optional<QString> format = *row ? statement->text(0) : std::nullopt;
  if (!format) return unexpected(DictationVaultError::invalidRecord());

  if (*format == QStringLiteral("legacy")) {
    // With neither file present there is nothing to seal. The row still becomes sealed-v2 and so
    // leaves the pending list; its file_size is not changed.
    if (!QFile::exists(*file) && !QFile::exists(work)) {
      if (auto done = setFormat(database, entry.id, "sealed-v2"); !done) return unexpected(done.error());
      return Done{};
    }
    // A work file left by an interrupted run is reused instead of being built again; the check
    // below decides whether it is usable.
    if (!QFile::exists(work)) {
      auto original = readFile(*file);
      if (!original) return unexpected(original.error());
      auto plain = cipher.openData(*original, context, true);
      if (!plain) return unexpected(plain.error());
      auto sealed = cipher.sealData(*plain, context);
      if (!sealed) return unexpected(sealed.error());
      if (auto written = writeFile(work, *sealed); !written) return written;
    }
    // The work file is read back from disk rather than checked from memory, so migrating-v2 is
    // recorded only after the stored bytes have opened. This open passes false where the one for
    // the original passes true.
    auto staged = readFile(work);
    if (!staged) return unexpected(staged.error());
    if (auto verified = cipher.openData(*staged, context, false); !verified) return unexpected(verified.error());
    if (auto done = setFormat(database, entry.id, "migrating-v2"); !done) return unexpected(done.error());
  }

  QByteArray sealed;
  // All three states meet here. For example, a run that stopped after recording migrating-v2 finds
  // the work file, verifies it again and copies it over the recording. Without a work file the
  // recording itself must already open under the context, and it is left as it is.
  if (QFile::exists(work)) {
    auto staged = readFile(work);
    if (!staged) return unexpected(staged.error());
    if (auto verified = cipher.openData(*staged, context, false); !verified) return unexpected(verified.error());
    if (auto written = writeFile(*file, *staged); !written) return written;
    sealed = *staged;
  } else {
    auto current = readFile(*file);
    if (!current) return unexpected(current.error());
    if (auto verified = cipher.openData(*current, context, false); !verified) return unexpected(verified.error());
    sealed = *current;
  }

  // The size and the final state change in one statement, so a sealed-v2 row set here carries the
  // length of the sealed bytes, not of the plaintext. The work file goes only afterwards: if the
  // update fails, it is still there for the next run.
  auto update = database.prepare("UPDATE audio_archive SET audio_format = 'sealed-v2', file_size = ? WHERE id = ?;");
  if (!update) return unexpected(update.error());
  update->bind(1, static_cast<qint64>(sealed.size()));
  update->bind(2, entry.id);
  if (auto done = update->run(); !done) return unexpected(done.error());
  if (database.changes() == 0) return unexpected(DictationVaultError::missingRecord());
  QFile::remove(work);
  return Done{};
}

}  // namespace

Status<DictationVaultError> run(SqliteDatabase& database, const TranscriptCipher& cipher, const QString& archiveFolder) {
  auto entries = pendingEntries(database);
  if (!entries) return unexpected(entries.error());
  for (const Entry& entry : *entries) {
    auto migrated = migrateRow(database, cipher, archiveFolder, entry);
    if (migrated) continue;
    const RowError& error = migrated.error();
    if (std::holds_alternative<FileFailure>(error)) continue;
    if (const auto* vault = std::get_if<DictationVaultError>(&error);
        vault && vault->kind == DictationVaultError::Kind::database) {
      return unexpected(*vault);
    }
    // Reached for cipher errors and for vault errors of a kind other than database. If even this
    // mark cannot be written, the run ends and later rows wait.
    if (auto done = setFormat(database, entry.id, "quarantined-v2"); !done) return done;
  }
  return Done{};
}

}  // namespace pellumar::storage::LegacyArchiveMigration
