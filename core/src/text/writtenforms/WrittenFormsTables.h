#pragma once

// Word tables and small readers shared by the steps of the written-forms pass.

#include "base/CaseFolding.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace pellumar::WrittenForms::detail {

using WordValues = std::vector<std::pair<QString, long long>>;

const QStringList& unitWords();  // "zero" ... "nine", value = position
const QStringList& teenWords();  // "ten" ... "nineteen", value = 10 + position
const WordValues& tensWords();
const WordValues& scaleWords();
const WordValues& ordinalWords();

std::optional<long long> lookup(const WordValues& table, const QString& word);

// Locale-independent readers; the whole text must be the number.
std::optional<double> parseDouble(const QString& text);
std::optional<long long> parseInteger(const QString& text);

// A character with a numeric value (digits of any script, fractions, numerals).
bool isNumberCharacter(QChar c);
bool allNumberCharacters(const QString& text);

// Split at the given separators, dropping empty pieces.
QStringList splitWords(const QString& text, const QString& separators = QStringLiteral(" "));

// `text` without its commas, read as a number, else read as number words.
std::optional<double> amountValue(const QString& text);

// The exact decimal text of an amount («1,234.50» is "1234.50», «two point five» "2.5", "five"
// "5"), so that amounts longer than a double's 15 to 17 significant digits keep every digit.
std::optional<QString> amountDecimal(const QString& text);
// A plain decimal text ("0012.500") multiplied by 10 to the power `places` (which may be
// negative), written without leading zeros or trailing fraction zeros ("12.5" with 0 places).
QString shiftedDecimal(const QString& decimal, int places);
// A plain decimal text as `formatted` writes numbers: en_US groups in the whole part when asked.
QString writtenDecimal(const QString& decimal, bool grouping);

// A spoken number holds at most 19 number words («nine hundred ninety nine billion nine hundred
// ...»); the patterns bound their runs of number words, decimal digits and written digits to
// these lengths so that a long run costs each match attempt a bounded look-ahead, not a walk to
// the end of the run and back.
inline constexpr int numberRunWords = 32;
inline constexpr int digitRunCharacters = 64;

// Number words joined by spaces, hyphens or "and", without a decimal part, bounded as above.
const QString& wordRun();

// A look-behind that lets a pattern start a run of number words only at its first word. Where an
// attempt from the first word fails, one from a later word of the same run reaches no end that
// the first could not, so these attempts are skipped in a constant-length check instead of each
// re-reading the run.
const QString& runStart();

// Whether the text, ignoring case, holds a literal that every match of the word alternation
// needs ("kilograms?|kgs?" needs "kilogram" or "kg"). Steps skip a pattern that cannot match.
bool mentionsAny(const QString& text, const QString& alternation);
// Whether the text, ignoring case, holds a number word (as `numberWord()` spells them); a step
// whose every match needs one skips a text without.
bool mentionsNumberWord(const QString& text);

// While one is alive on a thread, `foldedOnce` and `amountWordStarts` there keep the last text
// each read with what it made of it: the steps ask about the same text many times in a row.
// `apply` holds one for its text. Scopes nest; the outermost one's end lets go of the kept texts,
// so that no dictated text stays on the thread after the pass that read it.
class KeptReadings {
 public:
  KeptReadings();
  ~KeptReadings();
  KeptReadings(const KeptReadings&) = delete;
  KeptReadings& operator=(const KeptReadings&) = delete;

  static bool keeping();
  // The characters of dictated text kept on this thread.
  static qsizetype keptCharacters();
};

// The text folded for caseless literal searches; within `KeptReadings`, the last text folded on
// this thread is kept with its folding.
casefolding::FoldedText foldedOnce(const QString& text);
// The characters of the last text `foldedOnce` kept, and the letting go of it.
qsizetype keptFoldedCharacters();
void forgetFoldedText();
// The folded literals that `mentionsAny` looks for: each alternative up to its first optional
// character, so that every match of an alternative begins with its literal.
QStringList literalsNeeded(const QString& alternation);

