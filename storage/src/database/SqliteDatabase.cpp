/*
 * Opens the history database and wraps its SQLite calls so that one thread has the connection at a
 * time. A script holds the lock while it runs; a prepared statement takes the lock along and gives
 * it back when it is destroyed, which also covers the lookups built on prepare().
 */
#include "database/SqliteDatabase.h"

#include <QFile>
#include <sqlite3.h>

namespace pellumar::storage {

Expected<std::unique_ptr<SqliteDatabase>, DictationVaultError> SqliteDatabase::open(const QString& path) {
  sqlite3* handle = nullptr;
  const QByteArray native = QFile::encodeName(path);
  const int result =
      sqlite3_open_v2(native.constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr);
  // SQLite usually hands out a handle even when opening fails: it carries the message and still
  // has to be closed. Without one, closing null does nothing.
  if (result != SQLITE_OK) {
    const QString message = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("Unknown SQLite error");
    sqlite3_close_v2(handle);
    return unexpected(DictationVaultError::database(message));
  }
  std::unique_ptr<SqliteDatabase> database(new SqliteDatabase(handle));
  sqlite3_busy_timeout(handle, 5000);
  for (const char* pragma : {"PRAGMA journal_mode = WAL;", "PRAGMA foreign_keys = ON;", "PRAGMA secure_delete = ON;"}) {
    if (auto done = database->execute(pragma); !done) return unexpected(done.error());
  }
  return database;
}

// Statements must be gone by now: their hold refers to this object's mutex.
SqliteDatabase::~SqliteDatabase() { sqlite3_close_v2(handle_); }

// Describes the connection's latest failure, so it is read while the connection is still held;
// another thread's call could replace it.
QString SqliteDatabase::lastMessage() const {
  const char* message = handle_ ? sqlite3_errmsg(handle_) : nullptr;
  return message ? QString::fromUtf8(message) : QStringLiteral("Unknown SQLite error");
}

// Stops at the first failing statement; outside a transaction, the ones before it stay in effect.
Status<DictationVaultError> SqliteDatabase::execute(const char* script) {
  const auto held = hold();
  char* error = nullptr;
  const int result = sqlite3_exec(handle_, script, nullptr, nullptr, &error);
  if (result == SQLITE_OK) return Done{};
  const QString message = error ? QString::fromUtf8(error) : lastMessage();
  sqlite3_free(error);
  return unexpected(DictationVaultError::database(message));
}

Expected<SqliteStatement, DictationVaultError> SqliteDatabase::prepare(const char* sql) {
  auto held = hold();
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(handle_, sql, -1, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    return unexpected(DictationVaultError::database(lastMessage()));
  }
  return SqliteStatement(handle_, statement, std::move(held));
}

Expected<qint64, DictationVaultError> SqliteDatabase::userVersion() {
  auto statement = prepare("PRAGMA user_version;");
  if (!statement) return unexpected(statement.error());
  auto row = statement->step();
  if (!row) return unexpected(row.error());
  if (!*row) return unexpected(DictationVaultError::database(lastMessage()));
  return statement->integer(0);
}

Expected<bool, DictationVaultError> SqliteDatabase::tableHasColumn(const QString& table, const QString& column) {
  // The table-valued form takes the table name as a bound value, so no name reaches the SQL text.
  auto statement = prepare("SELECT 1 FROM pragma_table_info(?) WHERE name = ?;");
  if (!statement) return unexpected(statement.error());
  statement->bind(1, table);
  statement->bind(2, column);
  auto row = statement->step();
  if (!row) return unexpected(row.error());
  return *row;
}

Expected<bool, DictationVaultError> SqliteDatabase::tableExists(const QString& table) {
  auto statement = prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?;");
  if (!statement) return unexpected(statement.error());
  statement->bind(1, table);
  auto row = statement->step();
  if (!row) return unexpected(row.error());
  return *row;
}

// Leaves out rows changed by triggers or foreign-key actions. Ask inside the same transaction() as
// the write, or another thread's write may come between.
qint64 SqliteDatabase::changes() const {
  const auto held = hold();
  return sqlite3_changes64(handle_);
}

bool SqliteDatabase::inTransaction() const {
  const auto held = hold();
  return sqlite3_get_autocommit(handle_) == 0;
}

}  // namespace pellumar::storage
