#include "vault/SealedHistoryProbe.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QUuid>

#include "pellumar/storage/crypto/SealedContexts.h"

namespace pellumar::storage {

namespace {

constexpr int samplesPerColumn = 4;

// Each probe is a fixed query over a fixed table; `contextOf` rebuilds the value's context.
struct ProbeQuery {
  const char* table;
  const char* sql;
  QString (*contextOf)(const QUuid&);
};

const ProbeQuery probes[] = {
    {"dictations", "SELECT id, final_transcript FROM dictations WHERE final_transcript IS NOT NULL LIMIT 4;",
     [](const QUuid& id) { return SealedContexts::encryptionContext(id, QStringLiteral("final")); }},
    {"dictations", "SELECT id, raw_transcript FROM dictations WHERE raw_transcript IS NOT NULL LIMIT 4;",
     [](const QUuid& id) { return SealedContexts::encryptionContext(id, QStringLiteral("raw")); }},
    {"correction_rules", "SELECT id, source_text FROM correction_rules LIMIT 4;",
     [](const QUuid& id) { return SealedContexts::correctionContext(id, QStringLiteral("source")); }},
    {"correction_candidates", "SELECT id, source_text FROM correction_candidates LIMIT 4;",
     [](const QUuid& id) { return SealedContexts::candidateContext(id, QStringLiteral("source")); }},
    {"dictionary_terms", "SELECT id, term FROM dictionary_terms LIMIT 4;",
     [](const QUuid& id) { return SealedContexts::termContext(id); }},
};

bool folderHoldsSealedFiles(const QString& folder) {
  const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries) {
    QFile file(entry.absoluteFilePath());
    if (file.open(QIODevice::ReadOnly) && TranscriptCipher::isSealed(file.read(TranscriptCipher::header.size()))) {
      return true;
    }
  }
  return false;
}

}  // namespace

Expected<SealedHistoryProbe, DictationVaultError> SealedHistoryProbe::inspect(SqliteDatabase& database,
                                                                              const QStringList& audioFolders) {
  SealedHistoryProbe probe;
  for (const ProbeQuery& query : probes) {
    auto exists = database.tableExists(QString::fromLatin1(query.table));
    if (!exists) return unexpected(exists.error());
    if (!*exists) continue;
    auto statement = database.prepare(query.sql);
    if (!statement) return unexpected(statement.error());
    for (int taken = 0; taken < samplesPerColumn; ++taken) {
      auto row = statement->step();
      if (!row) return unexpected(row.error());
      if (!*row) break;
      probe.holdsSealedData = true;
      const QUuid id = QUuid::fromString(statement->text(0).value_or(QString()));
      if (!id.isNull()) probe.samples.push_back({statement->blob(1), query.contextOf(id)});
    }
  }
  // Archived recordings are sealed files; their rows alone mean history that needs the key.
  if (auto exists = database.tableExists(QStringLiteral("audio_archive")); !exists) {
    return unexpected(exists.error());
  } else if (*exists) {
    auto statement = database.prepare("SELECT 1 FROM audio_archive LIMIT 1;");
    if (!statement) return unexpected(statement.error());
    auto row = statement->step();
    if (!row) return unexpected(row.error());
    if (*row) probe.holdsSealedData = true;
  }
  for (const QString& folder : audioFolders) {
    if (folderHoldsSealedFiles(folder)) probe.holdsSealedData = true;
  }
  return probe;
}

bool SealedHistoryProbe::opensWith(const TranscriptCipher& cipher) const {
  if (samples.empty()) return true;
  for (const Sample& sample : samples) {
    if (cipher.open(sample.value, sample.context)) return true;
  }
  return false;
}

}  // namespace pellumar::storage
