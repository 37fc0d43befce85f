#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <mutex>

#include "database/SqliteStatement.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/storage/vault/DictationVaultError.h"

struct sqlite3;

namespace pellumar::storage {

// One connection to the history database, closed when it goes.
//
// The connection is used from more than one thread (the store's queue and the main thread), and
// SQLite's own serialized mode guards only single calls: a statement one thread is stepping keeps a
// read open that makes another thread's checkpoint fail as "database table is locked", and another
// thread's write between BEGIN and COMMIT becomes part of (and is rolled back with) a transaction
// it knows nothing of. So the connection is held by one thread at a time: for a script, for a
// prepared statement's whole life, and for a whole transaction. The hold is re-entrant, so a
// thread may prepare and execute inside its own transaction.
class SqliteDatabase {
 public:
  // Opens (creating when missing) in serialized mode, with a 5-second busy timeout and the
  // store's pragmas: write-ahead logging, foreign keys, secure delete.
  static Expected<std::unique_ptr<SqliteDatabase>, DictationVaultError> open(const QString& path);
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  // A fixed script of statements without results; never text built from input.
  Status<DictationVaultError> execute(const char* script);
  // The statement holds the connection for this thread until it is finalized.
  Expected<SqliteStatement, DictationVaultError> prepare(const char* sql);

  Expected<qint64, DictationVaultError> userVersion();
  // Whether a table (a name fixed by the store, never input) has that column; false when the
  // table does not exist.
  Expected<bool, DictationVaultError> tableHasColumn(const QString& table, const QString& column);
  Expected<bool, DictationVaultError> tableExists(const QString& table);
  // Rows changed by the last write.
  qint64 changes() const;
  // Whether a transaction is open: SQLite takes back a whole transaction on some errors (a full
  // disk, say), after which a write would commit on its own.
  bool inTransaction() const;

  // Runs `work` between "BEGIN IMMEDIATE;" and "COMMIT;"; on any failure rolls back (a failing
  // rollback is ignored) and reports the first error.
  template <typename E>
  Status<E> transaction(const std::function<Status<E>()>& work);

 private:
  explicit SqliteDatabase(sqlite3* handle) : handle_(handle) {}
  QString lastMessage() const;
  std::unique_lock<std::recursive_mutex> hold() const { return std::unique_lock(holder_); }

  sqlite3* handle_;
  mutable std::recursive_mutex holder_;

  // Tests watch the statements a store runs through it (how many checkpoints, say).
  friend class DictationVaultTestAccess;
};

template <typename E>
Status<E> SqliteDatabase::transaction(const std::function<Status<E>()>& work) {
  const auto held = hold();
  if (auto begun = execute("BEGIN IMMEDIATE;"); !begun) return unexpected(E(begun.error()));
  auto done = work();
  if (!done) {
    (void)execute("ROLLBACK;");
    return done;
  }
  if (auto committed = execute("COMMIT;"); !committed) {
    (void)execute("ROLLBACK;");
    return unexpected(E(committed.error()));
  }
  return Done{};
}

}  // namespace pellumar::storage
