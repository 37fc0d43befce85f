#pragma once

#include "pellumar/core/text/KeptSentences.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace pellumar {

// Checks that decide whether a rewritten transcript still says what the speaker said. The caller
// keeps the rewrite only when a check answers true. Pure; safe from any thread.
namespace TranscriptSemanticGuard {

// A token is a run of letters, marks and numbers, optionally joined by apostrophes («don’t»);
// normalised, it is lower-cased with "’" written as "'".
struct Token {
  QString text;
  qsizetype location = 0;
  qsizetype length = 0;
};
QList<Token> tokens(const QString& text);
QStringList normalizedTokens(const QString& text);

// The same normalised tokens in the same order: case, marks and spacing may differ, words may not.
bool preservesLexicalContent(const QString& original, const QString& candidate);
// Every contraction of the original at least as often in the candidate (possessives don't count).
bool keepsContractions(const QString& original, const QString& candidate);
QString expandingContractions(const QString& text);

// Numbers, number words and negations with their counts; "<negative-quantity>" counts minus signs
// and the words "minus" and "negative". The "no" of «five, no wait, six» is no negation.
QHash<QString, int> protectedCounts(const QString& text);

// How many negative quantities the text holds: the words "minus" and "negative", and minus signs
// before an amount.
int negativeQuantities(const QString& text);
bool preservesProtectedTerms(const QString& original, const QString& candidate);

// Whether the words of `original` (one text, marks attached) at the positions marked in
// `removed` are all spoken fillers whose removal leaves the meaning as it was: hesitations,
// pause fillers that open a sentence («so,», «you know,»), a hedging "like", a comma-set
// "basically", a dangling final "so" and an immediate repetition of a short word. It is judged
// from the speaker's words alone, whatever pass proposed the removal: «What is it like?» keeps
// its "like".
bool removesOnlyFillers(const QStringList& original, const QList<bool>& removed);

// Whether `candidate` is `original` with only filler words taken out (per `removesOnlyFillers`),
// compared token by token; written words of the candidate must appear in the original's order.
bool dropsOnlyFillers(const QStringList& original, const QString& candidate);

// ---- Spoken forms ----------------------------------------------------------------------------

// The text with written amounts, percents, addresses, times, dates, ordinals, years and numbers
// turned into the words a speaker says («$5» gives «five dollars», «3:05 PM» «three oh five pm»).
// `groupedYears` says 1999 as «nineteen ninety nine», `zeroMinutes` says 3:05 as «three zero five».
QString spokenForms(const QString& text, bool groupedYears, bool zeroMinutes);
// The first place at or after `from` where a sentence of `text` ends for the spoken forms: where
// it ends for the written forms (`WrittenForms::sentenceEnd`), except after "a." or "p.", which a
// time's «A. M.» reads across. No pattern of the spoken forms or of `expandingContractions` reads
// across such a place, so the spoken text of a text is that of its sentences, joined.
qsizetype spokenSentenceEnd(const QString& text, qsizetype from);
// en_US spell-out, hyphens as spaces (105 gives «one hundred five»).
QString spelledOut(qint64 value);
// Digits with at most one "." in words («2.05» gives «two point zero five»); empty when not a number.
QString wordsFor(const QString& number);
// "first" to «thirty first» for 1 to 31; empty otherwise.
QString ordinalWords(int day);

// ---- Dictated formatting --------------------------------------------------------------------

// While one is alive on a thread, the comparisons below on that thread keep the spoken text of
// each sentence they read and take a sentence an earlier comparison read from there; the answers
// are the same. The formatting pass holds one for a dictation, whose guards read texts that differ
// in a few sentences. Scopes nest; what is kept goes when the outermost ends.
struct KeptResultsTag;
using KeptResults = text::KeptSentencesScope<KeptResultsTag>;

// For each word position of the text, the lengths of the word spans starting there that are
// fillers in their context. English spans proposed by the clean-up's filler edit are admitted only
// when the guard's own filler judgement agrees.
QHash<qsizetype, QList<qsizetype>> contextualFillerLengths(const QString& text, const QString& languageCode);
// Normalised tokens of a spoken text without hesitation sounds.
QStringList spokenWords(const QString& text, const QString& languageCode);
// Whether `candidate` equals `original` with some of the permitted spans removed.
bool onlyFillersRemoved(const QStringList& original, const QStringList& candidate,
                        const QHash<qsizetype, QList<qsizetype>>& permitted);
// The candidate differs only in punctuation, capitals, spacing, written forms, contractions it
// introduces, and fillers dropped where they are fillers.
bool preservesDictationFormatting(const QString& original, const QString& candidate, const QString& languageCode);
// Any rewording that keeps numbers, number words and negations, compared in spoken form.
bool preservesRewriteFacts(const QString& original, const QString& candidate);

// ---- Written forms restored -----------------------------------------------------------------

// Spoken amounts, percents, month days, years, clock times and large numbers written again
// («five dollars» gives «$5», «at three thirty» «at 3:30», «two hundred» "200").
QString restoreWrittenForms(const QString& text);
// Well-formed English number words only («one hundred and five» is 105; «twelve hundred» is none).
std::optional<qint64> parsedNumber(const QString& text);
// en_US decimal with grouping («1,234»).
QString formattedNumber(qint64 value);

}  // namespace TranscriptSemanticGuard

}  // namespace pellumar
