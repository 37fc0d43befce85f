#pragma once

#include <QUuid>
#include <optional>

#include "database/SqliteStatement.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/core/learning/CorrectionRule.h"
#include "pellumar/core/learning/DictionaryTerm.h"
#include "pellumar/core/learning/SoundAlikeFix.h"
#include "pellumar/storage/crypto/TranscriptCipher.h"
#include "pellumar/storage/vault/VaultError.h"

// Reading the rows of the learning tables back, shared by the store and the read-only Dictionary
// snapshot so that both see exactly the same rules, words and kept pairs.
namespace pellumar::storage::LearningRows {

// Where a rule query keeps its columns: id, source and replacement come first, then the scope.
struct RuleColumns {
  int scope = 3;
  int origin = 4;
  // Absent when the query reads no counts or dates (they are then 0 and `loadedAt`).
  std::optional<int> usageCount;
  std::optional<int> createdAt;
};

// The row's id; a NULL or unparsable one is an invalid record.
Expected<QUuid, VaultError> id(const SqliteStatement& row, int column = 0);

// One rule row. A row whose scope this build does not know, or whose texts no longer open, is
// skipped (nothing is returned) and logged, and stays on disk untouched: one such row must not
// stop every other rule from correcting. A NULL or unparsable id or a missing text is an
// invalid record.
Expected<std::optional<CorrectionRule>, VaultError> rule(const SqliteStatement& row, const TranscriptCipher& cipher,
                                                          const RuleColumns& columns, const QDateTime& loadedAt);

// One word row (id, term, scope[, usage count, created at]). An unknown scope reads as all
// languages; a word that does not open fails the read with the cipher's error.
Expected<DictionaryTerm, VaultError> term(const SqliteStatement& row, const TranscriptCipher& cipher,
                                          bool readsCountsAndDates, const QDateTime& loadedAt);

// One dismissed candidate (id, source, replacement) as the pair kept as heard.
Expected<SoundAlikeFix, VaultError> keptPair(const SqliteStatement& row, const TranscriptCipher& cipher);

// A candidate's two texts, opened under its context.
Expected<std::pair<QString, QString>, VaultError> candidateTexts(const SqliteStatement& row, const QUuid& id,
                                                                 const TranscriptCipher& cipher, int sourceColumn = 1,
                                                                 int replacementColumn = 2);

}  // namespace pellumar::storage::LearningRows
