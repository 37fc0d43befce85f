// The Dictionary words of the store, the suggestions built from learning candidates, and the
// plain-text Dictionary file.
#include <QSet>
#include <algorithm>
#include <map>
#include <vector>

#include "learning/DictionaryEntryChecks.h"
#include "learning/DictionaryImportRows.h"
#include "learning/DictionaryImportWriter.h"
#include "learning/LearningInserts.h"
#include "learning/LearningTables.h"
#include "pellumar/core/learning/DictionaryFile.h"
#include "pellumar/core/learning/LearnedVocabulary.h"
#include "pellumar/core/text/CommonWords.h"
#include "pellumar/storage/crypto/SealedContexts.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "vault/VaultTime.h"

namespace pellumar::storage {

namespace {

// Every reason but history counts as a correction here, so a new reason would rank with the
// corrections in dictionarySuggestions unless it is named in this test.
bool comesFromCorrections(DictionarySuggestion::Reason reason) {
  return reason != DictionarySuggestion::Reason::history;
}

// Writes a word that has passed every check.
Status<VaultError> insertTerm(SqliteDatabase& database, const TranscriptCipher& cipher, const QString& word,
                              CorrectionLanguageScope languageScope, const QUuid& id, const QDateTime& createdAt) {
  // The sealing context is built from the row's id, so the id used here and the id bound below
  // must stay the same one.
  auto sealed = cipher.seal(word, SealedContexts::termContext(id));
  if (!sealed) return unexpected(sealed.error());
  auto statement = database.prepare(LearningInserts::termSql);
  if (!statement) return unexpected(statement.error());
  LearningInserts::bindTerm(*statement, id, *sealed, languageScope, createdAt);
  if (auto inserted = statement->run(); !inserted) return unexpected(inserted.error());
  return Done{};
}

}  // namespace

// The word is trimmed before it is checked, compared and stored. Duplicates are looked for without
// regard to letter case, but only within one language scope: with "Qt" stored for a scope, " qt "
// is refused there, while a "Qt" of another scope is no obstacle.
Status<VaultError> DictationVault::addDictionaryTerm(const QString& text, CorrectionLanguageScope languageScope,
                                                     const QUuid& id, const QDateTime& createdAt) {
  const QString word = text.trimmed();
  if (auto refused = DictionaryEntryChecks::refusalOfWord(word)) return unexpected(*refused);
  auto terms = learningTables().terms();
  if (!terms) return unexpected(terms.error());
  for (const DictionaryTerm& term : *terms) {
    if (term.languageScope == languageScope && term.text.compare(word, Qt::CaseInsensitive) == 0)
      return unexpected(DictationVaultError::invalidRecord());
  }
  // The result is held back until termsChanged has run, so the tables hear of the attempt even
  // when the insert failed.
  auto inserted = insertTerm(*database_, cipher_, word, languageScope, id, createdAt);
  learningTables().termsChanged();
  return inserted;
}

// An id that matches no row is an error to the caller, not a silent success.
Status<VaultError> DictationVault::deleteDictionaryTerm(const QUuid& id) {
  auto statement = database_->prepare("DELETE FROM dictionary_terms WHERE id = ?;");
  if (!statement) return unexpected(statement.error());
  statement->bind(1, SealedContexts::upperText(id));
  auto deleted = statement->run();
  learningTables().termsChanged();
  if (!deleted) return unexpected(deleted.error());
  // A DELETE that matches nothing still runs without an error, so the row count is what tells a
  // missing word. It belongs to the latest write on this connection, so no other write may come
  // between the two.
  if (database_->changes() == 0) return unexpected(DictationVaultError::missingRecord());
  return Done{};
}

Expected<QList<DictionaryTerm>, VaultError> DictationVault::dictionaryTerms() { return learningTables().terms(); }

Expected<QList<DictionaryTerm>, VaultError> DictationVault::vocabularyTerms() {
  return learningTables().vocabularyTerms();
}

// Each term counts at most once per call, however often the text holds it: "Qt and qt" adds 1 to
// the term "Qt". The match is a containment test on lower-cased text, without regard to language
// scope.
Status<VaultError> DictationVault::recordDictionaryUsage(const QString& text) {
  auto terms = learningTables().terms();
  if (!terms) return unexpected(terms.error());
  const QString lowered = text.toLower();
  // Holds only the ids whose update succeeded, so the counts in memory can follow the stored ones
  // without reading the terms again.
  QSet<QUuid> counted;
  Status<VaultError> outcome = Done{};
  for (const DictionaryTerm& term : *terms) {
    if (!lowered.contains(term.text.toLower())) continue;
    auto statement = database_->prepare("UPDATE dictionary_terms SET usage_count = usage_count + 1 WHERE id = ?;");
    if (!statement) {
      outcome = unexpected(VaultError(statement.error()));
      break;
    }
    statement->bind(1, SealedContexts::upperText(term.id));
    if (auto updated = statement->run(); !updated) {
      outcome = unexpected(VaultError(updated.error()));
      break;
    }
    counted.insert(term.id);
  }
  // No transaction is opened here, so updates made before a failure are not taken back by this
  // method. If the second of three matches fails, the first has already been run, and termsChanged
  // is used instead of handing on a partial set.
  if (outcome) {
    learningTables().countedTermUses(counted);
  } else {
    learningTables().termsChanged();
  }
  return outcome;
}

// Filters the open candidates against the current words and rules on each call, so a candidate
// disappears from the list once a word or rule covers it, even if it was never dismissed. A limit
// below 1 gives an empty list without reading the store.
Expected<QList<DictionarySuggestion>, VaultError> DictationVault::dictionarySuggestions(qint64 limit) {
  if (limit < 1) return QList<DictionarySuggestion>();
  auto terms = learningTables().terms();
  if (!terms) return unexpected(terms.error());
  auto rules = learningTables().rules();
  if (!rules) return unexpected(rules.error());
  auto candidates = learningTables().openCandidates();
  if (!candidates) return unexpected(candidates.error());
  QSet<QString> words;
  for (const DictionaryTerm& term : *terms) words.insert(term.text.toLower());
  QSet<QString> ruleSources;
  for (const CorrectionRule& rule : *rules) ruleSources.insert(rule.source.toCaseFolded());

  QList<DictionarySuggestion> kept;
  for (const DictionarySuggestion& candidate : *candidates) {
    if (!LearnedFix{candidate.heard, candidate.text}.isLearnable()) continue;
    // A repeated correction has to be seen twice before it is offered; candidates with other
    // reasons pass this line after one sighting.
    if (candidate.reason == DictionarySuggestion::Reason::repeatedCorrection && candidate.seenCount < 2) continue;
    if (candidate.isWord()) {
      // A word is dropped when the Dictionary has it in any language scope, since the set above
      // ignores scopes, or when it does not stand out from common English words.
      if (words.contains(candidate.text.toLower()) || !LearnedVocabulary::isDistinctive(candidate.text, false, CommonWords::english())) continue;
    } else if (ruleSources.contains(candidate.heard.toCaseFolded())) {
      // A replacement is dropped when a rule already exists for the heard phrase, even if that
      // rule writes something else.
      continue;
    }
    kept.append(candidate);
  }
  // Corrections come before history whatever their counts: a pasted fix seen once precedes a
  // history word seen 9 times. Within a group the higher count leads, and equal counts fall back
  // to the text and then the heard phrase, which keeps the order steady between calls.
  std::stable_sort(kept.begin(), kept.end(), [](const DictionarySuggestion& a, const DictionarySuggestion& b) {
    if (comesFromCorrections(a.reason) != comesFromCorrections(b.reason)) return comesFromCorrections(a.reason);
    if (a.seenCount != b.seenCount) return a.seenCount > b.seenCount;
    const int byText = a.text.toLower().compare(b.text.toLower());
    if (byText != 0) return byText < 0;
    return a.heard.toLower() < b.heard.toLower();
  });
  // The cut comes after the sort, so it is the lowest-ranked suggestions that go.
  if (kept.size() > limit) kept.resize(limit);
  return kept;
}

// The candidate is closed only after the word or rule has been dealt with. The order matters:
// addLearnedRule turns away a dismissed candidate, so closing it first would keep the rule from
// being added. An error on the way leaves the suggestion open.
Status<VaultError> DictationVault::acceptSuggestion(const DictionarySuggestion& suggestion,
                                                    CorrectionLanguageScope languageScope) {
  if (suggestion.isWord()) {
    if (auto added = addDictionaryTerm(suggestion.text, languageScope, QUuid::createUuid(),
                                       QDateTime::currentDateTimeUtc());
        !added)
      return added;
  } else {
    const LearnedFix fix{suggestion.heard, suggestion.text};
    if (!fix.isLearnable()) return unexpected(DictationVaultError::numberOrTime());
    const CorrectionRuleOrigin origin = suggestion.reason == DictionarySuggestion::Reason::repeatedCorrection
                                            ? CorrectionRuleOrigin::review
                                            : CorrectionRuleOrigin::learned;
    // Only an error stops here. A result of false, for instance because a rule for the phrase
    // already exists, still goes on to close the candidate.
    if (auto added = addLearnedRule(fix, languageScope, origin); !added) return unexpected(added.error());
  }
  return learningTables().setCandidateDismissed(suggestion.id);
}

// The mark outlasts this call: recordPastedCorrection and mayWrite both turn away a dismissed
// candidate, so the same fix is not counted again.
Status<VaultError> DictationVault::dismissSuggestion(const DictionarySuggestion& suggestion) {
  return learningTables().setCandidateDismissed(suggestion.id);
}

Expected<QString, VaultError> DictationVault::exportDictionary() {
  auto terms = learningTables().terms();
  if (!terms) return unexpected(terms.error());
  auto rules = learningTables().rules();
  if (!rules) return unexpected(rules.error());
  return DictionaryFile::exportDictionary(*terms, *rules).text;
}

// Errors travel inside the returned outcomes, so a caller has to look at its error field as well
// as the counts.
DictionaryImport DictationVault::importDictionary(const QString& text) {
  DictionaryImport outcomes;
  DictionaryImportRows rows(text);
  if (rows.isEmpty()) return outcomes;
  // The stored words and rules are read once, and every entry is checked against them and the
  // entries before it in memory: reading them again for each entry made a long file take minutes.
  auto terms = learningTables().terms();
  if (!terms) {
    outcomes.error = terms.error();
    return outcomes;
  }
  auto rules = learningTables().rules();
  if (!rules) {
    outcomes.error = rules.error();
    return outcomes;
  }
  // Words and heard phrases have separate sets, each split by scope, so a word never clashes with
  // a heard phrase or with an entry of another scope. The keys must come from the same
  // duplicateKey function on both sides.
  ScopedKeys words;
  for (const DictionaryTerm& term : *terms) words[term.languageScope].insert(DictionaryEntryChecks::duplicateKey(term.text));
  ScopedKeys heardPhrases;
  for (const CorrectionRule& rule : *rules)
    heardPhrases[rule.languageScope].insert(DictionaryEntryChecks::duplicateKey(rule.source));
  // Both sets are moved away here and must not be used afterwards. The rows have to be settled
  // before the transaction, which writes from them.
  rows.settle(std::move(words), std::move(heardPhrases), cipher_);

  // One commit for the whole file. A failing entry takes back only its own rows, so a store error
  // keeps the entries before it, as if each had been added alone.
  // Pages of a long file's new rows stay in memory until the commit instead of going to and
  // coming back from the log; the connection's usual cache comes back after.
  (void)database_->execute("PRAGMA cache_size = -262144;");
  // The writer fills outcomes by reference while the transaction is still open, so its figures are
  // final only once the commit has succeeded.
  auto written = database_->transaction<VaultError>(
      [&]() -> Status<VaultError> { return writeDictionaryImport(*database_, rows, outcomes); });
  (void)database_->execute("PRAGMA cache_size = -2000;");
  learningTables().termsChanged();
  learningTables().rulesChanged();
  if (!written) {
    // Nothing of this import was kept.
    outcomes.added = 0;
    // An error the writer has already noted is kept, and the transaction's own error fills in only
    // when there is none.
    if (!outcomes.error) outcomes.error = written.error();
  }
  return outcomes;
}

}  // namespace pellumar::storage
