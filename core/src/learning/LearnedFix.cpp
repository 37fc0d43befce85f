/*
 * Decides whether a correction may be learned, keeping numbers and times out. A side in figures is
 * refused at once by the pattern test; the slower word-by-word test then refuses a fix only when
 * both sides are numeric.
 */
#include "pellumar/core/learning/LearnedFix.h"

#include <QSet>
#include <QStringList>

#include "pellumar/core/learning/DictionaryTerm.h"
#include "text/TextTrimming.h"

namespace pellumar {

namespace {

// Words that only ever say a number or a time of day.
const QSet<QString>& numberWords() {
  static const QSet<QString> words{
      "zero",    "oh",      "one",     "two",      "three",   "four",   "five",  "six",    "seven", "eight",
      "nine",    "ten",     "eleven",  "twelve",   "thirteen", "fourteen", "fifteen", "sixteen", "seventeen",
      "eighteen", "nineteen", "twenty", "thirty",  "forty",   "fifty",  "sixty", "seventy", "eighty", "ninety",
      "hundred", "thousand", "half",   "quarter",  "past",    "o'clock", "am",   "pm"};
  return words;
}

// A number or time, written ("twenty-five", "quarter past six") or in figures.
bool isNumeric(const QString& text) {
  if (DictionaryTerm::isNumberOrTime(text)) return true;
  // Hyphens become spaces so that "twenty-five" is tested as "twenty" and "five".
  const QStringList pieces = text.toLower().replace(QLatin1Char('-'), QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (pieces.isEmpty()) return false;
  for (const QString& piece : pieces) {
    const QString bare = text::trimmedOfPunctuation(piece);
    if (!numberWords().contains(bare) && !DictionaryTerm::isNumberOrTime(bare)) return false;
  }
  return true;
}

}  // namespace

bool LearnedFix::isLearnable() const {
  if (DictionaryTerm::isNumberOrTime(replacement)) return false;
  if (!source.isEmpty() && DictionaryTerm::isNumberOrTime(source)) return false;
  // One number word alone does not block a fix: "for" to "four" stays learnable, "five" to "nine"
  // does not. An empty source is not numeric.
  return !(isNumeric(source) && isNumeric(replacement));
}

}  // namespace pellumar
