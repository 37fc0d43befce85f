/*
 * Rewrites spoken quantities as figures: hundreds said without the word "hundred", prices,
 * percentages and measurements. The text functions each take the whole text and return a rewritten
 * copy, usually after a cheap look for words that a match needs. Regular expressions built from
 * the tables of spellings find candidates, and a callback then either builds the replacement or
 * returns nothing, which leaves the words as spoken. Within a function the passes run one after
 * another on the same string, so the order of the passes and of some table rows decides the
 * result.
 */
#include "text/writtenforms/WrittenFormsTables.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"

#include <algorithm>
#include <cmath>

namespace pellumar::WrittenForms {

using namespace detail;

namespace {

// The spoken part is a bare alternation without a group around it, so a pattern that embeds it has
// to wrap it in (?:...).
struct Spelling {
  QString spoken;  // pattern alternation
  QString written;
};

// Callers put this inside their own capturing group and count groups from there, so the fragment
// must not capture anything itself. Both %1 markers are filled by the one arg() call, which bounds
// the digits before and after the decimal point alike.
const QString& amount() {
  // Spoken amounts start only at the first word of a run (see runStart()); written ones anywhere.
  static const QString fragment = QStringLiteral("(?:\\d[\\d,]{0,%1}(?:\\.\\d{1,%1})?|").arg(digitRunCharacters) +
                                  runStart() + span() + QStringLiteral(")");
  return fragment;
}

const QString symbols = QStringLiteral("$|€|£|₹|¥");

const QString hundredsDigit = QStringLiteral("(?:one|two|three|four|five|six|seven|eight|nine)");
// Covers 10 to 99 and "oh one" to "oh nine". A lone digit is left out on purpose of the reading:
// "four five" is not a number in the hundreds, while "four oh five" is 405.
const QString twoDigitPart = QStringLiteral(
    "(?:oh[\\s-]+(?:one|two|three|four|five|six|seven|eight|nine)|(?:twenty|thirty|forty|fifty|sixty|seventy|eighty|"
    "ninety)(?:[\\s-](?:one|two|three|four|five|six|seven|eight|nine))?|ten|eleven|twelve|thirteen|fourteen|fifteen|"
    "sixteen|seventeen|eighteen|nineteen)");

// Currencies after which a bare number counts as cents, as in "five dollars twenty".
const std::vector<Spelling>& centsCurrencies() {
  static const std::vector<Spelling> table{{"dollars?|bucks?", "$"}, {"euros?", "€"}};
  return table;
}

// Bare "pounds" has no row here because it may be a weight; it is one of countedNouns and keeps
// its word.
const std::vector<Spelling>& currencies() {
  static const std::vector<Spelling> table{{"dollars?|bucks?|usd", "$"},
                                           {"euros?", "€"},
                                           {"rupees?|rs|inr", "₹"},
                                           {"yen", "¥"},
                                           {"pounds? sterling|quid", "£"}};
  return table;
}

// Rows are applied from top to bottom, so a longer phrase must precede the unit it begins with.
// With "kilometers" ahead of "kilometers per hour", "ninety kilometers per hour" would end as "90
// km per hour".
const std::vector<Spelling>& unitAbbreviations() {
  static const std::vector<Spelling> table{
      // "kilo" before another unit's name is that unit's prefix («five kilo watts»), so the
      // spaced spellings have rows of their own and the bare "kilo" stops short of them.
      {"kilograms?|kilo grams?|kilo-grams?|kilos?(?![\\s-]+(?:grams?|meters?|metres?|watts?|bytes?)\\b)|kgs?", "kg"},
      {"milligrams?", "mg"},
      {"grams?", "g"},
      {"kilometers per hour|kilometres per hour|kilo meters per hour|kilo metres per hour", "km/h"},
      {"kilometers?|kilometres?|kilo meters?|kilo metres?|kilo-meters?|kilo-metres?", "km"},
      {"centimeters?|centimetres?", "cm"},
      {"millimeters?|millimetres?", "mm"},
      {"meters?|metres?", "m"},
      {"milliliters?|millilitres?", "mL"},
      {"liters?|litres?", "L"},
      {"terabytes?", "TB"},
      {"gigabytes?|gigs", "GB"},
      {"megabytes?|megs", "MB"},
      {"kilobytes?|kilo bytes?|kilo-bytes?", "KB"},
      {"gigahertz", "GHz"},
      {"megahertz", "MHz"},
      {"kilowatts?|kilo watts?|kilo-watts?", "kW"},
      {"miles per hour", "mph"},
      {"degrees celsius|degrees centigrade", "°C"},
      {"degrees fahrenheit", "°F"},
  };
  return table;
}

const QString countedNouns = QStringLiteral(
    "feet|foot|inches|inch|miles|mile|pounds|pound|ounces|ounce|hours|hour|minutes|minute|seconds|days|weeks|months|"
    "years|degrees|people|times|steps|pages|items");

// With these nouns a spoken number below ten stays in words: "three people" is unchanged and
// "twelve people" becomes "12 people". Other counted nouns take figures at any size, as in "3
// miles".
const QStringList& smallCountNouns() {
  static const QStringList words{"people", "times", "steps", "pages", "items", "days", "weeks", "months", "years", "hours"};
  return words;
}

// Looked up after lowercasing, so entries must be lower case.
const std::set<QString>& irregularCounts() {
  static const std::set<QString> words{"people", "children", "men", "women", "feet", "teeth", "mice",
                                       "sheep",  "fish",     "staff", "percent", "kg", "km", "cm",
                                       "mm",     "gb",       "mb",   "tb",    "bucks", "grand"};
  return words;
}

// Words that end in "s" without naming something counted. If "was" were missing, "four twenty was"
// would turn into "420 was", and times() would refuse "at four twenty was" as a count.
const std::set<QString>& countNounExceptions() {
  static const std::set<QString> words{
      "was",   "has",     "does",    "goes",   "this",    "its",   "yes",    "plus",      "always", "less",
      "thus",  "towards", "besides", "sometimes", "perhaps", "unless", "across", "whereas", "hers",  "ours",
      "yours", "theirs",  "lets",    "gets",   "says",    "makes", "means",  "seems",     "needs",  "wants",
      "takes", "comes",   "looks",   "works",  "runs",    "costs", "lands",  "leaves",    "arrives", "departs",
      "starts", "ends",   "happens", "sounds", "feels",   "minus", "christmas", "news"};
  return words;
}

// A hundreds digit and a two-digit remainder read as one number ("four", "twenty" is 420).
std::optional<QString> hundredsNumber(const QString& hundreds, const QString& rest) {
  const qsizetype digit = unitWords().indexOf(hundreds.toLower());
  if (digit < 0) return std::nullopt;
  const std::optional<QString> tail = codeDigits(rest);
  // The remainder must fill both places below the hundreds: "05" after "four" gives 4 * 100 + 5 =
  // 405.
  if (!tail || tail->size() != 2) return std::nullopt;
  return QString::number(digit * 100 + tail->toLongLong());
}

}  // namespace

// Tries the irregular words, then the unit spellings, then guesses a plural from a final "s". An
// empty word gives false, and times() depends on that when no word follows the minutes.
bool isCountWord(const QString& input) {
  const QString word = input.toLower();
  if (irregularCounts().count(word)) return true;
  for (const Spelling& unit : unitAbbreviations()) {
    // The inner group makes both anchors apply to the whole alternation; otherwise they would bind
    // only to its first and last spellings and longer words could match in part.
    if (contains(word, QStringLiteral("^(?:") + unit.spoken + QStringLiteral(")$"))) return true;
  }
  if (word.size() > 2 && word.endsWith(QLatin1Char('s'))) {
    if (countNounExceptions().count(word)) return false;
    // Singulars such as "glass", "bus" and "basis" end in "s" too.
    if (word.endsWith(QLatin1String("ss")) || word.endsWith(QLatin1String("us")) || word.endsWith(QLatin1String("is"))) {
      return false;
    }
    return std::all_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); });
  }
  return false;
}

