#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "database/SqliteDatabase.h"
#include "pellumar/core/learning/CorrectionRule.h"
#include "pellumar/core/learning/CorrectionUsage.h"
#include "pellumar/core/learning/DictionarySuggestion.h"
#include "pellumar/core/learning/DictionaryTerm.h"
#include "pellumar/core/learning/LearnedFix.h"
#include "pellumar/core/learning/SoundAlikeFix.h"
#include "pellumar/storage/crypto/TranscriptCipher.h"
#include "pellumar/storage/learning/DictionarySnapshot.h"
#include "pellumar/storage/vault/VaultError.h"

namespace pellumar::storage {

// The store's three learning tables as collections: the rules, the Dictionary words and the
// candidates (the dismissed ones are the pairs kept as heard). Every text is sealed, so nothing can
// be searched in SQL: a reader opens every row. Rules, words and kept pairs are therefore kept open
// here and read again only when their table changed, by this store (which says so) or by anyone
// else (a cheap count of the rows tells). Used on the store's own thread only.
class LearningTables {
 public:
  // A stored candidate found for a fix.
  struct Candidate {
    QUuid id;
    qint64 seen = 0;
    bool dismissed = false;
    QString reason;
  };

  LearningTables(SqliteDatabase& database, const TranscriptCipher& cipher);

  // Most used first, the older first among equals.
  Expected<QList<CorrectionRule>, VaultError> rules();
  Expected<QList<DictionaryTerm>, VaultError> terms();
  // The words that are not numbers or times, in the same order.
  Expected<QList<DictionaryTerm>, VaultError> vocabularyTerms();
  Expected<QSet<SoundAlikeFix>, VaultError> keptAsHeard();
  // The rules and the vocabulary words as the correcting pipeline applies them, with the pairs
  // kept as heard or with none.
  enum class KeptPairs { included, none };
  Expected<std::shared_ptr<const DictionarySnapshot>, VaultError> correctingSnapshot(KeptPairs kept);

  // The first stored candidate whose texts equal the fix's, letter case ignored on both sides.
  Expected<std::optional<Candidate>, VaultError> candidate(const LearnedFix& fix);
  // Every candidate not dismissed, as it is stored.
  Expected<QList<DictionarySuggestion>, VaultError> openCandidates();
  // The one write of a candidate: in place of the matching row when there is one, with the fix's
  // own spelling.
  Status<VaultError> writeCandidate(const LearnedFix& fix, const std::optional<QUuid>& id, qint64 seen, bool dismissed,
                                    const QString& reason);
  // Records a fix the user turned down, so that it is never learned again.
  Status<VaultError> dismissLearnedFix(const LearnedFix& fix);
  Status<VaultError> setCandidateDismissed(const QUuid& id);

  // The store changed a table: its collection is read again when next asked for.
  void rulesChanged();
  void termsChanged();
  void candidatesChanged();
  // Rule usages the store has just counted, applied to the open rules without reading them again.
  void countedRuleUsages(const std::vector<CorrectionUsage>& usages);
  // Dictionary words the store has just counted once each, likewise.
  void countedTermUses(const QSet<QUuid>& ids);

 private:
  enum Table { ruleTable, termTable, candidateTable };
  using Fingerprint = std::array<double, 3>;

  Expected<Fingerprint, VaultError> fingerprint(Table table);
  // Whether the collection of `table` is still what the table holds.
  Expected<bool, VaultError> isCurrent(Table table);
  Status<VaultError> remember(Table table);

  SqliteDatabase& database_;
  const TranscriptCipher& cipher_;
  std::optional<QList<CorrectionRule>> rules_;
  std::optional<QList<DictionaryTerm>> terms_;
  std::optional<QList<DictionaryTerm>> vocabulary_;
  std::optional<QSet<SoundAlikeFix>> kept_;
  std::shared_ptr<const DictionarySnapshot> snapshot_;
  std::shared_ptr<const DictionarySnapshot> keptSnapshot_;
  std::array<std::optional<Fingerprint>, 3> fingerprints_;
};

}  // namespace pellumar::storage
