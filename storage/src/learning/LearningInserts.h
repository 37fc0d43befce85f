#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QUuid>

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

}  // namespace LearningInserts

}  // namespace pellumar::storage