QString hundredsOmitted(const QString& text) {
  // The noun is captured inside a look-ahead, so the callback can test it while it stays in the
  // text, and the replacement is the number alone.
  static const QString counted = QStringLiteral("(?i)\\b(?<![\\w.$€£₹¥:-])(") + hundredsDigit + QStringLiteral(")[\\s-]+(") +
                                 twoDigitPart + QStringLiteral(")(?=\\s+([A-Za-z]+)\\b)");
  // The final look-ahead keeps a remainder from being cut out of a longer word: "paid four
  // twenty-first" does not become "paid 420-first".
  static const QString priced = QStringLiteral(
                                    "(?i)\\b(costs?|cost me|price is|priced at|pay|paid|spend|spent|charge|charged|"
                                    "budget is|budget of|worth)\\s+(") +
                                hundredsDigit + QStringLiteral(")[\\s-]+(") + twoDigitPart + QStringLiteral(")(?![\\w-])");
  // Both patterns start at a spoken hundreds digit.
  static const QString hundredsDigits = QStringLiteral("one|two|three|four|five|six|seven|eight|nine");
  if (!mentionsAny(text, hundredsDigits)) return text;
  const QString counts = replaceFromAmountWords(text, counted, [](const Groups& g) -> std::optional<QString> {
    if (!isCountWord(g[3])) return std::nullopt;
    return hundredsNumber(g[1], g[2]);
  });
  // These are the openers in the first group of the priced pattern, and the two lists have to
  // change together.
  static const QString priceWords = QStringLiteral(
      "costs?|cost me|price is|priced at|pay|paid|spend|spent|charge|charged|budget is|budget of|worth");
  return replaceFromLiterals(counts, priced, priceWords, [](const Groups& g) -> std::optional<QString> {
    const std::optional<QString> number = hundredsNumber(g[2], g[3]);
    if (!number) return std::nullopt;
    return g[1] + QLatin1Char(' ') + *number;
  });
}