// Where a match may begin of a pattern that starts with a run of amount words (written digits
// with their commas and points, number words, "and", "point", "oh", "a", "an", apart by blanks,
// hyphens, commas and points) that runs up to one of the literals of `alternation` (a currency, a
// unit): the first character of each such word in the run before each place the text holds a
// literal, in order. A pattern of that shape matches nowhere else, so it is tried only there,
// instead of at every letter of the text. Nothing when the text holds a character these places
// cannot be read around (one whose caseless form is longer than itself, a surrogate pair): the
// caller then searches the whole text.
std::optional<std::vector<int32_t>> amountStartsBefore(const QString& text, const QString& alternation);

// `replace` for such a pattern, tried only at `amountStartsBefore`; the same matches, and so the
// same text, as a search of the whole text.
QString replaceAmountsBefore(const QString& text, const QString& pattern, const QString& alternation,
                             const Rewrite& rewrite);

// The first character of every amount word of the text that stands as a word of its own (no
// letter or digit against it), in order; nothing where `amountStartsBefore` gives nothing. Within
// `KeptReadings`, the last text read on this thread is kept with its starts.
std::optional<std::vector<int32_t>> amountWordStarts(const QString& text);

// `replace` for a pattern whose every match begins with such a word (a number word or an article
// after a character that is not part of a word, digits after one that is neither that nor a
// point), tried only there: the same text as a search of the whole text.
QString replaceFromAmountWords(const QString& text, const QString& pattern, const Rewrite& rewrite);

// Every place where the folded text holds a literal of `alternation` (see `literalsNeeded`), in
// order; nothing where `amountStartsBefore` gives nothing.
std::optional<std::vector<int32_t>> literalStarts(const QString& text, const QString& alternation);
// `replace` for a pattern whose every match begins with one of the alternation's literals,
// caseless, tried only where the text holds one.
QString replaceFromLiterals(const QString& text, const QString& pattern, const QString& alternation,
                            const Rewrite& rewrite);

// `literalStarts` and every character for which `beginsMatch` holds, in order.
std::optional<std::vector<int32_t>> literalOrCharacterStarts(const QString& text, const QString& alternation,
                                                             bool (*beginsMatch)(QChar));
// `replace` for a pattern whose every match begins with one of the alternation's literals or with
// a character for which `beginsMatch` holds, tried only there.
QString replaceFromLiteralsOrCharacters(const QString& text, const QString& pattern, const QString& alternation,
                                        bool (*beginsMatch)(QChar), const Rewrite& rewrite);
// A decimal digit of any script, what a pattern's "\d" takes.
bool isDecimalDigit(QChar c);

// Every decimal digit of the text and every start of `amountWordStarts`, in order.
std::optional<std::vector<int32_t>> digitOrAmountWordStarts(const QString& text);
// `replace` for a pattern whose every match begins with a digit, wherever it stands, or with an
// amount word standing as a word of its own, tried only there.
QString replaceFromDigitsOrAmountWords(const QString& text, const QString& pattern, const Rewrite& rewrite);

// "%02d" of a small non-negative number.
QString twoDigits(long long value);

// The words as one alternation written as a prefix tree: words that share a first letter share a
// branch, and a word that is a prefix of later ones becomes an optional, greedy tail
// ("seven(?:t(?:een|y))?"). It matches what "|"-joined words match when every longer word comes
// before its prefixes, and lets the regular-expression engine test each first letter once.
QString prefixTree(const QStringList& words);

// What `numberWord()` matches, in the same order of preference, written as a prefix tree so that
// the regular-expression engine tests each first letter once. Every step's pattern uses it.
const QString& numberWordPattern();

// Alternation of the keys of a table (or the words of a list), longest first.
QString longestFirst(QStringList words);

}  // namespace pellumar::WrittenForms::detail
