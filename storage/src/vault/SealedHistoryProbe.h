#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "database/SqliteDatabase.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/storage/crypto/TranscriptCipher.h"
#include "pellumar/storage/vault/DictationVaultError.h"

namespace pellumar::storage {

// What the store already holds under some key, looked at before a key is chosen: a new key must
// never be made while sealed history exists, or that history would be lost for good, and a key
// that opens none of it must be refused before anything is written under it.
class SealedHistoryProbe {
 public:
  // `recoveryFolder` and `archiveFolder` hold the sealed recordings, named by their ids.
  SealedHistoryProbe(SqliteDatabase& database, QString recoveryFolder, QString archiveFolder);

  // Whether any sealed text, archive row or sealed recording exists. Reads only; tables of older
  // layouts or missing tables are fine.
  Expected<bool, DictationVaultError> holdsSealedData();

  // True when there is nothing to check against, or when the key opens at least one sealed
  // value: a text, or a kept recording. Values that fail to open are passed over, so a few
  // damaged rows never make the right key look wrong; a key is wrong only when nothing opens.
  Expected<bool, DictationVaultError> opensWith(const TranscriptCipher& cipher);

 private:
  struct Recording {
    QString path;
    QString context;
    qint64 size = 0;
  };
  // The kept recordings that must open under the right key, smallest first, so that recordings
  // sealed whole are tried cheaply before large ones.
  Expected<std::vector<Recording>, DictationVaultError> sealedRecordings() const;

  SqliteDatabase& database_;
  QString recoveryFolder_;
  QString archiveFolder_;
};

}  // namespace pellumar::storage
