/*
 * Builds the history database's tables, indexes, view and triggers, and upgrades files of older
 * layouts by adding the columns they lack. The order inside `migrate` matters: base tables first,
 * then the single columns, then the indexes and the insights objects that read those columns, and
 * the version number last. Each part tests for what is already there, so running it again on an
 * up-to-date file changes no table. Once in place, the triggers keep usage_metrics in step with
 * dictations without any call from C++, steered by the single row of insights_state.
 */
#include "vault/VaultSchema.h"

namespace pellumar::storage::VaultSchema {

namespace {

// The tables as the oldest layouts had them; later columns are added one by one below.
const char* const baseScript = R"SQL(
CREATE TABLE IF NOT EXISTS dictations (
  id TEXT PRIMARY KEY NOT NULL,
  started_at REAL NOT NULL,
  completed_at REAL,
  duration_seconds REAL NOT NULL DEFAULT 0,
  raw_transcript BLOB,
  final_transcript BLOB,
  word_count INTEGER NOT NULL DEFAULT 0,
  words_per_minute REAL NOT NULL DEFAULT 0,
  language TEXT NOT NULL,
  model_id TEXT NOT NULL,
  target_bundle_id TEXT,
  target_app_name TEXT,
  category TEXT NOT NULL DEFAULT 'other',
  insertion_outcome TEXT,
  correction_count INTEGER NOT NULL DEFAULT 0,
  is_partial INTEGER NOT NULL DEFAULT 0,
  persistence_suppressed INTEGER NOT NULL DEFAULT 0,
  status TEXT NOT NULL,
  recovery_audio_path TEXT,
  recovery_audio_expires_at REAL,
  error_message TEXT
);
CREATE TABLE IF NOT EXISTS correction_rules (
  id TEXT PRIMARY KEY NOT NULL,
  source_text BLOB NOT NULL,
  replacement_text BLOB NOT NULL,
  language_scope TEXT NOT NULL DEFAULT 'all',
  usage_count INTEGER NOT NULL DEFAULT 0,
  created_at REAL NOT NULL
);
CREATE TABLE IF NOT EXISTS correction_candidates (
  id TEXT PRIMARY KEY NOT NULL,
  source_text BLOB NOT NULL,
  replacement_text BLOB NOT NULL,
  seen_count INTEGER NOT NULL DEFAULT 0,
  dismissed INTEGER NOT NULL DEFAULT 0,
  updated_at REAL NOT NULL
);
CREATE TABLE IF NOT EXISTS dictionary_terms (
  id TEXT PRIMARY KEY NOT NULL,
  term BLOB NOT NULL,
  language_scope TEXT NOT NULL DEFAULT 'all',
  usage_count INTEGER NOT NULL DEFAULT 0,
  created_at REAL NOT NULL
);
CREATE TABLE IF NOT EXISTS audio_archive (
  id TEXT PRIMARY KEY NOT NULL,
  dictation_id TEXT NOT NULL,
  started_at REAL NOT NULL,
  duration_seconds REAL NOT NULL DEFAULT 0,
  file_size INTEGER NOT NULL DEFAULT 0,
  audio_path TEXT NOT NULL,
  language TEXT NOT NULL,
  model_id TEXT NOT NULL,
  target_bundle_id TEXT,
  target_app_name TEXT,
  category TEXT NOT NULL DEFAULT 'other'
);
DROP TABLE IF EXISTS agentic_tasks;
)SQL";

// Indexes name columns that older layouts may still lack, so they follow the column additions.
const char* const indexScript = R"SQL(
CREATE INDEX IF NOT EXISTS idx_dictations_started_at ON dictations(started_at DESC);
CREATE INDEX IF NOT EXISTS idx_dictations_status ON dictations(status);
CREATE INDEX IF NOT EXISTS idx_dictations_recovery_expiry ON dictations(recovery_audio_expires_at);
CREATE INDEX IF NOT EXISTS idx_correction_rules_usage ON correction_rules(usage_count DESC, created_at ASC);
CREATE INDEX IF NOT EXISTS idx_audio_archive_started_at ON audio_archive(started_at DESC);
CREATE INDEX IF NOT EXISTS idx_audio_archive_dictation ON audio_archive(dictation_id);
)SQL";

