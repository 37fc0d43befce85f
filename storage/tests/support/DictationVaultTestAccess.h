#pragma once

#include "database/SqliteDatabase.h"
#include "pellumar/storage/vault/DictationVault.h"

namespace pellumar::storage {

// The store's own connection, for tests that make it fail in ways a real disk would.
class DictationVaultTestAccess {
 public:
  static SqliteDatabase& database(DictationVault& vault) { return *vault.database_; }
  static sqlite3* handle(DictationVault& vault) { return vault.database_->handle_; }
};

}  // namespace pellumar::storage
