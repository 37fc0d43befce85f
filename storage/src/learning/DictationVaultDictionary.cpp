// The Dictionary words of the store, the suggestions built from learning candidates, and the
// plain-text Dictionary file.
#include <QSet>
#include <algorithm>

#include "learning/LearningTables.h"
#include "pellumar/core/design/GraphemeLimiter.h"
#include "pellumar/core/learning/DictionaryFile.h"
#include "pellumar/core/learning/LearnedVocabulary.h"
#include "pellumar/core/text/CommonWords.h"
#include "pellumar/storage/crypto/SealedContexts.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "vault/VaultTime.h"

namespace pellumar::storage {

namespace {

constexpr qsizetype longestWord = 120;

bool isRefusal(const VaultError& error) {
  const auto* own = std::get_if<DictationVaultError>(&error);
  return own && (own->kind == DictationVaultError::Kind::invalidRecord ||
                 own->kind == DictationVaultError::Kind::numberOrTime);
}

bool comesFromCorrections(DictionarySuggestion::Reason reason) {
  return reason != DictionarySuggestion::Reason::history;
}

}  // namespace

Status<VaultError> DictationVault::addDictionaryTerm(const QString& text, CorrectionLanguageScope languageScope,
                                                     const QUuid& id, const QDateTime& createdAt) {
  const QString word = text.trimmed();
  if (word.isEmpty() || GraphemeLimiter::characterCount(word) > longestWord || word.contains(QLatin1Char('\n'))) {
    return unexpected(DictationVaultError::invalidRecord());
  }
  if (DictionaryTerm::isNumberOrTime(word)) return unexpected(DictationVaultError::numberOrTime());
  auto terms = learningTables().terms();
  if (!terms) return unexpected(terms.error());
  for (const DictionaryTerm& term : *terms) {
    if (term.languageScope == languageScope && term.text.compare(word, Qt::CaseInsensitive) == 0)
      return unexpected(DictationVaultError::invalidRecord());
  }
  auto sealed = cipher_.seal(word, SealedContexts::termContext(id));
  if (!sealed) return unexpected(sealed.error());
  auto statement = database_->prepare(
      "INSERT INTO dictionary_terms (id, term, language_scope, usage_count, created_at) VALUES (?, ?, ?, 0, ?);");
  if (!statement) return unexpected(statement.error());
  statement->bind(1, SealedContexts::upperText(id));
  statement->bindBlob(2, *sealed);
  statement->bind(3, CorrectionLanguageScopes::toString(languageScope));
  statement->bind(4, VaultTime::seconds(createdAt));
  auto inserted = statement->run();
  learningTables().termsChanged();
  if (!inserted) return unexpected(inserted.error());
  return Done{};
}

Status<VaultError> DictationVault::deleteDictionaryTerm(const QUuid& id) {
  auto statement = database_->prepare("DELETE FROM dictionary_terms WHERE id = ?;");
  if (!statement) return unexpected(statement.error());
  statement->bind(1, SealedContexts::upperText(id));
  auto deleted = statement->run();
  learningTables().termsChanged();
  if (!deleted) return unexpected(deleted.error());
  if (database_->changes() == 0) return unexpected(DictationVaultError::missingRecord());
  return Done{};
}

Expected<QList<DictionaryTerm>, VaultError> DictationVault::dictionaryTerms() { return learningTables().terms(); }

Expected<QList<DictionaryTerm>, VaultError> DictationVault::vocabularyTerms() {
  return learningTables().vocabularyTerms();
}

Status<VaultError> DictationVault::recordDictionaryUsage(const QString& text) {
  auto terms = learningTables().terms();
  if (!terms) return unexpected(terms.error());
  const QString lowered = text.toLower();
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
  if (outcome) {
    learningTables().countedTermUses(counted);
  } else {
    learningTables().termsChanged();
  }
  return outcome;
}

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
    if (candidate.reason == DictionarySuggestion::Reason::repeatedCorrection && candidate.seenCount < 2) continue;
    if (candidate.isWord()) {
      if (words.contains(candidate.text.toLower()) || !LearnedVocabulary::isDistinctive(candidate.text, false, CommonWords::english())) continue;
    } else if (ruleSources.contains(candidate.heard.toCaseFolded())) {
      continue;
    }
    kept.append(candidate);
  }
  std::stable_sort(kept.begin(), kept.end(), [](const DictionarySuggestion& a, const DictionarySuggestion& b) {
    if (comesFromCorrections(a.reason) != comesFromCorrections(b.reason)) return comesFromCorrections(a.reason);
    if (a.seenCount != b.seenCount) return a.seenCount > b.seenCount;
    const int byText = a.text.toLower().compare(b.text.toLower());
    if (byText != 0) return byText < 0;
    return a.heard.toLower() < b.heard.toLower();
  });
  if (kept.size() > limit) kept.resize(limit);
  return kept;
}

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
    if (auto added = addLearnedRule(fix, languageScope, origin); !added) return unexpected(added.error());
  }
  return learningTables().setCandidateDismissed(suggestion.id);
}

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

DictionaryImport DictationVault::importDictionary(const QString& text) {
  DictionaryImport outcomes;
  for (const DictionaryFile::Entry& entry : DictionaryFile::parse(text)) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Status<VaultError> outcome =
        entry.heard ? addCorrectionRule(*entry.heard, entry.text, entry.languageScope, QUuid::createUuid(), now,
                                        CorrectionRuleOrigin::manual)
                    : addDictionaryTerm(entry.text, entry.languageScope, QUuid::createUuid(), now);
    if (outcome) {
      ++outcomes.added;
      if (entry.unknownScopeTag) ++outcomes.unknownScope;
    } else if (!isRefusal(outcome.error())) {
      outcomes.error = outcome.error();
      return outcomes;
    }
  }
  return outcomes;
}

}  // namespace pellumar::storage