// The view picks the finished dictations that count, and the triggers copy them into usage_metrics
// with SELECT *, so the two column lists must keep the same order. An update drops a copy that no
// longer qualifies; with collection off it still refreshes a copy already held, as long as
// retention is on. A delete removes the copy too, unless automatic_expiry is set. Subtracting
// 2440587.5 from julianday and multiplying by 86400 gives seconds since 1970: 2440588.5 becomes
// 86400.
const char* const insightsScript = R"SQL(
CREATE TABLE IF NOT EXISTS insights_state (
  id INTEGER PRIMARY KEY NOT NULL CHECK (id = 1),
  retention_enabled INTEGER NOT NULL DEFAULT 0,
  collection_enabled INTEGER NOT NULL DEFAULT 0,
  coverage_start REAL,
  automatic_expiry INTEGER NOT NULL DEFAULT 0
);
INSERT OR IGNORE INTO insights_state (id) VALUES (1);
CREATE TABLE IF NOT EXISTS usage_metrics (
  id TEXT PRIMARY KEY NOT NULL,
  started_at REAL NOT NULL,
  completed_at REAL NOT NULL,
  duration_seconds REAL NOT NULL,
  word_count INTEGER NOT NULL,
  correction_count INTEGER NOT NULL,
  target_bundle_id TEXT,
  target_app_name TEXT,
  category TEXT NOT NULL,
  metrics_version INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS idx_usage_metrics_started_at ON usage_metrics(started_at);
CREATE VIEW IF NOT EXISTS insights_live AS
  SELECT id, started_at, completed_at, duration_seconds, word_count, correction_count,
         CASE WHEN status = 'inserted' AND insertion_outcome = 'inserted' THEN target_bundle_id END AS target_bundle_id,
         CASE WHEN status = 'inserted' AND insertion_outcome = 'inserted' THEN target_app_name END AS target_app_name,
         category, metrics_version
  FROM dictations
  WHERE final_transcript IS NOT NULL
    AND persistence_suppressed = 0
    AND is_partial = 0
    AND status IN ('ready', 'inserted', 'copiedOnly')
    AND completed_at IS NOT NULL AND completed_at >= started_at
    AND started_at >= 0
    AND word_count >= 0;
CREATE TRIGGER IF NOT EXISTS insights_insert AFTER INSERT ON dictations
  WHEN (SELECT retention_enabled = 1 AND collection_enabled = 1 FROM insights_state WHERE id = 1)
BEGIN
  INSERT OR REPLACE INTO usage_metrics SELECT * FROM insights_live WHERE id = NEW.id;
END;
CREATE TRIGGER IF NOT EXISTS insights_update AFTER UPDATE OF
  started_at, completed_at, duration_seconds, word_count, correction_count, target_bundle_id, target_app_name,
  category, metrics_version, status, insertion_outcome, is_partial, persistence_suppressed, final_transcript
  ON dictations
BEGIN
  UPDATE insights_state
    SET coverage_start = CASE WHEN retention_enabled = 1 AND collection_enabled = 1
                              THEN (julianday('now') - 2440587.5) * 86400.0 END
    WHERE id = 1 AND NEW.persistence_suppressed = 1;
  DELETE FROM usage_metrics
    WHERE id = OLD.id AND NOT EXISTS (SELECT 1 FROM insights_live WHERE id = NEW.id);
  INSERT OR REPLACE INTO usage_metrics
    SELECT * FROM insights_live
    WHERE id = NEW.id
      AND (SELECT retention_enabled FROM insights_state WHERE id = 1) = 1
      AND ((SELECT collection_enabled FROM insights_state WHERE id = 1) = 1
           OR EXISTS (SELECT 1 FROM usage_metrics WHERE id = NEW.id));
END;
CREATE TRIGGER IF NOT EXISTS insights_delete AFTER DELETE ON dictations
  WHEN (SELECT automatic_expiry FROM insights_state WHERE id = 1) = 0
BEGIN
  DELETE FROM usage_metrics WHERE id = OLD.id;
  UPDATE insights_state
    SET coverage_start = CASE WHEN retention_enabled = 1 AND collection_enabled = 1
                              THEN (julianday('now') - 2440587.5) * 86400.0 END
    WHERE id = 1;
END;
)SQL";

// A column that later layouts added. The statement is a fixed text of the store.
struct AddedColumn {
  const char* table;
  const char* column;
  // Has to add the very column named above: the check looks at the names, so a statement that
  // added another column would run again at the next opening and fail.
  const char* statement;
};

