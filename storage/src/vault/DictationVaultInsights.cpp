// The insights state of the history store: whether usage figures are collected from it.
#include "database/SqliteDatabase.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "vault/VaultTime.h"

namespace pellumar::storage {

Status<VaultError> DictationVault::setInsightsHistoryCollectionEnabled(bool enabled, const QDateTime& now) {
  if (!now.isValid()) return unexpected(DictationVaultError::invalidRecord());
  // The single state row is made when missing, so the update below always finds it; an update
  // that writes the value already held still counts as done.
  if (auto made = database_->execute("INSERT OR IGNORE INTO insights_state (id) VALUES (1);"); !made) {
    return unexpected(made.error());
  }
  auto statement = database_->prepare(
      "UPDATE insights_state SET "
      "coverage_start = CASE "
      "  WHEN collection_enabled = ?1 THEN coverage_start "
      "  WHEN ?1 = 1 AND retention_enabled = 1 THEN ?2 "
      "  ELSE NULL END, "
      "collection_enabled = ?1 "
      "WHERE id = 1;");
  if (!statement) return unexpected(statement.error());
  statement->bind(1, static_cast<qint64>(enabled ? 1 : 0));
  statement->bind(2, VaultTime::seconds(now));
  if (auto ran = statement->run(); !ran) return unexpected(ran.error());
  return Done{};
}

}  // namespace pellumar::storage
