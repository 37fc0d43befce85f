#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "pellumar/core/engine/TranscriptWord.h"
#include "pellumar/core/learning/CorrectionLanguageScope.h"
#include "pellumar/core/learning/DictionaryTerm.h"
#include "pellumar/core/learning/SoundAlikeFix.h"
#include "pellumar/core/learning/SoundAlikeMatch.h"
#include "pellumar/core/wordcheck/WordCheckCandidate.h"
#include "pellumar/core/wordcheck/WordCheckFinding.h"

// Rewrites a finished transcript so that the user's Dictionary words appear as the user wrote them:
// their own case and spacing, a one-letter slip undone, a run of sound-alike words replaced, and
// the places the word check confirmed by ear. Every rewrite that could change the meaning must
// keep the numbers and negations of the text. Pure functions; any thread may call them.
namespace pellumar::DictionaryRepair {

// True for an ordinary, correctly spelled word.
using WordTest = std::function<bool(const QString&)>;

// Folded negation words: a stretch holding one is never replaced.
const QSet<QString>& negations();

QString apply(const QString& text, const QList<DictionaryTerm>& terms, CorrectionLanguageScope activeScope,
              const QSet<QString>& commonWords, const std::optional<std::vector<TranscriptWord>>& heard,
              const WordTest& spelling, const WordTest& caseSpelling, const QSet<SoundAlikeFix>& keptAsHeard,
              const std::vector<WordCheckFinding>& checked);

// ---- Stages ------------------------------------------------------------------------------------

// Whether the ordinary-word lists can be asked. Without the system word list and without a
// spelling test nothing tells an ordinary word from a misheard term, so the case and near-miss
// stages leave lower-case words of six letters or more, and function words, alone.
enum class WordLists { available, missing };

// Stage 1: every differently cased or spaced occurrence of the word rewritten to it.
QString repairingCaseAndSpacing(const QString& text, const QString& term, const WordTest& spelling,
                                WordLists lists = WordLists::available);
// «iPhone» → i, Phone; «XMLParser» → XML, Parser; «GPT-4o» → GPT, 4, o.
QStringList camelSegments(const QString& term);
// Stage 2: words one edit from exactly one long Dictionary word rewritten to it. Common words, and
// words the spelling test accepts, are never touched.
QString repairingNearMisses(const QString& text, const QStringList& terms, const QSet<QString>& commonWords,
                            const WordTest& spelling = {}, WordLists lists = WordLists::available);
// The edit distance over characters, or 2 as soon as the lengths differ by 2 or more.
int editDistance(const QString& a, const QString& b);
// Stage 3: folded words heard with low confidence somewhere and never with high confidence.
QSet<QString> uncertainWords(std::span<const TranscriptWord> heard);
// Stage 4: sound-alike runs replaced, last first, each only when the guard accepts it.
QString repairingSoundAlikes(const QString& text, const QStringList& terms, const std::optional<QSet<QString>>& uncertain,
                             const QSet<QString>& commonWords, const WordTest& spelling,
                             const QSet<SoundAlikeFix>& keptAsHeard);
// Stage 5: each confirmed place replaced where its heard words stand exactly once in the text.
QString applyingWordCheck(const QString& text, const std::vector<WordCheckFinding>& findings,
                          std::span<const TranscriptWord> heard, const QSet<QString>& commonWords,
                          const WordTest& spelling, const QSet<SoundAlikeFix>& keptAsHeard);
// The places where an in-scope Dictionary word may stand, for the word check to listen to.
std::vector<WordCheck::Candidate> wordCheckCandidates(std::span<const TranscriptWord> heard,
                                                      const QList<DictionaryTerm>& terms,
                                                      CorrectionLanguageScope activeScope,
                                                      const QSet<QString>& commonWords, const WordTest& spelling);

// ---- Fixes of a stored dictation ------------------------------------------------------------
// The repairs are not recorded when they are made: they are found again from the two stored texts,
// the raw transcript (heard) and the final text (written).

// The sound-alike repairs first, then those the word check made, once each by key.
QList<SoundAlikeFix> soundAlikeFixes(const QString& heard, const QString& written, const QList<DictionaryTerm>& terms,
                                     CorrectionLanguageScope activeScope, const QSet<QString>& commonWords,
                                     const WordTest& spelling);
// The repairs made by ear: a Dictionary word the final text holds more often than the raw one,
// over 1 to 4 heard words that are not all ordinary, not a near miss and not only a spacing.
QList<SoundAlikeFix> wordCheckFixes(const QString& heard, const QString& written, const QStringList& terms,
                                    const QSet<QString>& commonWords, const WordTest& spelling);
// Heard words [heardStart, heardEnd) an alignment of two word lists leaves unmatched, with the
// written words [writtenStart, writtenEnd) in their place.
struct ChangedRun {
  qsizetype heardStart = 0;
  qsizetype heardEnd = 0;
  qsizetype writtenStart = 0;
  qsizetype writtenEnd = 0;
  friend bool operator==(const ChangedRun&, const ChangedRun&) = default;
};
// In text order; none when either list is empty or the two are too long to align (more than
// 250,000 word pairs).
std::vector<ChangedRun> changedRuns(const QStringList& heard, const QStringList& written);

// Where the phrase stands in the text as a whole word or phrase, in any letter case: [start, end)
// in UTF-16 units, in order.
std::vector<std::pair<qsizetype, qsizetype>> occurrences(const QString& phrase, const QString& text);
// The final text with one repair undone: every written form turned back into the heard one, last
// first. Nothing when the raw text does not hear the phrase exactly as often as the final text
// writes the word, since then which written form came from which heard one cannot be told.
std::optional<QString> keepingAsHeard(const SoundAlikeFix& fix, const QString& heard, const QString& written);

// ---- Sound-alike matching ----------------------------------------------------------------------

// Case- and diacritic-insensitive, letters only: «O'Neil-Smith» → oneilsmith, «Café» → cafe.
QString foldedLetters(const QString& text);
// A phonetic key of letters a–z only; nothing for any other character or an empty text.
std::optional<QString> soundKey(const QString& letters);
// The edit distance over code points, or limit + 1 once it is sure to exceed `limit`.
int distance(const QString& a, const QString& b, int limit);
// Whether the word is ordinary: an acronym, accepted by the spelling test, or (without one) a
// common word once a plural, tense or British ending is undone.
bool isRealWord(const QString& word, const QSet<QString>& commonWords, const WordTest& spelling);
// Whether text[start, end) is no part of a longer word, number, address, path or handle.
bool isStandalone(qsizetype start, qsizetype end, const QString& text);
// Non-overlapping stretches of the text and the Dictionary word each stands for, best first.
std::vector<SoundAlikeMatch> soundAlikeMatches(const QString& text, const QStringList& terms,
                                               const std::optional<QSet<QString>>& uncertain,
                                               const QSet<QString>& commonWords, const WordTest& spelling,
                                               const QSet<SoundAlikeFix>& keptAsHeard);

}  // namespace pellumar::DictionaryRepair
