// The Dictionary words of the store, the suggestions built from learning candidates, and the
// plain-text Dictionary file.
#include <QSet>
#include <algorithm>
#include <map>
#include <vector>

#include "crypto/RandomBytePool.h"
#include "learning/DictionaryEntryChecks.h"
#include "learning/LearningInserts.h"
#include "learning/LearningTables.h"
#include "pellumar/core/insertion/InsertableText.h"
#include "pellumar/core/learning/DictionaryFile.h"
#include "pellumar/core/learning/LearnedVocabulary.h"
#include "pellumar/core/text/CommonWords.h"
#include "pellumar/storage/crypto/SealedContexts.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "vault/VaultTime.h"

namespace pellumar::storage {

namespace {

bool isRefusal(const VaultError& error) {
  const auto* own = std::get_if<DictationVaultError>(&error);
  return own && (own->kind == DictationVaultError::Kind::invalidRecord ||
                 own->kind == DictationVaultError::Kind::numberOrTime);
}

bool comesFromCorrections(DictionarySuggestion::Reason reason) {
  return reason != DictionarySuggestion::Reason::history;
}

// Writes a word that has passed every check.
Status<VaultError> insertTerm(SqliteDatabase& database, const TranscriptCipher& cipher, const QString& word,
                              CorrectionLanguageScope languageScope, const QUuid& id, const QDateTime& createdAt) {
  auto sealed = cipher.seal(word, SealedContexts::termContext(id));
  if (!sealed) return unexpected(sealed.error());
  auto statement = database.prepare(LearningInserts::termSql);
  if (!statement) return unexpected(statement.error());
  LearningInserts::bindTerm(*statement, id, *sealed, languageScope, createdAt);
  if (auto inserted = statement->run(); !inserted) return unexpected(inserted.error());
  return Done{};
}

// Writes the entries of one import that have passed every check, with the key and the two
// statements made ready once rather than once per row.
class ImportWriter {
 public:
  ImportWriter(TranscriptCipher::Sealer sealer, SqliteStatement terms, SqliteStatement rules, qsizetype rows)
      : sealer_(std::move(sealer)), terms_(std::move(terms)), rules_(std::move(rules)) {
    // The ids are drawn ahead and handed out in order, so that the id index grows at one place at a
    // time instead of at a random page per row, which dominated a long import.
    RandomBytePool pool;
    ids_.reserve(rows);
    for (qsizetype i = 0; i < rows; ++i) ids_.push_back(pool.uuid());
    std::sort(ids_.begin(), ids_.end());
  }

  Status<VaultError> term(const QString& word, CorrectionLanguageScope languageScope, const QDateTime& createdAt) {
    const QUuid id = nextId();
    if (id.isNull()) return unexpected(CipherError{CipherError::Kind::invalidKey});
    auto sealed = sealer_.seal(word, SealedContexts::termContext(id));
    if (!sealed) return unexpected(sealed.error());
    terms_.reset();
    LearningInserts::bindTerm(terms_, id, *sealed, languageScope, createdAt);
    if (auto inserted = terms_.run(); !inserted) return unexpected(inserted.error());
    return Done{};
  }

  Status<VaultError> rule(const QString& heard, const QString& written, CorrectionLanguageScope languageScope,
                          const QDateTime& createdAt) {
    const QUuid id = nextId();
    if (id.isNull()) return unexpected(CipherError{CipherError::Kind::invalidKey});
    auto source = sealer_.seal(heard, SealedContexts::correctionContext(id, QStringLiteral("source")));
    if (!source) return unexpected(source.error());
    auto replacement = sealer_.seal(written, SealedContexts::correctionContext(id, QStringLiteral("replacement")));
    if (!replacement) return unexpected(replacement.error());
    rules_.reset();
    LearningInserts::bindRule(rules_, id, *source, *replacement, languageScope, createdAt, CorrectionRuleOrigin::manual);
    if (auto inserted = rules_.run(); !inserted) return unexpected(inserted.error());
    return Done{};
  }

 private:
  // A null id when the generator failed.
  QUuid nextId() { return next_ < ids_.size() ? ids_[next_++] : RandomBytePool().uuid(); }