// The pattern of each row of a table, built once: the amount fragments are long, and building and
// looking up a pattern on every call costs more than many a match.
template <typename Pattern>
QStringList patternsOf(const std::vector<Spelling>& table, Pattern&& pattern) {
  // Entry i belongs to table row i; the callers index both with the same number.
  QStringList patterns;
  for (const Spelling& row : table) patterns.append(pattern(row));
  return patterns;
}

// The pass for bare cents has to come first. The general pass would turn "five dollars twenty"
// into "$5 twenty", leaving no currency word to tie the cents to. The last pass closes the gap
// after a symbol, so "€ 5" becomes "€5".
QString money(const QString& text) {
  static const QStringList centsPatterns = patternsOf(centsCurrencies(), [](const Spelling& currency) {
    // The closing look-aheads leave "twenty cents" to the next pass and reject a number that
    // belongs to a following plural, as in "ten dollars five times". Number words are barred there
    // as well, so that "twenty five cents" cannot match as "twenty" by giving up its last word.
    return QStringLiteral("(?i)\\b(?<![$€£₹¥\\w])(a|an|") + amount() + QStringLiteral(")\\s+(?:") + currency.spoken +
           QStringLiteral(")\\s+(?:and\\s+)?(") + span() + QStringLiteral("|\\d{1,2})(?![\\w-])(?![\\s-]+(?:cents?|percent|") +
           numberWordPattern() + QStringLiteral("|[A-Za-z]+s)\\b)");
  });
  static const QStringList amountPatterns = patternsOf(currencies(), [](const Spelling& currency) {
    // Group 1 is the amount, group 2 a separate scale word and group 3 the cents after "and"; the
    // last two are empty when not spoken.
    return QStringLiteral("(?i)\\b(?<![$€£₹¥\\w])(") + amount() + QStringLiteral(")(?:\\s+(thousand|million|billion))?\\s+(?:") +
           currency.spoken + QStringLiteral(")\\b(?:\\s+and\\s+(") + amount() + QStringLiteral(")\\s+cents?\\b)?");
  });
  QString result = text;
  for (std::size_t row = 0; row < centsCurrencies().size(); ++row) {
    const Spelling& currency = centsCurrencies()[row];
    if (!mentionsAny(result, currency.spoken)) continue;
    result = replaceAmountsBefore(result, centsPatterns[static_cast<qsizetype>(row)], currency.spoken, [&currency](const Groups& g) -> std::optional<QString> {
      const QString article = g[1].toLower();
      const std::optional<QString> whole = article == QLatin1String("a") || article == QLatin1String("an")
                                               ? std::optional<QString>(QStringLiteral("1"))
                                               : amountDecimal(g[1]);
      if (!whole || shiftedDecimal(*whole, 0).contains(QLatin1Char('.'))) return std::nullopt;
      const std::optional<double> cents = amountValue(g[2]);
      // A bare number after the currency counts as cents from 1 to 99. "A dollar fifty" gives
      // whole 1 and cents 50, hence "$1.50"; "five dollars five" is padded to "$5.05".
      if (!cents || *cents < 1 || *cents >= 100) return std::nullopt;
      return currency.written + writtenDecimal(shiftedDecimal(*whole, 0), true) + QLatin1Char('.') +
             twoDigits(static_cast<long long>(std::trunc(*cents)));
    });
  }

  for (std::size_t row = 0; row < currencies().size(); ++row) {
    const Spelling& currency = currencies()[row];
    if (!mentionsAny(result, currency.spoken)) continue;
    result = replaceAmountsBefore(result, amountPatterns[static_cast<qsizetype>(row)], currency.spoken, [&currency](const Groups& g) -> std::optional<QString> {
      // Exact decimal text throughout: amounts of 17 digits and more lose digits in a double.
      const std::optional<QString> spoken = amountDecimal(g[1]);
      if (!spoken) return std::nullopt;
      QString v = shiftedDecimal(*spoken, 0);
      const bool whole = !v.contains(QLatin1Char('.'));
      QString scale = g[2].toLower();
      // A long round amount gets a scale word if that leaves at most one decimal place. 2500000
      // ends in five zeros and becomes 2.5 million, while 2540000 ends in four and keeps its
      // digits. Billions are tried first, as eight final zeros also satisfy the test for millions.
      if (scale.isEmpty() && whole && v.size() >= 7) {
        if (v.size() >= 10 && v.endsWith(QLatin1String("00000000"))) {
          scale = QStringLiteral("billion");
          v = shiftedDecimal(v, -9);
        } else if (v.endsWith(QLatin1String("00000"))) {
          scale = QStringLiteral("million");
          v = shiftedDecimal(v, -6);
        }
      }
      // Thousands are multiplied out, 5 becoming 5000. Clearing the scale also lets cents follow,
      // which the check below refuses for millions and billions.
      if (scale == QLatin1String("thousand")) {
        v = shiftedDecimal(v, 3);
        scale.clear();
      }
      // Once a scale is involved, v may have been shifted and no longer equal the words in group
      // 1, so the text must come from v. The other branch formats the spoken amount itself.
      const QString written = !scale.isEmpty() || !g[2].isEmpty() || !g[3].isEmpty()
                                  ? writtenDecimal(v, true)
                                  : formattedAmount(g[1], amountValue(g[1]).value_or(0), true);
      QString replacement = currency.written + written;
      if (!g[3].isEmpty()) {
        // Cents cannot follow a scale word or a fraction, so "two million dollars and five cents"
        // stays as spoken. Unlike in the first pass, 0 cents is accepted and written as ".00".
        if (!scale.isEmpty() || v.contains(QLatin1Char('.'))) return std::nullopt;
        const std::optional<double> cents = amountValue(g[3]);
        if (!cents || *cents >= 100) return std::nullopt;
        replacement += QLatin1Char('.') + twoDigits(static_cast<long long>(std::trunc(*cents)));
      } else if (!scale.isEmpty()) {
        replacement += QLatin1Char(' ') + scale;
      }
      return replacement;
    });
  }

  if (!mentionsAny(result, symbols)) return result;
  static const QString spaced = QStringLiteral("([$€£₹¥])\\s+(") + amount() + QStringLiteral(")(?![\\w-])");
  return replace(result, spaced, [](const Groups& g) -> std::optional<QString> {
    const std::optional<double> number = amountValue(g[2]);
    if (!number) return std::nullopt;
    return g[1] + formattedAmount(g[2], *number, true);
  });
}

