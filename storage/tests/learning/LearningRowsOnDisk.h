/*
 * Inserts learning rows through a second SQLite connection to a database whose file and tables
 * already exist. The sensitive texts are sealed with the caller's cipher, under contexts built
 * from the row's id, while scopes, counts and times go in as plain values. Each insert runs the
 * same path: `prepare` compiles the SQL, the bind helpers fill the numbered placeholders, and
 * `finish` executes and releases the statement. Errors are reported with EXPECT, so they fail the
 * running test without stopping it.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QUuid>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>

#include "pellumar/storage/crypto/SealedContexts.h"
#include "pellumar/storage/crypto/TranscriptCipher.h"

namespace pellumar::storage::testing {

// Writes learning rows behind the store's back, as another build or a damaged file left them.
class LearningRowsOnDisk {
 public:
  // Without SQLITE_OPEN_CREATE a wrong path fails here instead of quietly producing an empty
  // database.
  LearningRowsOnDisk(const QString& databasePath, const TranscriptCipher& cipher) : cipher_(cipher) {
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &handle_, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
  }
  ~LearningRowsOnDisk() { sqlite3_close_v2(handle_); }

  // A rule row; `sealedFor` seals the texts under another row's context (a row that no longer opens).
  void rule(const QUuid& id, const QString& source, const QString& replacement, const std::optional<QString>& scope,
            const std::optional<QString>& origin, qint64 usage = 0, double createdAt = 1000,
            std::optional<QUuid> sealedFor = std::nullopt) {
    // Only the sealing context switches; the id column still gets `id`. With `id` A and
    // `sealedFor` B, the row is stored as A but its texts are bound to B.
    const QUuid context = sealedFor.value_or(id);
    sqlite3_stmt* statement = prepare(
        "INSERT INTO correction_rules (id, source_text, replacement_text, language_scope, usage_count, created_at, "
        "origin) VALUES (?, ?, ?, ?, ?, ?, ?);");
    bindText(statement, 1, SealedContexts::upperText(id));
    // The field name is part of the context, so a sealed source and a sealed replacement of the
    // same row are not interchangeable.
    bindBlob(statement, 2, cipher_.seal(source, SealedContexts::correctionContext(context, QStringLiteral("source"))).value());
    bindBlob(statement, 3,
             cipher_.seal(replacement, SealedContexts::correctionContext(context, QStringLiteral("replacement"))).value());
    // A missing scope or origin becomes SQL NULL, which is distinct from an empty string.
    bindOptional(statement, 4, scope);
    sqlite3_bind_int64(statement, 5, usage);
    sqlite3_bind_double(statement, 6, createdAt);
    bindOptional(statement, 7, origin);
    finish(statement);
  }

  void candidate(const QUuid& id, const QString& source, const QString& replacement, qint64 seen, bool dismissed,
                 const QString& reason) {
    sqlite3_stmt* statement = prepare(
        "INSERT INTO correction_candidates (id, source_text, replacement_text, seen_count, dismissed, updated_at, "
        "reason) VALUES (?, ?, ?, ?, ?, ?, ?);");
    bindText(statement, 1, SealedContexts::upperText(id));
    bindBlob(statement, 2, cipher_.seal(source, SealedContexts::candidateContext(id, QStringLiteral("source"))).value());
    bindBlob(statement, 3,
             cipher_.seal(replacement, SealedContexts::candidateContext(id, QStringLiteral("replacement"))).value());
    sqlite3_bind_int64(statement, 4, seen);
    sqlite3_bind_int64(statement, 5, dismissed ? 1 : 0);
    // Every candidate gets the same `updated_at`, so rows made here cannot be told apart by time.
    sqlite3_bind_double(statement, 6, 1000);
    bindText(statement, 7, reason);
    finish(statement);
  }

  void term(const QUuid& id, const QString& text, const QString& scope, qint64 usage = 0, double createdAt = 1000) {
    sqlite3_stmt* statement = prepare(
        "INSERT INTO dictionary_terms (id, term, language_scope, usage_count, created_at) VALUES (?, ?, ?, ?, ?);");
    bindText(statement, 1, SealedContexts::upperText(id));
    bindBlob(statement, 2, cipher_.seal(text, SealedContexts::termContext(id)).value());
    bindText(statement, 3, scope);
    sqlite3_bind_int64(statement, 4, usage);
    sqlite3_bind_double(statement, 5, createdAt);
    finish(statement);
  }

  void exec(const char* sql) { EXPECT_EQ(sqlite3_exec(handle_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(handle_); }

 private:
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    // If compilation fails, `statement` stays null and the test goes on; SQLite then answers the
    // binds and the step with an error code, so `finish` reports a failure as well.
    EXPECT_EQ(sqlite3_prepare_v2(handle_, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(handle_);
    return statement;
  }
  static void bindText(sqlite3_stmt* statement, int index, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy. `bytes` is destroyed when this function
    // returns, before the statement is stepped.
    sqlite3_bind_text(statement, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  }
  static void bindOptional(sqlite3_stmt* statement, int index, const std::optional<QString>& text) {
    if (text) bindText(statement, index, *text);
    else sqlite3_bind_null(statement, index);
  }
  static void bindBlob(sqlite3_stmt* statement, int index, const QByteArray& bytes) {
    sqlite3_bind_blob(statement, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  }
  void finish(sqlite3_stmt* statement) {
    // An INSERT yields no rows, so success is SQLITE_DONE, not SQLITE_OK. A violated constraint
    // shows up here, and the statement is still finalized because EXPECT does not return.
    EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(handle_);
    sqlite3_finalize(statement);
  }

  // Held by reference: the cipher, usually the open vault's own, has to outlive this object.
  const TranscriptCipher& cipher_;
  sqlite3* handle_ = nullptr;
};

}  // namespace pellumar::storage::testing
