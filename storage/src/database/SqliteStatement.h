#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <mutex>
#include <optional>

#include "pellumar/core/base/Expected.h"
#include "pellumar/storage/vault/DictationVaultError.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pellumar::storage {

// One prepared statement, finalized when it goes. Values only ever reach SQL through the bind
// operations (indexes start at 1); a failed bind is reported by the next step. One prepared by
// a shared connection keeps that connection's hold for its whole life and lets go only after the
// finalize; one on a connection a single thread owns needs none.
class SqliteStatement {
 public:
  SqliteStatement(sqlite3* database, sqlite3_stmt* statement, std::unique_lock<std::recursive_mutex> hold = {})
      : database_(database), statement_(statement), hold_(std::move(hold)) {}
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&&) = delete;
  SqliteStatement(const SqliteStatement&) = delete;
  ~SqliteStatement();

  void bind(int index, const QString& text);
  void bind(int index, const std::optional<QString>& text);
  void bind(int index, qint64 number);
  void bind(int index, double seconds);
  // A BLOB; an empty byte string binds a zero-length BLOB, not NULL.
  void bindBlob(int index, const QByteArray& bytes);
  void bindNull(int index);
  // Text already in UTF-8, and a BLOB, that the statement reads in place instead of copying: the
  // bytes must stay unchanged until the statement is reset or finalized. A write of many rows
  // prepares its values before it binds them; copying each again was a good part of its cost.
  void bindBorrowedText(int index, QByteArrayView utf8);
  void bindBorrowedBlob(int index, QByteArrayView bytes);

  // One step: true with a row, false at the end.
  Expected<bool, DictationVaultError> step();
  // Steps a statement that writes; anything but the end is an error.
  Status<DictationVaultError> run();
  // Makes the statement ready to run again with new values, as a write of many rows does rather
  // than preparing it once per row.
  void reset();

  bool isNull(int column) const;
  std::optional<QString> text(int column) const;
  QByteArray blob(int column) const;
  qint64 integer(int column) const;
  double real(int column) const;

 private:
  void noteBind(int result);

  sqlite3* database_;
  sqlite3_stmt* statement_;
  std::unique_lock<std::recursive_mutex> hold_;
  int bindFailure_ = 0;
};

}  // namespace pellumar::storage
