#include "vault/SealedHistoryProbe.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>

#include "pellumar/storage/crypto/SealedContexts.h"
#include "vault/AudioPathCheck.h"
#include "vault/SealedAudioFile.h"

namespace pellumar::storage {

namespace {

// Recordings sealed as one value are opened whole, so only this many are tried.
constexpr std::size_t recordingsTried = 16;

// Each probe is a fixed query over a fixed table; `contextOf` rebuilds the value's context.
struct ProbeQuery {
  const char* table;
  const char* sql;
  QString (*contextOf)(const QUuid&);
};

const ProbeQuery probes[] = {
    {"dictations", "SELECT id, final_transcript FROM dictations WHERE final_transcript IS NOT NULL;",
     [](const QUuid& id) { return SealedContexts::encryptionContext(id, QStringLiteral("final")); }},
    {"dictations", "SELECT id, raw_transcript FROM dictations WHERE raw_transcript IS NOT NULL;",
     [](const QUuid& id) { return SealedContexts::encryptionContext(id, QStringLiteral("raw")); }},
    {"correction_rules", "SELECT id, source_text FROM correction_rules;",
     [](const QUuid& id) { return SealedContexts::correctionContext(id, QStringLiteral("source")); }},
    {"correction_candidates", "SELECT id, source_text FROM correction_candidates;",
     [](const QUuid& id) { return SealedContexts::candidateContext(id, QStringLiteral("source")); }},
    {"dictionary_terms", "SELECT id, term FROM dictionary_terms;",
     [](const QUuid& id) { return SealedContexts::termContext(id); }},
};

// Walks the sealed texts of one probe until `visit` answers true; answers whether it did.
template <typename Visit>
Expected<bool, DictationVaultError> anyText(SqliteDatabase& database, const ProbeQuery& query, Visit visit) {
  auto exists = database.tableExists(QString::fromLatin1(query.table));
  if (!exists) return unexpected(exists.error());
  if (!*exists) return false;
  auto statement = database.prepare(query.sql);
  if (!statement) return unexpected(statement.error());
  for (;;) {
    auto row = statement->step();
    if (!row) return unexpected(row.error());
    if (!*row) return false;
    const QUuid id = QUuid::fromString(statement->text(0).value_or(QString()));
    if (visit(id, statement->blob(1), query)) return true;
  }
}

// Any sealed file at all, whatever its name: a sign of history that needs the key.
bool anySealedFile(const QString& folder) {
  const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
  return std::any_of(entries.begin(), entries.end(), [](const QFileInfo& entry) {
    return SealedAudioFile::formatOfFile(entry.absoluteFilePath()) != SealedAudioFile::Format::plain;
  });
}

}  // namespace

SealedHistoryProbe::SealedHistoryProbe(SqliteDatabase& database, QString recoveryFolder, QString archiveFolder)
    : database_(database), recoveryFolder_(std::move(recoveryFolder)), archiveFolder_(std::move(archiveFolder)) {}

Expected<std::vector<SealedHistoryProbe::Recording>, DictationVaultError> SealedHistoryProbe::sealedRecordings() const {
  std::vector<Recording> recordings;
  auto add = [&](const QString& path, const QUuid& id, const QString& field) {
    const QFileInfo info(path);
    if (!info.isFile() || SealedAudioFile::formatOfFile(path) == SealedAudioFile::Format::plain) return;
    recordings.push_back({path, SealedContexts::audioContext(id, field), info.size()});
  };
  // Recovery audio is sealed in place under its dictation's id, which names the file.
  for (const QFileInfo& entry : QDir(recoveryFolder_).entryInfoList({QStringLiteral("*.wav")}, QDir::Files)) {
    const QUuid id = QUuid::fromString(entry.fileName().chopped(4));
    if (!id.isNull() && AudioPathCheck::validated(entry.absoluteFilePath(), id, recoveryFolder_)) {
      add(entry.absoluteFilePath(), id, QStringLiteral("recovery"));
    }
  }
  // Archived recordings count only once they were verified under their own row ("sealed-v2"): an
  // older one may be sealed under a context that no key opens, and is quarantined, not a sign of
  // a wrong key.
  auto exists = database_.tableExists(QStringLiteral("audio_archive"));
  if (!exists) return unexpected(exists.error());
  auto hasFormat = *exists ? database_.tableHasColumn(QStringLiteral("audio_archive"), QStringLiteral("audio_format"))
                           : Expected<bool, DictationVaultError>(false);
  if (!hasFormat) return unexpected(hasFormat.error());
  if (*hasFormat) {
    auto statement = database_.prepare("SELECT id, audio_path FROM audio_archive WHERE audio_format = 'sealed-v2';");
    if (!statement) return unexpected(statement.error());
    for (;;) {
      auto row = statement->step();
      if (!row) return unexpected(row.error());
      if (!*row) break;
      const QUuid id = QUuid::fromString(statement->text(0).value_or(QString()));
      const auto path = statement->text(1);
      const auto validated = id.isNull() || !path ? std::nullopt : AudioPathCheck::validated(*path, id, archiveFolder_);
      if (validated) add(*validated, id, QStringLiteral("archive"));
    }
  }
  std::sort(recordings.begin(), recordings.end(),
            [](const Recording& a, const Recording& b) { return a.size < b.size; });
  return recordings;
}

Expected<bool, DictationVaultError> SealedHistoryProbe::holdsSealedData() {
  for (const ProbeQuery& query : probes) {
    auto found = anyText(database_, query, [](const QUuid&, const QByteArray&, const ProbeQuery&) { return true; });
    if (!found) return unexpected(found.error());
    if (*found) return true;
  }
  // Archived recordings are sealed files; their rows alone mean history that needs the key.
  if (auto exists = database_.tableExists(QStringLiteral("audio_archive")); !exists) {
    return unexpected(exists.error());
  } else if (*exists) {
    auto statement = database_.prepare("SELECT 1 FROM audio_archive LIMIT 1;");
    if (!statement) return unexpected(statement.error());
    auto row = statement->step();
    if (!row) return unexpected(row.error());
    if (*row) return true;
  }
  return anySealedFile(recoveryFolder_) || anySealedFile(archiveFolder_);
}

Expected<bool, DictationVaultError> SealedHistoryProbe::opensWith(const TranscriptCipher& cipher) {
  bool sawSealedValue = false;
  for (const ProbeQuery& query : probes) {
    auto opened = anyText(database_, query, [&](const QUuid& id, const QByteArray& value, const ProbeQuery& probe) {
      // A value whose row has no id has no context to open under: it says nothing of the key.
      if (id.isNull()) return false;
      sawSealedValue = true;
      return bool(cipher.open(value, probe.contextOf(id)));
    });
    if (!opened) return unexpected(opened.error());
    if (*opened) return true;
  }
  auto recordings = sealedRecordings();
  if (!recordings) return unexpected(recordings.error());
  std::size_t tried = 0;
  for (const Recording& recording : *recordings) {
    sawSealedValue = true;
    if (SealedAudioFile::opensWith(cipher, recording.path, recording.context)) return true;
    if (++tried == recordingsTried) break;
  }
  return !sawSealedValue;
}

}  // namespace pellumar::storage
