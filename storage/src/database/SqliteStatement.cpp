/*
 * Binds values to one prepared SQLite statement, steps through it and reads its columns. Binding
 * reports no failure itself: the first one is kept and returned by the next step(), which then
 * runs nothing. The object owns the statement and the lock on its connection until it is
 * destroyed. For another round, call reset() and bind again; parameters count from 1, columns from
 * 0.
 */
#include "database/SqliteStatement.h"

#include <sqlite3.h>

namespace pellumar::storage {

namespace {
QString messageOf(sqlite3* database) {
  const char* message = database ? sqlite3_errmsg(database) : nullptr;
  return message ? QString::fromUtf8(message) : QStringLiteral("Unknown SQLite error");
}
}  // namespace

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : database_(other.database_),
      statement_(other.statement_),
      hold_(std::move(other.hold_)),
      bindFailure_(other.bindFailure_) {
  // Leaves the source nothing to finalize, so the statement is released once.
  other.statement_ = nullptr;
}

// The body runs before the members go, so the statement is finalized while hold_ still keeps other
// threads off.
SqliteStatement::~SqliteStatement() {
  if (statement_) sqlite3_finalize(statement_);
}

void SqliteStatement::noteBind(int result) {
  if (result != SQLITE_OK && bindFailure_ == 0) bindFailure_ = result;
}

void SqliteStatement::bind(int index, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  noteBind(sqlite3_bind_text(statement_, index, utf8.constData(), -1, SQLITE_TRANSIENT));
}

void SqliteStatement::bind(int index, const std::optional<QString>& text) {
  if (text) {
    bind(index, *text);
  } else {
    bindNull(index);
  }
}

void SqliteStatement::bind(int index, qint64 number) { noteBind(sqlite3_bind_int64(statement_, index, number)); }

void SqliteStatement::bind(int index, double seconds) { noteBind(sqlite3_bind_double(statement_, index, seconds)); }

// SQLite copies the bytes. An empty array becomes a blob of length 0, not NULL.
void SqliteStatement::bindBlob(int index, const QByteArray& bytes) {
  if (bytes.isEmpty()) {
    noteBind(sqlite3_bind_zeroblob(statement_, index, 0));
  } else {
    noteBind(sqlite3_bind_blob(statement_, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
  }
}

void SqliteStatement::bindNull(int index) { noteBind(sqlite3_bind_null(statement_, index)); }

// SQLite keeps only the pointer: the bytes must stay in place and unchanged until reset(), a new
// bind at this index or destruction.
void SqliteStatement::bindBorrowedText(int index, QByteArrayView utf8) {
  // A null pointer would bind NULL; an empty text is still a text.
  noteBind(sqlite3_bind_text(statement_, index, utf8.isNull() ? "" : utf8.data(), static_cast<int>(utf8.size()),
                             SQLITE_STATIC));
}

void SqliteStatement::bindBorrowedBlob(int index, QByteArrayView bytes) {
  if (bytes.isEmpty()) {
    noteBind(sqlite3_bind_zeroblob(statement_, index, 0));
  } else {
    noteBind(sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC));
  }
}

Expected<bool, DictationVaultError> SqliteStatement::step() {
  if (bindFailure_ != 0) {
    // Taken from the kept code, as the connection's own message may belong to a later call.
    return unexpected(DictationVaultError::database(QString::fromUtf8(sqlite3_errstr(bindFailure_))));
  }
  const int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) return false;
  return unexpected(DictationVaultError::database(messageOf(database_)));
}

Status<DictationVaultError> SqliteStatement::run() {
  auto stepped = step();
  if (!stepped) return unexpected(stepped.error());
  if (*stepped) return unexpected(DictationVaultError::database(QStringLiteral("A write statement returned rows")));
  return Done{};
}

void SqliteStatement::reset() {
  // The result of the last step was reported by that step.
  sqlite3_reset(statement_);
  // sqlite3_reset keeps bound values; clearing them turns parameters not bound again into NULL and
  // lets go of borrowed bytes.
  sqlite3_clear_bindings(statement_);
  bindFailure_ = 0;
}

bool SqliteStatement::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

// A number gives nullopt just as NULL does. The type is asked first, because reading a cell as
// text can convert it.
std::optional<QString> SqliteStatement::text(int column) const {
  if (sqlite3_column_type(statement_, column) != SQLITE_TEXT) return std::nullopt;
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  return QString::fromUtf8(data, sqlite3_column_bytes(statement_, column));
}

// Copied, since SQLite's pointer lapses at the next step. NULL and an empty blob both give an
// empty array; isNull() tells them apart.
QByteArray SqliteStatement::blob(int column) const {
  const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
  const int size = sqlite3_column_bytes(statement_, column);
  return data ? QByteArray(data, size) : QByteArray();
}

// NULL reads as 0; ask isNull() where that matters.
qint64 SqliteStatement::integer(int column) const { return sqlite3_column_int64(statement_, column); }

double SqliteStatement::real(int column) const { return sqlite3_column_double(statement_, column); }

}  // namespace pellumar::storage
