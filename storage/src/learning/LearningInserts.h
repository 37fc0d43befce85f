#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QUuid>
#include <string>

#include "database/SqliteStatement.h"
#include "pellumar/core/learning/CorrectionLanguageScope.h"
#include "pellumar/core/learning/CorrectionRule.h"
#include "pellumar/storage/crypto/SealedContexts.h"
#include "vault/VaultTime.h"

namespace pellumar::storage {

// The one way a Dictionary word or a rule row is written, sealed texts in hand: a single add
// prepares the statement for itself, an import prepares it once and binds it again for each row.
namespace LearningInserts {

inline constexpr const char* termSql =
    "INSERT INTO dictionary_terms (id, term, language_scope, usage_count, created_at) VALUES (?, ?, ?, 0, ?);";
inline constexpr const char* ruleSql =
    "INSERT INTO correction_rules (\n"
    "    id, source_text, replacement_text, language_scope,\n"
    "    usage_count, created_at, origin\n"
    ") VALUES (?, ?, ?, ?, 0, ?, ?);";

inline void bindTerm(SqliteStatement& statement, const QUuid& id, const QByteArray& sealed,
                     CorrectionLanguageScope languageScope, const QDateTime& createdAt) {
  statement.bind(1, SealedContexts::upperText(id));
  statement.bindBlob(2, sealed);
  statement.bind(3, CorrectionLanguageScopes::toString(languageScope));
  statement.bind(4, VaultTime::seconds(createdAt));
}

inline void bindRule(SqliteStatement& statement, const QUuid& id, const QByteArray& sealedSource,
                     const QByteArray& sealedReplacement, CorrectionLanguageScope languageScope,
                     const QDateTime& createdAt, CorrectionRuleOrigin origin) {
  statement.bind(1, SealedContexts::upperText(id));
  statement.bindBlob(2, sealedSource);
  statement.bindBlob(3, sealedReplacement);
  statement.bind(4, CorrectionLanguageScopes::toString(languageScope));
  statement.bind(5, VaultTime::seconds(createdAt));
  statement.bind(6, CorrectionRuleOrigins::toString(origin));
}

// The same rows, `rows` to a statement: SQLite keeps its cursors open from one to the next, where
// a statement per row opens and closes them each time. The values are bound in row order, each row
// taking as many parameters as its single statement does.
inline constexpr int termParameters = 4;
inline constexpr int ruleParameters = 6;

inline std::string manyRowsSql(const char* head, const char* values, int rows) {
  std::string sql = head;
  for (int row = 0; row < rows; ++row) {
    if (row > 0) sql += ", ";
    sql += values;
  }
  return sql + ";";
}
inline std::string termsSql(int rows) {
  return manyRowsSql("INSERT INTO dictionary_terms (id, term, language_scope, usage_count, created_at) VALUES ",
                     "(?, ?, ?, 0, ?)", rows);
}
inline std::string rulesSql(int rows) {
  return manyRowsSql(
      "INSERT INTO correction_rules (id, source_text, replacement_text, language_scope, usage_count, created_at, "
      "origin) VALUES ",
      "(?, ?, ?, ?, 0, ?, ?)", rows);
}

// Binds one row's values from the parameter `first` on, the bytes borrowed: they must outlive the
// statement's next reset.
inline void bindTermAt(SqliteStatement& statement, int first, QByteArrayView idText, QByteArrayView sealed,
                       QByteArrayView languageScope, double createdAt) {
  statement.bindBorrowedText(first, idText);
  statement.bindBorrowedBlob(first + 1, sealed);
  statement.bindBorrowedText(first + 2, languageScope);
  statement.bind(first + 3, createdAt);
}

inline void bindRuleAt(SqliteStatement& statement, int first, QByteArrayView idText, QByteArrayView sealedSource,
                       QByteArrayView sealedReplacement, QByteArrayView languageScope, double createdAt,
                       QByteArrayView origin) {
  statement.bindBorrowedText(first, idText);
  statement.bindBorrowedBlob(first + 1, sealedSource);
  statement.bindBorrowedBlob(first + 2, sealedReplacement);
  statement.bindBorrowedText(first + 3, languageScope);
  statement.bind(first + 4, createdAt);
  statement.bindBorrowedText(first + 5, origin);
}

}  // namespace LearningInserts

}  // namespace pellumar::storage
