#pragma once

#include <QString>

#include "database/SqliteDatabase.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/storage/crypto/TranscriptCipher.h"
#include "pellumar/storage/vault/DictationVaultError.h"

namespace pellumar::storage::LegacyArchiveMigration {

// Brings every archived recording not yet in state "sealed-v2" as far towards it as it can:
// the file is sealed (or checked to be sealed) under its row's archive context through a
// verified work file "<file>.migration", then moved into place. A file is only ever replaced by
// a complete sealed file that has just opened, so an interruption at any point leaves either the
// old file or a verified sealed one, and the next opening resumes from the recorded state. A row
// whose file cannot be sealed or verified is "quarantined-v2" and tried again next time. Only a
// failing statement stops the migration; nothing here deletes a row or a recording.
Status<DictationVaultError> run(SqliteDatabase& database, const TranscriptCipher& cipher, const QString& archiveFolder);

}  // namespace pellumar::storage::LegacyArchiveMigration
