/*
 * Supplies the building blocks for dictations in vault tests: UTC times from plain seconds, a
 * filled-in draft, and helpers that write and read whole files.
 */
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QUuid>

#include "pellumar/storage/vault/DictationVault.h"

namespace pellumar::storage::testing {

inline QDateTime at(qint64 secondsSince1970) { return QDateTime::fromSecsSinceEpoch(secondsSince1970, Qt::UTC); }

// A draft whose recording goes to the store's own recovery location.
inline DictationDraft draftFor(const DictationVault& vault, const QUuid& id, qint64 startedAt = 1'000'000) {
  DictationDraft draft;
  draft.id = id;
  draft.startedAt = at(startedAt);
  draft.language = QStringLiteral("en");
  draft.modelID = QStringLiteral("whisper-small");
  draft.targetBundleID = QStringLiteral("org.example.editor");
  draft.targetAppName = QStringLiteral("Editor");
  draft.category = DictationCategory::documents;
  // Taken from the vault itself, so bytes that a test writes to `recoveryAudioPath(id)` are the
  // draft's recording.
  draft.recoveryAudioPath = vault.recoveryAudioPath(id);
  return draft;
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

inline QByteArray readBytes(const QString& path) {
  QFile file(path);
  // A file that cannot be opened gives the same empty result as an empty file.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline const QByteArray fakeWav = QByteArrayLiteral("RIFF....WAVEfmt recorded samples");

}  // namespace pellumar::storage::testing
