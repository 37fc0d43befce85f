// The usage figures of the history store: the events the insights count, the switch that keeps
// figures after their dictations expire, and forgetting those figures.
#include <cmath>

#include "database/SqliteDatabase.h"
#include "pellumar/core/base/Log.h"
#include "pellumar/storage/crypto/SealedContexts.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "vault/VaultTime.h"

namespace pellumar::storage {

namespace {

PELLUMAR_LOG_CATEGORY(usageLog, "HistoryUsage")

using SealedContexts::upperText;

// SQLite stores a NaN as NULL, and a NULL coverage_start reads as no coverage, so a time is tested
// before it is written there.
bool isFinite(const QDateTime& time) { return time.isValid() && std::isfinite(VaultTime::seconds(time)); }

// A restart of the coverage: now when both switches are on, else none.
constexpr const char* restartCoverage =
    "UPDATE insights_state SET coverage_start = CASE WHEN retention_enabled = 1 AND collection_enabled = 1 "
    "THEN ? END WHERE id = 1;";

// Opens no transaction of its own, so it can run inside the one of clearUsageMetadata as well as
// alone. The CASE has no ELSE: with either switch off the start becomes NULL. Zero changed rows
// means that the single state row is missing.
Status<VaultError> runRestart(SqliteDatabase& database) {
  auto statement = database.prepare(restartCoverage);
  if (!statement) return unexpected(statement.error());
  statement->bind(1, VaultTime::seconds(QDateTime::currentDateTimeUtc()));
  if (auto ran = statement->run(); !ran) return unexpected(ran.error());
  if (database.changes() == 0) return unexpected(DictationVaultError::missingRecord());
  return Done{};
}

}  // namespace

// Joins the figures of stored dictations with the kept figures of those that are gone. NOT EXISTS
// prevents double counting: a dictation that is still stored and also has a usage_metrics row can
// count through insights_live alone. Both sides are read with SELECT *, so the two must have their
// columns in the same order.
Expected<std::vector<DictationInsightEvent>, VaultError> DictationVault::insightEvents(const QDateTime& now) {
  auto statement = database_->prepare(
      "SELECT started_at, duration_seconds, word_count, correction_count, target_bundle_id, target_app_name, "
      "category, metrics_version, id FROM ("
      "  SELECT * FROM insights_live "
      "  UNION ALL "
      "  SELECT * FROM usage_metrics "
      "  WHERE (SELECT retention_enabled FROM insights_state WHERE id = 1) = 1 "
      "    AND NOT EXISTS (SELECT 1 FROM dictations WHERE dictations.id = usage_metrics.id)"
      ") WHERE started_at < ?1 AND completed_at <= ?1;");
  if (!statement) return unexpected(statement.error());
  statement->bind(1, VaultTime::seconds(now));
  std::vector<DictationInsightEvent> events;
  for (;;) {
    auto row = statement->step();
    if (!row) return unexpected(row.error());
    if (!*row) break;
    const auto category = dictationCategoryFromString(statement->text(6).value_or(QString()));
    if (!category) {
      // Most likely written by a newer build: one such row must not blind this build's insights,
      // and it is not ours to delete.
      qCWarning(usageLog, "Skipped a usage row of an unknown category: %s",
                qUtf8Printable(statement->text(8).value_or(QStringLiteral("(no id)"))));
      continue;
    }
    // The event is filled by position, so this order has to follow the fields of
    // DictationInsightEvent, and the column numbers the SELECT above.
    events.push_back({VaultTime::fromSeconds(statement->real(0)), statement->real(1), statement->integer(2),
                      statement->integer(3), statement->text(4), statement->text(5), *category,
                      statement->integer(7)});
  }
  return events;
}

// A database error, a missing state row, a switch that is off and a NULL start all come back as no
// value, so a caller cannot tell them apart.
std::optional<QDateTime> DictationVault::insightsCoverageStart() {
  auto statement = database_->prepare(
      "SELECT coverage_start FROM insights_state WHERE id = 1 AND retention_enabled = 1 AND collection_enabled = 1;");
  if (!statement) return std::nullopt;
  auto row = statement->step();
  if (!row || !*row || statement->isNull(0)) return std::nullopt;
  return VaultTime::fromSeconds(statement->real(0));
}

Expected<bool, VaultError> DictationVault::usageMetadataRetentionEnabled() {
  auto statement = database_->prepare("SELECT retention_enabled FROM insights_state WHERE id = 1;");
  if (!statement) return unexpected(statement.error());
  auto row = statement->step();
  if (!row) return unexpected(row.error());
  // A missing state row is an error rather than "off", so setUsageMetadataRetentionEnabled does
  // not compare against a guess.
  if (!*row) return unexpected(DictationVaultError::database(QStringLiteral("The insights state has no row")));
  return statement->integer(0) == 1;
}

Status<VaultError> DictationVault::setUsageMetadataRetentionEnabled(bool enabled, const QDateTime& now) {
  if (!isFinite(now)) return unexpected(DictationVaultError::invalidRecord());
  auto current = usageMetadataRetentionEnabled();
  if (!current) return unexpected(current.error());
  // Turning on what is already on must not move coverage_start, which the update below would set
  // to now.
  if (*current == enabled) return Done{};
  // The switch and the figures change in one transaction, so a failure cannot leave retention on
  // without the copied figures, or off with the old ones still there.
  std::function<Status<VaultError>()> work = [&]() -> Status<VaultError> {
    auto statement = database_->prepare(
        "UPDATE insights_state SET retention_enabled = ?1, "
        "coverage_start = CASE WHEN ?1 = 1 AND collection_enabled = 1 THEN ?2 END WHERE id = 1;");
    if (!statement) return unexpected(statement.error());
    statement->bind(1, qint64(enabled ? 1 : 0));
    statement->bind(2, VaultTime::seconds(now));
    if (auto ran = statement->run(); !ran) return unexpected(ran.error());
    if (database_->changes() == 0) return unexpected(DictationVaultError::missingRecord());
    // Turning retention on copies the figures of the dictations present now, so that they outlast
    // their dictations; turning it off drops the kept figures. The SELECT * relies on both
    // relations having the same column order.
    auto copied = database_->execute(enabled ? "INSERT OR REPLACE INTO usage_metrics SELECT * FROM insights_live;"
                                             : "DELETE FROM usage_metrics;");
    if (!copied) return unexpected(copied.error());
    return Done{};
  };
  // The checkpoint has to wait for the commit, since SQLite does not run one inside an open write
  // transaction. If it fails, its error is returned although the change itself is already stored.
  if (auto done = database_->transaction(work); !done) return done;
  // The forgotten figures leave the write-ahead log at once.
  if (!enabled) return checkpoint();
  return Done{};
}

Status<VaultError> DictationVault::clearUsageMetadata() {
  std::function<Status<VaultError>()> work = [&]() -> Status<VaultError> {
    // Only the kept figures go: dictations still stored keep counting through insights_live. The
    // coverage restarts in the same transaction, so it cannot go on claiming a period whose
    // figures are gone.
    if (auto deleted = database_->execute("DELETE FROM usage_metrics;"); !deleted) return unexpected(deleted.error());
    return runRestart(*database_);
  };
  if (auto done = database_->transaction(work); !done) return done;
  return checkpoint();
}

Status<VaultError> DictationVault::restartInsightsCoverage() { return runRestart(*database_); }

Status<VaultError> DictationVault::forgetUsageMetadata(const QUuid& id) {
  // An id without kept figures is a success, not a missing record, and leaves the coverage start
  // where it was.
  auto statement = database_->prepare("DELETE FROM usage_metrics WHERE id = ?;");
  if (!statement) return unexpected(statement.error());
  statement->bind(1, upperText(id));
  if (auto ran = statement->run(); !ran) return unexpected(ran.error());
  // The figures are complete again only from now on; with nothing removed they still are.
  if (database_->changes() > 0) return restartInsightsCoverage();
  return Done{};
}

}  // namespace pellumar::storage
