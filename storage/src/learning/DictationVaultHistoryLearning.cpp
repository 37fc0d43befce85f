// What the store learns from its own history and from Review edits. Everything found is counted
// as a candidate; only an accepted suggestion ever adds a rule or a word.
#include <limits>

#include "learning/LearningTables.h"
#include "pellumar/core/learning/LearnedVocabulary.h"
#include "pellumar/core/text/CommonWords.h"
#include "pellumar/storage/crypto/SealedContexts.h"
#include "pellumar/storage/vault/DictationVault.h"

namespace pellumar::storage {

namespace {

// These texts are stored with the candidates and compared in mayWrite. Changing one would make
// open candidates written under the old text look like those of another kind of learning, and they
// would no longer be updated.
const QString historyReason = QStringLiteral("history");
const QString editReason = QStringLiteral("edit");
// Terms kept from one run of history learning.
constexpr qsizetype learnedTermLimit = 40;

// Records without a final transcript are left out, so positions in this list need not match those
// in the records.
QStringList finalTexts(const std::vector<DictationRecord>& records) {
  QStringList texts;
  for (const DictationRecord& record : records) {
    if (record.finalTranscript) texts.append(*record.finalTranscript);
  }
  return texts;
}

// The set ignores language scopes, and a lookup must lower-case its phrase in the same way to find
// a match.
QSet<QString> lowerCasedSources(const QList<CorrectionRule>& rules) {
  QSet<QString> sources;
  for (const CorrectionRule& rule : rules) sources.insert(rule.source.toLower());
  return sources;
}

// A candidate that this kind of learning may write: none yet, or its own and still open.
bool mayWrite(const std::optional<LearningTables::Candidate>& found, const QString& reason) {
  // With an open "edit" candidate in place, history learning leaves it alone, so its count and
  // reason survive; a dismissed one is closed to both kinds.
  return !found || (!found->dismissed && found->reason == reason);
}

}  // namespace

Expected<HistoryLearning, VaultError> DictationVault::learnFromHistory(qint64 limit) {
  auto newest = recent(limit);
  if (!newest) return unexpected(newest.error());
  const QStringList texts = finalTexts(*newest);
  return saveLearning(LearnedVocabulary::terms(texts, CommonWords::english(), learnedTermLimit),
                      LearnedVocabulary::spellingFixes(texts, CommonWords::english()));
}

// Shared by learnFromHistory and voiceProfile. Candidates are written one at a time without a
// transaction of its own, so an error ends the run but does not take back the ones already written
// here.
Expected<HistoryLearning, VaultError> DictationVault::saveLearning(const QList<LearnedTerm>& terms,
                                                                    const QList<LearnedFix>& fixes) {
  // Set before the store is read, so the terms of the latest run are held even when saving the
  // candidates fails.
  learnedTerms_ = terms;
  HistoryLearning learned{terms, {}};
  auto words = learningTables().terms();
  if (!words) return unexpected(words.error());
  QSet<QString> dictionary;
  for (const DictionaryTerm& word : *words) dictionary.insert(word.text.toLower());
  for (const LearnedTerm& term : terms) {
    if (dictionary.contains(term.text.toLower()) || DictionaryTerm::isNumberOrTime(term.text)) continue;
    // An empty source marks a candidate as a word to keep rather than a replacement, the same form
    // recordPastedCorrection uses.
    const LearnedFix word{QString(), term.text};
    auto found = learningTables().candidate(word);
    if (!found) return unexpected(found.error());
    if (!mayWrite(*found, historyReason)) continue;
    const auto id = *found ? std::optional<QUuid>((*found)->id) : std::nullopt;
    // The count handed over is this run's own figure, not a sum: 4 dictations in one run and 6 in
    // the next pass on 6, not 10. Repeated runs over the same history therefore do not inflate it.
    if (auto written = learningTables().writeCandidate(word, id, term.dictationCount, false, historyReason); !written)
      return unexpected(written.error());
  }
  for (const LearnedFix& fix : fixes) {
    if (!fix.isLearnable()) continue;
    auto found = learningTables().candidate(fix);
    if (!found) return unexpected(found.error());
    if (!mayWrite(*found, historyReason)) continue;
    auto rules = learningTables().rules();
    if (!rules) return unexpected(rules.error());
    // A rule in any scope for the same heard phrase is enough to skip the fix.
    if (lowerCasedSources(*rules).contains(fix.source.toLower())) continue;
    // Only a fix without an earlier candidate is reported as added, so a second run over the same
    // history does not announce it again.
    if (!*found) learned.addedFixes.append(fix);
    // History never raises a count: a fix seen again in a later run keeps the one it has.
    const auto id = *found ? std::optional<QUuid>((*found)->id) : std::nullopt;
    // A stored count of 3 stays 3, while one below 1 is lifted to 1.
    const qint64 seen = *found ? std::max<qint64>((*found)->seen, 1) : 1;
    if (auto written = learningTables().writeCandidate(fix, id, seen, false, historyReason); !written)
      return unexpected(written.error());
  }
  return learned;
}

// Counts the substitutions found between the two texts and returns the ones that have just been
// seen often enough to offer. An edit without substitutions returns before any transaction starts.
Expected<QList<LearnedFix>, VaultError> DictationVault::recordReviewEdit(const QString& original, const QString& edited,
                                                                         CorrectionLanguageScope languageScope,
                                                                         const std::optional<QUuid>& historyID) {
  // The limit is the largest possible, so the comparison sees the whole vocabulary of the scope
  // and not just its leading words.
  auto known = preferredVocabulary(languageScope, std::numeric_limits<qint64>::max());
  if (!known) return unexpected(known.error());
  const QList<LearnedFix> fixes = LearnedVocabulary::substitutions(original, edited, *known);
  QList<LearnedFix> offered;
  if (fixes.isEmpty()) return offered;
  auto rules = learningTables().rules();
  if (!rules) return unexpected(rules.error());
  const QSet<QString> ruleSources = lowerCasedSources(*rules);
  QSet<QString> knownWords;
  for (const QString& word : *known) knownWords.insert(word.toLower());
  // The dictation check and all the counts share one transaction, so a failure on a later fix also
  // takes back the counts of the earlier ones. The offered list is filled inside it but returned
  // only after success.
  std::function<Status<VaultError>()> work = [&]() -> Status<VaultError> {
    if (historyID) {
      auto statement = database_->prepare(
          "SELECT 1 FROM dictations WHERE id = ? AND final_transcript IS NOT NULL AND persistence_suppressed = 0;");
      if (!statement) return unexpected(statement.error());
      statement->bind(1, SealedContexts::upperText(*historyID));
      auto stepped = statement->step();
      if (!stepped) return unexpected(stepped.error());
      // The dictation is gone, has no text or is kept out of the history: its edit teaches nothing.
      if (!*stepped) return Done{};
    }
    for (const LearnedFix& fix : fixes) {
      if (ruleSources.contains(fix.source.toLower())) continue;
      // Applies to words to keep, which have no source; a replacement is still counted when the
      // spelling it leads to is already known.
      if (fix.source.isEmpty() && knownWords.contains(fix.replacement.toLower())) continue;
      auto found = learningTables().candidate(fix);
      if (!found) return unexpected(found.error());
      if (!mayWrite(*found, editReason)) continue;
      const auto id = *found ? std::optional<QUuid>((*found)->id) : std::nullopt;
      const qint64 seen = *found ? (*found)->seen + 1 : 1;
      if (auto written = learningTables().writeCandidate(fix, id, seen, false, editReason); !written)
        return unexpected(written.error());
      // Equality, not "at least", offers a fix once, on the edit that reaches the threshold. If
      // the threshold were 2, the first edit would offer nothing, the second would offer the fix
      // and the third would again offer nothing.
      if (seen == LearnedVocabulary::reviewEditsToLearn) offered.append(fix);
    }
    return Done{};
  };
  if (auto counted = database_->transaction(work); !counted) {
    // The rows are rolled back, but candidates noted in memory during the work may already be
    // ahead of them, so the tables are told.
    learningTables().candidatesChanged();
    return unexpected(counted.error());
  }
  return offered;
}

// Building a profile also learns: it saves candidates just as learnFromHistory does, and an error
// in that step means no profile is returned.
Expected<VoiceProfileSnapshot, VaultError> DictationVault::voiceProfile(qint64 limit, const QTimeZone& timeZone) {
  auto newest = recent(limit);
  if (!newest) return unexpected(newest.error());
  std::vector<DictationRecord> analysed;
  for (DictationRecord& record : *newest) {
    // Records are moved out of the list just read, which must not be used after this loop.
    if (record.finalTranscript) analysed.push_back(std::move(record));
  }
  const QStringList texts = finalTexts(analysed);
  if (auto saved = saveLearning(LearnedVocabulary::terms(texts, CommonWords::english(), learnedTermLimit),
                                LearnedVocabulary::spellingFixes(texts, CommonWords::english()));
      !saved) {
    return unexpected(saved.error());
  }
  auto rules = learningTables().rules();
  if (!rules) return unexpected(rules.error());
  return VoiceProfileSnapshot::calculate(analysed, *rules, timeZone);
}

}  // namespace pellumar::storage
