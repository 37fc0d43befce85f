// The correction rules of the store: adding, listing, deleting, correcting a transcript with
// them and counting their use.
#include <QSet>

#include "learning/DictionaryEntryChecks.h"
#include "learning/LearningInserts.h"
#include "learning/LearningTables.h"
#include "pellumar/core/design/GraphemeLimiter.h"
#include "pellumar/core/learning/DictionaryRepair.h"
#include "pellumar/core/learning/TranscriptCorrectionEngine.h"
#include "pellumar/core/text/CommonWords.h"
#include "pellumar/storage/crypto/SealedContexts.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "vault/VaultTime.h"

namespace pellumar::storage {

namespace {

// The limit applies to each entry of preferredVocabulary, not to the list as a whole.
constexpr qsizetype longestLearningText = 120;

// Length is taken from GraphemeLimiter rather than QString::size, which counts UTF-16 units and
// would charge an emoji as two or more. Empty text is refused too, which covers a replacement that
// trims to nothing.
bool fitsLength(const QString& text) {
  return !text.isEmpty() && GraphemeLimiter::characterCount(text) <= longestLearningText;
}

}  // namespace

// Created on first use and then shared by every method, so a notice such as rulesChanged reaches
// the same object that later reads go through. A second instance would not hear of those changes.
LearningTables& DictationVault::learningTables() {
  if (!learningTables_) learningTables_ = std::make_shared<LearningTables>(*database_, cipher_);
  return *learningTables_;
}

// One scope holds at most one rule for a heard phrase, compared without regard to letter case; the
// same phrase in another scope is accepted by this check. A duplicate gives invalidRecord, which
// addLearnedRule turns into a plain false.
Status<VaultError> DictationVault::addCorrectionRule(const QString& source, const QString& replacement,
                                                     CorrectionLanguageScope languageScope, const QUuid& id,
                                                     const QDateTime& createdAt, CorrectionRuleOrigin origin) {
  const QString heard = source.trimmed();
  const QString written = replacement.trimmed();
  if (auto refused = DictionaryEntryChecks::refusalOfRule(heard, written)) return unexpected(*refused);
  auto rules = learningTables().rules();
  if (!rules) return unexpected(rules.error());
  for (const CorrectionRule& rule : *rules) {
    if (rule.languageScope == languageScope && rule.source.compare(heard, Qt::CaseInsensitive) == 0) {
      return unexpected(DictationVaultError::invalidRecord());
    }
  }
  return insertCorrectionRule(heard, written, languageScope, id, createdAt, origin);
}

// Seals and inserts without trimming or checking for duplicates, so the caller must have done
// both, as addCorrectionRule does.
Status<VaultError> DictationVault::insertCorrectionRule(const QString& source, const QString& replacement,
                                                        CorrectionLanguageScope languageScope, const QUuid& id,
                                                        const QDateTime& createdAt, CorrectionRuleOrigin origin) {
  // The context holds the row's id and the field's name, so the two texts of a rule are sealed
  // under different contexts. Reading them back needs the same id and the same two names.
  auto sealedSource = cipher_.seal(source, SealedContexts::correctionContext(id, QStringLiteral("source")));
  if (!sealedSource) return unexpected(sealedSource.error());
  auto sealedReplacement = cipher_.seal(replacement, SealedContexts::correctionContext(id, QStringLiteral("replacement")));
  if (!sealedReplacement) return unexpected(sealedReplacement.error());
  auto statement = database_->prepare(LearningInserts::ruleSql);
  if (!statement) return unexpected(statement.error());
  LearningInserts::bindRule(*statement, id, *sealedSource, *sealedReplacement, languageScope, createdAt, origin);
  auto inserted = statement->run();
  // Called before the result is looked at, so that a failed insert is announced as well.
  learningTables().rulesChanged();
  if (!inserted) return unexpected(inserted.error());
  return Done{};
}

Expected<QList<CorrectionRule>, VaultError> DictationVault::correctionRules() { return learningTables().rules(); }

// Rules for all languages are included with those of the given scope. Passing the scope "all"
// itself gives only the rules stored for all languages, not every rule.
Expected<QList<CorrectionRule>, VaultError> DictationVault::correctionRules(CorrectionLanguageScope applicableTo) {
  auto rules = learningTables().rules();
  if (!rules) return unexpected(rules.error());
  QList<CorrectionRule> applicable;
  for (const CorrectionRule& rule : *rules) {
    if (rule.languageScope == CorrectionLanguageScope::all || rule.languageScope == applicableTo) applicable.append(rule);
  }
  return applicable;
}

// A learned rule has its fix dismissed before the row goes; otherwise the same fix could be
// learned and offered again. If the dismissal fails, the rule stays in place.
Status<VaultError> DictationVault::deleteCorrectionRule(const QUuid& id) {
  auto rules = learningTables().rules();
  if (!rules) return unexpected(rules.error());
  for (const CorrectionRule& rule : *rules) {
    // Rules that were not learned skip the dismissal and are simply deleted.
    if (rule.id != id || !rule.isLearned()) continue;
    if (auto dismissed = learningTables().dismissLearnedFix(LearnedFix{rule.source, rule.replacement}); !dismissed)
      return dismissed;
  }
  auto statement = database_->prepare("DELETE FROM correction_rules WHERE id = ?;");
  if (!statement) return unexpected(statement.error());
  statement->bind(1, SealedContexts::upperText(id));
  auto deleted = statement->run();
  learningTables().rulesChanged();
  if (!deleted) return unexpected(deleted.error());
  // An unknown id passes the loop without a match and deletes no row, and is reported here.
  if (database_->changes() == 0) return unexpected(DictationVaultError::missingRecord());
  return Done{};
}

// Dismisses the fix of each learned rule first, as the single delete does, and stops before
// deleting if one dismissal fails. An empty table is not an error here.
Status<VaultError> DictationVault::deleteAllCorrectionRules() {
  auto rules = learningTables().rules();
  if (!rules) return unexpected(rules.error());
  for (const CorrectionRule& rule : *rules) {
    if (!rule.isLearned()) continue;
    if (auto dismissed = learningTables().dismissLearnedFix(LearnedFix{rule.source, rule.replacement}); !dismissed)
      return dismissed;
  }
  auto deleted = database_->execute("DELETE FROM correction_rules;");
  learningTables().rulesChanged();
  if (!deleted) return unexpected(deleted.error());
  // The checkpoint has to follow the delete to cover it, and its result becomes the result of the
  // call, so an error from it arrives after the rules are gone.
  return checkpoint();
}

Expected<CorrectionApplication, VaultError> DictationVault::applyCorrections(
    const QString& text, CorrectionLanguageScope activeScope, const std::optional<std::vector<TranscriptWord>>& heard,
    const DictionaryRepair::WordTest& spelling, const std::vector<WordCheckFinding>& checked) {
  // The pairs the user chose to keep as heard are asked for only when the heard words are passed
  // in; without them the snapshot is requested with none.
  auto snapshot = learningTables().correctingSnapshot(heard ? LearningTables::KeptPairs::included
                                                            : LearningTables::KeptPairs::none);
  if (!snapshot) return unexpected(snapshot.error());
  return (*snapshot)->apply(text, activeScope, heard, spelling, {}, checked);
}

// Adds all the usages in one transaction, so either every counted rule advances or none does. An
// empty list returns without touching the store.
Status<VaultError> DictationVault::recordCorrectionUsage(const std::vector<CorrectionUsage>& usages) {
  if (usages.empty()) return Done{};
  std::function<Status<VaultError>()> work = [&]() -> Status<VaultError> {
    for (const CorrectionUsage& usage : usages) {
      // Zero and negative counts are passed over, so this loop can never lower a stored count.
      if (usage.count <= 0) continue;
      auto statement = database_->prepare(
          "UPDATE correction_rules\n"
          "SET usage_count = usage_count + ?\n"
          "WHERE id = ?;");
      if (!statement) return unexpected(statement.error());
      // The count is added to the stored one: 5 uses and a new count of 3 give 8. A rule deleted
      // in the meantime matches no row, which is not treated as an error.
      statement->bind(1, usage.count);
      statement->bind(2, SealedContexts::upperText(usage.ruleID));
      if (auto updated = statement->run(); !updated) return unexpected(updated.error());
    }
    return Done{};
  };
  auto counted = database_->transaction(work);
  if (!counted) {
    learningTables().rulesChanged();
    return counted;
  }
  // The counts in memory move only after the commit; on failure rulesChanged is called instead, so
  // they do not run ahead of the store.
  learningTables().countedRuleUsages(usages);
  return Done{};
}

Expected<QList<CorrectionSuggestion>, VaultError> DictationVault::correctionSuggestions(
    const QString& text, CorrectionLanguageScope activeScope) {
  auto rules = learningTables().rules();
  if (!rules) return unexpected(rules.error());
  return TranscriptCorrectionEngine::suggestions(text, *rules, activeScope);
}

// Gathers words in order of preference: terms of the active scope, terms for all languages, then
// the replacements of the applicable rules. Filtering, removal of duplicates and the limit work on
// that order, so the limit cuts from the least preferred end.
Expected<QStringList, VaultError> DictationVault::preferredVocabulary(CorrectionLanguageScope activeScope, qint64 limit) {
  if (limit < 1) return QStringList();
  auto terms = learningTables().vocabularyTerms();
  if (!terms) return unexpected(terms.error());
  auto rules = correctionRules(activeScope);
  if (!rules) return unexpected(rules.error());
  // The words of exactly the active scope lead; the reader's order (most used, then oldest)
  // decides within each group.
  QStringList candidates;
  // Without this test, the scope "all" would put the same terms into the list twice, here and in
  // the loop below.
  if (activeScope != CorrectionLanguageScope::all) {
    for (const DictionaryTerm& term : *terms) {
      if (term.languageScope == activeScope) candidates.append(term.text);
    }
  }
  for (const DictionaryTerm& term : *terms) {
    if (term.languageScope == CorrectionLanguageScope::all) candidates.append(term.text);
  }
  for (const CorrectionRule& rule : *rules) candidates.append(rule.replacement.trimmed());
  QStringList kept;
  QSet<QString> seen;
  for (const QString& text : candidates) {
    if (!fitsLength(text) || DictionaryTerm::isNumberOrTime(text)) continue;
    const QString lowered = text.toLower();
    // The first spelling wins: with "Qt" from the active scope and "QT" from a rule, only "Qt" is
    // kept.
    if (seen.contains(lowered)) continue;
    seen.insert(lowered);
    kept.append(text);
    // Only kept words count towards the limit, so skipped entries do not use it up. Checking after
    // the append is enough because a limit below 1 has already returned.
    if (kept.size() >= limit) break;
  }
  return kept;
}

// Lists the sound-alike fixes for each entry under its id. An entry without any is absent from the
// result, so a missing id means nothing to show, not an error.
Expected<QHash<QUuid, QList<SoundAlikeFix>>, VaultError> DictationVault::soundAlikeFixes(
    const std::vector<SoundAlikeEntry>& entries, const DictionaryRepair::WordTest& spelling) {
  QHash<QUuid, QList<SoundAlikeFix>> listed;
  auto terms = learningTables().vocabularyTerms();
  if (!terms) return unexpected(terms.error());
  if (terms->isEmpty()) return listed;
  auto kept = learningTables().keptAsHeard();
  if (!kept) return unexpected(kept.error());
  auto rules = learningTables().rules();
  if (!rules) return unexpected(rules.error());
  QSet<QString> ruleKeys;
  // Both sides of the comparison below must go through foldedLetters. The keys ignore scopes, so a
  // rule of any language hides a fix for the same heard phrase.
  for (const CorrectionRule& rule : *rules) ruleKeys.insert(DictionaryRepair::foldedLetters(rule.source));
  for (const SoundAlikeEntry& entry : entries) {
    QList<SoundAlikeFix> fixes;
    for (const SoundAlikeFix& fix : DictionaryRepair::soundAlikeFixes(entry.heard, entry.written, *terms, entry.scope,
                                                                      CommonWords::english(), spelling)) {
      // Two things hide a fix: the user has already chosen to keep it as heard, or a correction
      // rule already deals with the phrase.
      if (kept->contains(fix) || ruleKeys.contains(DictionaryRepair::foldedLetters(fix.heard))) continue;
      fixes.append(fix);
    }
    if (!fixes.isEmpty()) listed.insert(entry.id, fixes);
  }
  return listed;
}

// Returns true only when a stored transcript was changed. The dismissal comes first and stands
// even when the result is false or a later step fails, so the choice is remembered without a
// dictation as well.
Expected<bool, VaultError> DictationVault::keepAsHeard(const SoundAlikeFix& fix, const std::optional<QUuid>& dictationID) {
  if (auto dismissed = learningTables().dismissLearnedFix(LearnedFix{fix.heard, fix.written}); !dismissed)
    return unexpected(dismissed.error());
  if (!dictationID) return false;
  auto found = record(*dictationID);
  if (!found) return unexpected(found.error());
  // Both transcripts are needed, because the heard wording is put back into the final text with
  // the help of the raw one.
  if (!*found || !(*found)->rawTranscript || !(*found)->finalTranscript) return false;
  const auto restored =
      DictionaryRepair::keepingAsHeard(fix, *(*found)->rawTranscript, *(*found)->finalTranscript);
  // No restored text means there is nothing to write, and the final transcript stays as it is.
  if (!restored) return false;
  if (auto stored = updateFinalTranscript(*dictationID, *restored); !stored) return unexpected(stored.error());
  return true;
}

}  // namespace pellumar::storage
