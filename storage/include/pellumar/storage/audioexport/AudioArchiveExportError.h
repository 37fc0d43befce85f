#pragma once

#include <QString>
#include <QUuid>
#include <variant>

#include "pellumar/storage/vault/VaultError.h"

namespace pellumar::storage {

// The export's own failures, each with the text the user is shown.
struct AudioArchiveExportError {
  enum class Kind { missingAudio, archiveFailed, noRecords };
  Kind kind = Kind::noRecords;
  QUuid recordID;   // for `missingAudio`
  QString message;  // for `archiveFailed`

  static AudioArchiveExportError missingAudio(const QUuid& id) { return {Kind::missingAudio, id, {}}; }
  static AudioArchiveExportError archiveFailed(QString message) { return {Kind::archiveFailed, {}, std::move(message)}; }
  static AudioArchiveExportError noRecords() { return {Kind::noRecords, {}, {}}; }

  QString description() const;
  friend bool operator==(const AudioArchiveExportError&, const AudioArchiveExportError&) = default;
};

// What an export can fail with: its own errors, or the store's and the file system's unchanged.
using AudioArchiveExportFailure = std::variant<AudioArchiveExportError, VaultError>;

QString describe(const AudioArchiveExportFailure& failure);

}  // namespace pellumar::storage
