/*
 * Cuts runaway loops, where a word or phrase comes many times in a row, and measures how much of a
 * text repeats. Collapsing compares words in a folded form but keeps the first cycle as it was
 * written. The rate uses separate lower-case tokens and counts a repeated word group wherever it
 * recurs, adjacent or not.
 */
#include "pellumar/core/text/TranscriptRepetition.h"

#include <QSet>
#include <QStringList>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace pellumar::TranscriptRepetition {

namespace {

// The comparison form of a word: case and diacritics folded, only letters and digits kept, so
// that "Hello," and "HÉLLO" compare equal and a word of punctuation alone is empty.
QString normalized(const QString& word) {
  UErrorCode status = U_ZERO_ERROR;
  // NFD splits é into e and a combining accent, which the loop below skips as a non-spacing mark.
  // If ICU reports a failure, the word is folded without being decomposed, so accents still tell
  // words apart.
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  icu::UnicodeString source(reinterpret_cast<const UChar*>(word.utf16()), static_cast<int32_t>(word.size()));
  icu::UnicodeString decomposed = U_SUCCESS(status) ? nfd->normalize(source, status) : source;
  if (U_FAILURE(status)) decomposed = source;
  decomposed.foldCase();
  QString result;
  for (int32_t i = 0; i < decomposed.length();) {
    const UChar32 c = decomposed.char32At(i);
    i += U16_LENGTH(c);
    if (u_charType(c) == U_NON_SPACING_MARK) continue;
    if (!u_isalnum(c)) continue;
    if (U_IS_BMP(c)) {
      result.append(QChar(static_cast<char16_t>(c)));
    } else {
      result.append(QChar(static_cast<char16_t>(U16_LEAD(c))));
      result.append(QChar(static_cast<char16_t>(U16_TRAIL(c))));
    }
  }
  return result;
}

// The caller makes sure that both ranges lie inside the list. An empty form counts as a mismatch,
// so a row of lone dashes is never taken for a loop.
bool repeats(const QStringList& words, qsizetype first, qsizetype candidate, qsizetype length) {
  for (qsizetype k = 0; k < length; ++k) {
    const QString a = normalized(words[first + k]);
    if (a.isEmpty() || a != normalized(words[candidate + k])) return false;
  }
  return true;
}

// Accents are kept here, unlike in normalized, and any other character ends a token: "don't" gives
// "don" and "t".
QStringList tokens(const QString& text) {
  QStringList result;
  QString current;
  const QString lower = text.toLower();
  for (qsizetype i = 0; i < lower.size();) {
    const char32_t c = QChar::surrogateToUcs4(lower[i], i + 1 < lower.size() ? lower[i + 1] : QChar());
    const bool pair = lower[i].isHighSurrogate() && i + 1 < lower.size() && lower[i + 1].isLowSurrogate();
    // An unpaired surrogate stands for itself; it is not alphanumeric and so ends the token.
    const char32_t scalar = pair ? c : lower[i].unicode();
    const qsizetype width = pair ? 2 : 1;
    if (u_isalnum(static_cast<UChar32>(scalar))) {
      current += lower.mid(i, width);
    } else if (!current.isEmpty()) {
      result.append(current);
      current.clear();
    }
    i += width;
  }
  if (!current.isEmpty()) result.append(current);
  return result;
}

}  // namespace

RunawayCollapse collapsingRunawayReporting(const QString& text) {
  QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // Shorter texts are returned exactly as given. Longer ones are joined again with single spaces,
  // even when nothing is cut.
  if (words.size() < 7) return {text, 0};
  long long cut = 0;
  qsizetype position = 0;
  while (position < words.size()) {
    bool collapsed = false;
    // Shorter cycles are tried first, so a single word said over and over is reduced to one word
    // and not to a pair.
    for (qsizetype length = 1; length <= maximumCycleWords; ++length) {
      // A longer cycle would need still more words, so the search can end here.
      if (words.size() - position < repeatsBeforeRunaway * length) break;
      qsizetype count = 1;
      qsizetype next = position + length;
      while (next + length <= words.size() && repeats(words, position, next, length)) {
        ++count;
        next += length;
      }
      if (count >= repeatsBeforeRunaway) {
        // The first cycle stays. For a two-word cycle at position 3 found 8 times, with 8 reaching
        // the limit, next is 19 and removeFrom is 5, so 14 words go. The position does not
        // advance, so the kept words are examined again together with what now follows them.
        const qsizetype removeFrom = position + length;
        words.remove(removeFrom, next - removeFrom);
        cut += next - removeFrom;
        collapsed = true;
        break;
      }
    }
    if (!collapsed) ++position;
  }
  return {words.join(QLatin1Char(' ')), cut};
}

QString collapsingRunaway(const QString& text) { return collapsingRunawayReporting(text).text; }

// Returns the share of word groups that occurred earlier in the text. "a b a b" with a length of 2
// has the groups "a b", "b a" and "a b", so the rate is 1/3.
double repetitionRate(const QString& text, int gramLength) {
  if (gramLength <= 0) return 0.0;
  const QStringList words = tokens(text);
  // This bound also keeps gramCount above zero for the division.
  if (words.size() < 2 * static_cast<qsizetype>(gramLength)) return 0.0;
  const qsizetype gramCount = words.size() - gramLength + 1;
  QSet<QString> seen;
  qsizetype repeated = 0;
  for (qsizetype i = 0; i < gramCount; ++i) {
    const QString gram = words.mid(i, gramLength).join(QLatin1Char(' '));
    if (seen.contains(gram)) {
      ++repeated;
    } else {
      seen.insert(gram);
    }
  }
  return static_cast<double>(repeated) / static_cast<double>(gramCount);
}

}  // namespace pellumar::TranscriptRepetition
