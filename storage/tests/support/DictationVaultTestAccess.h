#pragma once

#include "database/SqliteDatabase.h"
#include "pellumar/storage/vault/DictationVault.h"

namespace pellumar::storage {

// The store's own connection, for tests that make it fail in ways a real disk would.
class DictationVaultTestAccess {
 public:
  static SqliteDatabase& database(DictationVault& vault) { return *vault.database_; }
};

}  // namespace pellumar::storage