QString percents(const QString& text) {
  if (!mentionsAny(text, QStringLiteral("percent|%"))) return text;
  // The word boundary belongs to "percent" alone: "%" is not a word character, so a boundary after
  // it would fail before a space or the end of the text.
  static const QString pattern = QStringLiteral("(?i)\\b(?<![\\w.])(") + amount() + QStringLiteral(")\\s*(?:percent\\b|%)");
  return replaceAmountsBefore(text, pattern, QStringLiteral("percent|%"), [](const Groups& g) -> std::optional<QString> {
    const std::optional<double> number = amountValue(g[1]);
    if (!number) return std::nullopt;
    return formattedAmount(g[1], *number, false) + QLatin1Char('%');
  });
}

// The abbreviation rows run before the counted nouns, so "sixty miles per hour" is already "60
// mph" when "miles" is looked for.
QString units(const QString& text) {
  static const QStringList patterns = patternsOf(unitAbbreviations(), [](const Spelling& unit) {
    return QStringLiteral("(?i)\\b(?<![\\w.])(") + amount() + QStringLiteral(")\\s+(?:") + unit.spoken + QStringLiteral(")\\b");
  });
  QString result = text;
  for (std::size_t row = 0; row < unitAbbreviations().size(); ++row) {
    const Spelling& unit = unitAbbreviations()[row];
    if (!mentionsAny(result, unit.spoken)) continue;
    result = replaceAmountsBefore(result, patterns[static_cast<qsizetype>(row)], unit.spoken, [&unit](const Groups& g) -> std::optional<QString> {
      const std::optional<double> number = amountValue(g[1]);
      if (!number) return std::nullopt;
      // Units that begin with the degree sign stand against the number, as in "20°C"; the others
      // take a space, as in "5 kg".
      const QString separator = unit.written.startsWith(QChar(0x00B0)) ? QString() : QStringLiteral(" ");
      return formattedAmount(g[1], *number, true) + separator + unit.written;
    });
  }
  if (!mentionsAny(result, countedNouns)) return result;
  // Takes spoken numbers only, since with these nouns the word is kept and an amount already in
  // digits needs no change.
  static const QString counted =
      QStringLiteral("(?i)\\b(?<![\\w.])") + runStart() + QStringLiteral("(") + span() + QStringLiteral(")\\s+(") +
      countedNouns + QStringLiteral(")\\b");
  return replaceAmountsBefore(result, counted, countedNouns, [](const Groups& g) -> std::optional<QString> {
    const std::optional<double> number = value(g[1]);
    if (!number) return std::nullopt;
    if (*number < 10 && smallCountNouns().contains(g[2].toLower())) return std::nullopt;
    return formatted(*number, true) + QLatin1Char(' ') + g[2];
  });
}

}  // namespace pellumar::WrittenForms
