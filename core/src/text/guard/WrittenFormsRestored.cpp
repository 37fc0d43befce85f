/*
 * Turns spoken English numbers back into written ones: money, percentages, dates, years, clock
 * times and large numbers. `restoreWrittenForms` builds its patterns on `numberSpan`, which merely
 * finds a run of number words. `parsedNumber` then decides whether that run is a single number,
 * and if it refuses, the words stay as they were. Steps that need a unit, a month or a preposition
 * run before the last one, which rewrites large numbers wherever they stand and would take the
 * words those steps look for.
 */
#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/text/guard/TranscriptSemanticGuard.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"

#include <unicode/numfmt.h>

#include "base/IcuText.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace pellumar::TranscriptSemanticGuard {

namespace {

using WrittenForms::Groups;

// A run opens with a number word below one hundred, never with "and" or "hundred". Whatever uses
// it has to put `\b` or `\s+` behind it: "four" is tried before "fourteen", and only that check
// makes the search go back for the longer word.
const QString& numberSpan() {
  static const QString span = QStringLiteral(
      "(?:zero|one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve|thirteen|fourteen|fifteen|sixteen|"
      "seventeen|eighteen|nineteen|twenty|thirty|forty|fifty|sixty|seventy|eighty|ninety)(?:[- ]+(?:and|zero|one|two|"
      "three|four|five|six|seven|eight|nine|ten|eleven|twelve|thirteen|fourteen|fifteen|sixteen|seventeen|eighteen|"
      "nineteen|twenty|thirty|forty|fifty|sixty|seventy|eighty|ninety|hundred|thousand|million|billion))*");
  return span;
}

// The index of a word is its value, from 0 to 19, so the order must not change.
const QStringList& unitWords() {
  static const QStringList words{"zero",    "one",     "two",       "three",    "four",     "five",    "six",
                                 "seven",   "eight",   "nine",      "ten",      "eleven",   "twelve",  "thirteen",
                                 "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
  return words;
}

// The value of a word is its index plus 2, times 10: "twenty" at 0 is 20 and "ninety" at 7 is 90.
const QStringList& tenWords() {
  static const QStringList words{"twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
  return words;
}

QString ci(const QString& pattern) {
  return QStringLiteral("(?i)") + pattern;
}

std::optional<QString> written(const QString& words) {
  const std::optional<qint64> value = parsedNumber(words);
  if (!value) return std::nullopt;
  const QString text = formattedNumber(*value);
  if (text.isEmpty()) return std::nullopt;
  return text;
}

}  // namespace

// `current` gathers a group below 1000, and a scale word moves it into `total`. "Two thousand five
// hundred and six" gives 2, then total 2000, then 5, 500 and 506, in all 2506. Words in an order
// no single number has give nothing, while text with no words at all gives 0.
std::optional<qint64> parsedNumber(const QString& input) {
  enum class Kind { none, unit, ten, hundred, scale };
  QString text = input.toLower();
  text.replace(QLatin1Char('-'), QLatin1Char(' '));
  qint64 total = 0;
  qint64 current = 0;
  qint64 lastScale = std::numeric_limits<qint64>::max();
  Kind kind = Kind::none;
  for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    if (word == QLatin1String("and")) continue;
    const qsizetype unit = unitWords().indexOf(word);
    const qsizetype ten = tenWords().indexOf(word);
    if (unit >= 0) {
      // `kind` catches what the remainders can't see: in "ten five" and "zero five" the last digit
      // is still 0. The last test refuses "twenty twelve", where a number from 10 to 19 follows a
      // ten.
      if (kind == Kind::unit || current % 10 != 0 || (unit >= 10 && current % 100 != 0)) return std::nullopt;
      current += unit;
      kind = Kind::unit;
    } else if (ten >= 0) {
      if (current % 100 != 0) return std::nullopt;
      current += (ten + 2) * 10;
      kind = Kind::ten;
    } else if (word == QLatin1String("hundred")) {
      // Only one to nine may stand before "hundred", so "twelve hundred" and "twenty hundred" are
      // refused.
      if (current < 1 || current >= 10 || kind != Kind::unit) return std::nullopt;
      current *= 100;
      kind = Kind::hundred;
    } else if (word == QLatin1String("thousand") || word == QLatin1String("million") || word == QLatin1String("billion")) {
      const qint64 scale = word == QLatin1String("thousand") ? 1000 : word == QLatin1String("million") ? 1000000 : 1000000000;
      // Scales must fall from left to right: "two million three thousand" passes, "two thousand
      // three million" doesn't. With each scale used at most once, the sum stays below a trillion
      // and can't overflow.
      if (current < 1 || scale >= lastScale) return std::nullopt;
      total += current * scale;
      current = 0;
      lastScale = scale;
      kind = Kind::scale;
    } else {
      return std::nullopt;
    }
  }
  return total + current;
}

// The fixed locale writes 1500 as "1,500" whatever the user's settings are. A failure gives an
// empty string, which `written` turns into no answer.
QString formattedNumber(qint64 value) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(icu::Locale("en_US"), status));
  if (U_FAILURE(status) || !format) return QString();
  icu::UnicodeString text;
  format->format(static_cast<int64_t>(value), text);
  return icutext::fromIcu(text);
}

