#pragma once

#include "pellumar/core/text/KeptSentences.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>

namespace pellumar {

// The English written-forms pass: spoken numbers, decimals, dates, times, money, percentages,
// units, identifiers read out as digits and phone numbers become their written form. Words it
// does not recognise, and everything around them, stay exactly as they were.
//
// `apply` is what callers outside the text pipeline use; the vocabulary, fragments, parsers and
// steps below are shared by the other rule passes of this module and by the tests.
namespace WrittenForms {

QString apply(const QString& text);

// While one is alive on a thread, `apply` on that thread keeps its last few results and answers a
// text it has already written from them. The pass depends on nothing but its text; the formatting
// pass holds one for a dictation, whose steps ask for the written forms of the same text more than
// once. Scopes nest, and the results are dropped when the outermost one ends, so nothing is kept
// from one dictation to the next. The addresses written before and after the steps are kept with
// them: a text the pass hands on unchanged is read for addresses again by the next pass.
struct KeptResultsTag;
struct KeptAddressesTag;
class KeptResults {
 public:
  KeptResults() = default;

 private:
  text::KeptSentencesScope<KeptResultsTag> written_;
  text::KeptSentencesScope<KeptAddressesTag> addressed_;
};

// Words that follow "at" in ordinary speech and are not the name part of an e-mail address.
const std::set<QString>& notMailboxes();

// ---- Number vocabulary and fragments -------------------------------------------------------

// All cardinal words (units, teens, tens, scales), longest first, joined with "|".
const QString& numberWord();
// "zero", "oh", "one" ... "nine" as one alternation.
const QString& digitWord();
// A run of number words with an optional spoken decimal part («two hundred and five»,
// «three point one four»).
const QString& span();
// A spoken or written day-of-month ordinal («twenty-first», "thirtieth", "3rd", "21").
const QString& ordinal();

// ---- Parsers -------------------------------------------------------------------------------

// The cardinal reader: «one hundred and five» is 105, «three point one four» 3.14.
std::optional<double> value(const QString& words);
std::optional<int> ordinalValue(const QString& text);
std::optional<int> yearValue(const QString& text);
// Identifiers read out as digits: «four oh five» is "405", «twelve thirty four» "1234".
std::optional<QString> codeDigits(const QString& text);

// en_US decimal formatting, whatever the user's locale.
QString formatted(double value, bool grouping);
// Keeps the decimal places that were written («1234.50» stays two places).
QString formattedAmount(const QString& amount, double value, bool grouping);
QString groupedInteger(const QString& digits);

// Whether a word names things that are counted ("people", "kilos", "chairs").
bool isCountWord(const QString& word);

// ---- Matching --------------------------------------------------------------------------------

// Group texts of one match, index 0 the whole match; a group that took no part is empty.
using Groups = QStringList;
using Rewrite = std::function<std::optional<QString>(const Groups&)>;

// Rewrites every match of `pattern` (found all at once on `text`) with what `rewrite` returns,
// keeping the match where it returns nothing. A pattern that does not compile changes nothing.
QString replace(const QString& text, const QString& pattern, const Rewrite& rewrite);
// The same with a fixed replacement (no group references).
QString replace(const QString& text, const QString& pattern, const QString& fixed);
// Whether `pattern` finds a match anywhere in `text`.
bool contains(const QString& text, const QString& pattern);

// ---- The steps, in the order `apply` runs them ---------------------------------------------

QString normalizeMeridiemSpelling(const QString& text);
QString compoundHundreds(const QString& text);
QString spokenDecimals(const QString& text);
QString codeNumbers(const QString& text);
// Seven or more spoken digits, then four to six.
QString phoneNumbers(const QString& text);
QString fixedPhrases(const QString& text);
QString dates(const QString& text);
QString times(const QString& text);
QString hundredsOmitted(const QString& text);
QString money(const QString& text);
QString percents(const QString& text);
QString units(const QString& text);
// A tens word and an ordinal as one ordinal («twenty first» is "21st").
QString compoundOrdinals(const QString& text);
QString cardinals(const QString& text);
QString groupedDigits(const QString& text);

// Every step from `normalizeMeridiemSpelling` to `groupedDigits`, in that order, over the whole
// text at once. `apply` looks for spoken e-mail addresses before and after them.
QString steps(const QString& text);

// The first place at or after `from` where a sentence of `text` ends: after ".", "?" or "!" and
// before the space, tab or line break that follows; the text's length where there is none. No
// step reads across such a place: no pattern takes a blank after a mark (a written decimal needs
// a digit after its point, a time's "." a minute after it, and "a.m." ends its match), none
// starts at a blank, and every look behind a blank needs a letter before it. So the steps over a
// text are the steps over its sentences, joined, and `apply` runs them sentence by sentence: a
// sentence that a pass under `KeptResults` worked out before is not worked out again, and a step
// whose words a sentence lacks is skipped there.
qsizetype sentenceEnd(const QString& text, qsizetype from);

}  // namespace WrittenForms

}  // namespace pellumar