  TranscriptCipher::Sealer sealer_;
  // The new rows' ids in the order of their text, which is the index's order.
  std::vector<QUuid> ids_;
  std::size_t next_ = 0;
  SqliteStatement terms_;
  SqliteStatement rules_;
};

// The words or heard phrases of each scope, as duplicates are found among them.
using ScopedKeys = std::map<CorrectionLanguageScope, QSet<QString>>;

// Whether the text is new in its scope; a new one is noted, so that a later one like it is not.
bool isNew(ScopedKeys& keys, CorrectionLanguageScope scope, const QString& text) {
  QSet<QString>& held = keys[scope];
  const QString key = DictionaryEntryChecks::duplicateKey(text);
  if (held.contains(key)) return false;
  held.insert(key);
  return true;
}

}  // namespace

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
  auto inserted = insertTerm(*database_, cipher_, word, languageScope, id, createdAt);
  learningTables().termsChanged();
  return inserted;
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
  const QList<DictionaryFile::Entry> entries = DictionaryFile::parse(text);
  if (entries.isEmpty()) return outcomes;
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
  ScopedKeys words;
  for (const DictionaryTerm& term : *terms) words[term.languageScope].insert(DictionaryEntryChecks::duplicateKey(term.text));
  ScopedKeys heardPhrases;
  for (const CorrectionRule& rule : *rules)
    heardPhrases[rule.languageScope].insert(DictionaryEntryChecks::duplicateKey(rule.source));

  std::optional<ImportWriter> writer;
  auto addEntry = [&](const DictionaryFile::Entry& entry) -> Status<VaultError> {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (entry.heard) {
      const QString heard = entry.heard->trimmed();
      const QString written = entry.text.trimmed();
      if (auto refused = DictionaryEntryChecks::refusalOfRule(heard, written)) return unexpected(*refused);
      if (!isNew(heardPhrases, entry.languageScope, heard)) return unexpected(DictationVaultError::invalidRecord());
      return writer->rule(heard, written, entry.languageScope, now);
    }
    const QString word = entry.text.trimmed();
    if (auto refused = DictionaryEntryChecks::refusalOfWord(word)) return unexpected(*refused);
    if (!isNew(words, entry.languageScope, word)) return unexpected(DictationVaultError::invalidRecord());
    return writer->term(word, entry.languageScope, now);
  };
  // One commit for the whole file. A failing entry takes back only its own statement, so a store
  // error keeps the entries before it, as if each had been added alone.
  // Pages of a long file's new rows stay in memory until the commit instead of going to and
  // coming back from the log; the connection's usual cache comes back after.
  (void)database_->execute("PRAGMA cache_size = -262144;");
  auto written = database_->transaction<VaultError>([&]() -> Status<VaultError> {
    auto termStatement = database_->prepare(LearningInserts::termSql);
    if (!termStatement) return unexpected(termStatement.error());
    auto ruleStatement = database_->prepare(LearningInserts::ruleSql);
    if (!ruleStatement) return unexpected(ruleStatement.error());
    writer.emplace(cipher_.sealer(), std::move(*termStatement), std::move(*ruleStatement), entries.size());
    for (const DictionaryFile::Entry& entry : entries) {
      if (!InsertableText::isInsertableAsIs(entry.text) || !InsertableText::isInsertableAsIs(entry.heard.value_or(QString()))) {
        ++outcomes.hiddenCharacters;
        continue;
      }
      Status<VaultError> outcome = addEntry(entry);
      if (outcome) {
        ++outcomes.added;
        // An entry of a language nobody knows is added for all of them, and counted.
        if (entry.unknownScopeTag) ++outcomes.unknownScope;
      } else if (!isRefusal(outcome.error())) {
        outcomes.error = outcome.error();
        break;
      }
    }
    // The statements are finalized before the commit.
    writer.reset();
    return Done{};
  });
  writer.reset();
  (void)database_->execute("PRAGMA cache_size = -2000;");
  learningTables().termsChanged();
  learningTables().rulesChanged();
  if (!written) {
    // Nothing of this import was kept.
    outcomes.added = 0;
    if (!outcomes.error) outcomes.error = written.error();
  }
  return outcomes;
}

}  // namespace pellumar::storage
