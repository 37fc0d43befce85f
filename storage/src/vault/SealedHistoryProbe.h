#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "database/SqliteDatabase.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/storage/crypto/TranscriptCipher.h"
#include "pellumar/storage/vault/DictationVaultError.h"

namespace pellumar::storage {

// What the store already holds under some key, looked at before a key is chosen: a new key must
// never be made while sealed history exists, or that history would be lost for good.
struct SealedHistoryProbe {
  struct Sample {
    QByteArray value;
    QString context;
  };

  bool holdsSealedData = false;
  // A few sealed values with their contexts, to tell whether a key is the one they were sealed with.
  std::vector<Sample> samples;

  // Reads only; tables of older layouts or missing tables are fine.
  static Expected<SealedHistoryProbe, DictationVaultError> inspect(SqliteDatabase& database,
                                                                   const QStringList& audioFolders);

  // True when there is nothing to check against, or when the key opens at least one sample.
  bool opensWith(const TranscriptCipher& cipher) const;
};

}  // namespace pellumar::storage