// SQLite accepts ADD COLUMN with NOT NULL only together with a default that is not null, which
// also fills the rows already there. A new entry belongs here even if the base script gains the
// column too, because CREATE TABLE IF NOT EXISTS leaves an existing table as it is.
const AddedColumn addedColumns[] = {
    {"dictations", "is_partial", "ALTER TABLE dictations ADD COLUMN is_partial INTEGER NOT NULL DEFAULT 0;"},
    {"dictations", "persistence_suppressed",
     "ALTER TABLE dictations ADD COLUMN persistence_suppressed INTEGER NOT NULL DEFAULT 0;"},
    {"correction_rules", "language_scope",
     "ALTER TABLE correction_rules ADD COLUMN language_scope TEXT NOT NULL DEFAULT 'all';"},
    {"dictations", "metrics_version", "ALTER TABLE dictations ADD COLUMN metrics_version INTEGER NOT NULL DEFAULT 0;"},
    {"correction_rules", "origin", "ALTER TABLE correction_rules ADD COLUMN origin TEXT NOT NULL DEFAULT 'manual';"},
    {"correction_candidates", "reason",
     "ALTER TABLE correction_candidates ADD COLUMN reason TEXT NOT NULL DEFAULT 'edit';"},
};

// SQLite has no IF NOT EXISTS for ADD COLUMN and refuses a duplicate, so the column is looked up
// first.
Status<DictationVaultError> addMissing(SqliteDatabase& database, const AddedColumn& added) {
  auto present = database.tableHasColumn(QString::fromLatin1(added.table), QString::fromLatin1(added.column));
  if (!present) return unexpected(present.error());
  if (*present) return Done{};
  return database.execute(added.statement);
}

// Rows that predate the format column have not been checked yet: they start as "legacy".
Status<DictationVaultError> addAudioFormat(SqliteDatabase& database) {
  auto present = database.tableHasColumn(QStringLiteral("audio_archive"), QStringLiteral("audio_format"));
  if (!present) return unexpected(present.error());
  if (*present) return Done{};
  // The default is for rows inserted from now on, the UPDATE for those already there. The column
  // check above keeps the UPDATE from running a second time, which would turn rows sealed since
  // then back into "legacy". In a new file the table is empty and the UPDATE touches nothing.
  return database.execute(
      "ALTER TABLE audio_archive ADD COLUMN audio_format TEXT NOT NULL DEFAULT 'sealed-v2';"
      "UPDATE audio_archive SET audio_format = 'legacy';");
}

}  // namespace

Status<DictationVaultError> migrate(SqliteDatabase& database, const StepObserver& observer) {
  std::function<Status<DictationVaultError>()> work = [&]() -> Status<DictationVaultError> {
    int step = 0;
    auto stepDone = [&]() -> Status<DictationVaultError> {
      // With an observer given, a complete run reports steps 1 to 9: the base tables, six columns,
      // the audio format, then indexes and insights together. A refusal becomes an ordinary error,
      // so it takes the same way out as a failed statement.
      if (observer && !observer(++step)) {
        return unexpected(DictationVaultError::database(QStringLiteral("The migration was interrupted")));
      }
      return Done{};
    };
    if (auto done = database.execute(baseScript); !done) return done;
    if (auto done = stepDone(); !done) return done;
    // In a new file the base script has already made is_partial, persistence_suppressed and
    // language_scope, so those three pass through unchanged and metrics_version, origin and reason
    // are added.
    for (const AddedColumn& added : addedColumns) {
      if (auto done = addMissing(database, added); !done) return done;
      if (auto done = stepDone(); !done) return done;
    }
    if (auto done = addAudioFormat(database); !done) return done;
    if (auto done = stepDone(); !done) return done;
    if (auto done = database.execute(indexScript); !done) return done;
    // The view reads metrics_version, which the base script lacks, so this must follow the
    // columns. A view or trigger that exists is skipped with its old text: a changed definition
    // reaches existing files only if the old one is dropped first.
    if (auto done = database.execute(insightsScript); !done) return done;
    if (auto done = stepDone(); !done) return done;
    // A file written by a newer build keeps its version: this build only adds what it knows.
    auto version = database.userVersion();
    if (!version) return unexpected(version.error());
    if (*version >= currentVersion) return Done{};
    // The number is written out and must be raised together with currentVersion. It comes after
    // every other step, so a file bears the version only once it has the whole layout; a file at 9
    // would have returned above and stays at 9.
    return database.execute("PRAGMA user_version = 8;");
  };
  return database.transaction(work);
}

}  // namespace pellumar::storage::VaultSchema