QString restoreWrittenForms(const QString& input) {
  QString text = WrittenForms::replace(
      input, ci(QStringLiteral("\\b(") + numberSpan() + QStringLiteral(")\\s+(dollars?|euros?|pounds?)\\b")),
      [](const Groups& g) -> std::optional<QString> {
        const std::optional<QString> amount = written(g[1]);
        if (!amount) return std::nullopt;
        const QString unit = g[2].toLower();
        const QString symbol = unit.startsWith(QLatin1String("dollar")) ? QStringLiteral("$")
                               : unit.startsWith(QLatin1String("euro")) ? QStringLiteral("\u20ac")
                                                                         : QStringLiteral("\u00a3");
        return symbol + *amount;
      });
  text = WrittenForms::replace(text, ci(QStringLiteral("\\b(") + numberSpan() + QStringLiteral(")\\s+percent\\b")),
                               [](const Groups& g) -> std::optional<QString> {
                                 const std::optional<QString> amount = written(g[1]);
                                 if (!amount) return std::nullopt;
                                 return *amount + QLatin1Char('%');
                               });
  // The alternatives are built once from `ordinalWords`, so the days found here are the very ones
  // it writes. The 21st is sought as `twenty[- ]first`, with a space or a hyphen.
  static const QString days = [] {
    QStringList alternatives;
    for (int d = 1; d <= 31; ++d) alternatives.append(ordinalWords(d).replace(QLatin1Char(' '), QStringLiteral("[- ]")));
    std::stable_sort(alternatives.begin(), alternatives.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return alternatives.join(QLatin1Char('|'));
  }();
  text = WrittenForms::replace(
      text,
      ci(QStringLiteral("\\b(JANUARY|FEBRUARY|MARCH|APRIL|MAY|JUNE|JULY|AUGUST|SEPTEMBER|OCTOBER|NOVEMBER|DECEMBER)\\s+(") +
         days + QStringLiteral(")\\b")),
      [](const Groups& g) -> std::optional<QString> {
        // `ordinalWords` uses spaces and lower case, so the match is brought to that shape before
        // comparing. «March twenty-first» becomes "March 21", with the month kept as it was typed.
        const QString spoken = g[2].toLower().replace(QLatin1Char('-'), QLatin1Char(' '));
        for (int d = 1; d <= 31; ++d) {
          if (ordinalWords(d) == spoken) return g[1] + QLatin1Char(' ') + QString::number(d);
        }
        return std::nullopt;
      });
  text = WrittenForms::replace(text, ci(QStringLiteral("\\b(eighteen|nineteen|twenty)\\s+(") + numberSpan() + QStringLiteral(")\\b")),
                               [](const Groups& g) -> std::optional<QString> {
                                 const QString century = g[1].toLower();
                                 const int hundreds = century == QLatin1String("eighteen")   ? 18
                                                      : century == QLatin1String("nineteen") ? 19
                                                                                             : 20;
                                 const std::optional<qint64> rest = parsedNumber(g[2]);
                                 // The rest has to be a two-digit number: "nineteen ninety nine"
                                 // is 19 * 100 + 99 = 1999, while "twenty five" has a rest of 5
                                 // and stays an ordinary number.
                                 if (!rest || *rest < 10 || *rest > 99) return std::nullopt;
                                 return QString::number(hundreds * 100 + *rest);
                               });
  text = WrittenForms::replace(
      text,
      ci(QStringLiteral("\\b(at|by|around|before|after|until|from)\\s+(one|two|three|four|five|six|seven|eight|nine|ten|"
                        "eleven|twelve)\\s+(oh\\s+)?(") +
         numberSpan() + QStringLiteral(")\\b")),
      [](const Groups& g) -> std::optional<QString> {
        const std::optional<qint64> hour = parsedNumber(g[2]);
        const std::optional<qint64> minutes = parsedNumber(g[4]);
        // The preposition in the pattern marks the pair as a time; "five thirty" alone is left in
        // words. "At five thirty" gives "at 5:30", "at three oh five" gives "at 3:05" with the
        // minutes padded, and "at twelve ninety" is refused.
        if (!hour || !minutes || *hour < 1 || *hour > 12 || *minutes < 1 || *minutes > 59) return std::nullopt;
        return g[1] + QLatin1Char(' ') + QString::number(*hour) + QLatin1Char(':') +
               QStringLiteral("%1").arg(*minutes, 2, 10, QLatin1Char('0'));
      });
  static const CompiledRegex scaleWord = RegexCache::expression(QStringLiteral("\\b(hundred|thousand|million|billion)\\b"));
  text = WrittenForms::replace(text, ci(QStringLiteral("\\b(") + numberSpan() + QStringLiteral(")\\b")),
                               [](const Groups& g) -> std::optional<QString> {
                                 // Small numbers stay in words: "twenty five" is left alone, "two
                                 // hundred" becomes "200".
                                 if (!Regex::containsMatch(scaleWord, g[1])) return std::nullopt;
                                 return written(g[1]);
                               });
  return text;
}

}  // namespace pellumar::TranscriptSemanticGuard
