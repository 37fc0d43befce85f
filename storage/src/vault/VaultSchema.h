#pragma once

#include <functional>

#include "database/SqliteDatabase.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/storage/vault/DictationVaultError.h"

namespace pellumar::storage::VaultSchema {

inline constexpr qint64 currentVersion = 8;

// Called after each step of the migration with the step's number; returning false stops the
// migration there as a failure would (for tests that interrupt it).
using StepObserver = std::function<bool(int step)>;

// Brings a database of any older layout (or a new, empty file) to the current one. Every step
// tests before it adds, so that a file whose version does not match its columns, or one left by
// an interrupted run, migrates too; the whole change runs in one transaction, so a failure leaves
// the file exactly as it was.
Status<DictationVaultError> migrate(SqliteDatabase& database, const StepObserver& observer = {});

}  // namespace pellumar::storage::VaultSchema
