#include "text/writtenforms/WrittenFormsTables.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"

#include <algorithm>
#include <cmath>

namespace pellumar::WrittenForms {

using namespace detail;

namespace {

struct Spelling {
  QString spoken;  // pattern alternation
  QString written;
};

const QString& amount() {
  static const QString fragment = QStringLiteral("(?:\\d[\\d,]*(?:\\.\\d+)?|") + span() + QStringLiteral(")");
  return fragment;
}

const QString symbols = QStringLiteral("$|€|£|₹|¥");

const QString hundredsDigit = QStringLiteral("(?:one|two|three|four|five|six|seven|eight|nine)");
const QString twoDigitPart = QStringLiteral(
    "(?:oh[\\s-]+(?:one|two|three|four|five|six|seven|eight|nine)|(?:twenty|thirty|forty|fifty|sixty|seventy|eighty|"
    "ninety)(?:[\\s-](?:one|two|three|four|five|six|seven|eight|nine))?|ten|eleven|twelve|thirteen|fourteen|fifteen|"
    "sixteen|seventeen|eighteen|nineteen)");

const std::vector<Spelling>& centsCurrencies() {
  static const std::vector<Spelling> table{{"dollars?|bucks?", "$"}, {"euros?", "€"}};
  return table;
}

const std::vector<Spelling>& currencies() {
  static const std::vector<Spelling> table{{"dollars?|bucks?|usd", "$"},
                                           {"euros?", "€"},
                                           {"rupees?|rs|inr", "₹"},
                                           {"yen", "¥"},
                                           {"pounds? sterling|quid", "£"}};
  return table;
}

const std::vector<Spelling>& unitAbbreviations() {
  static const std::vector<Spelling> table{
      {"kilograms?|kilos?|kgs?", "kg"},
      {"milligrams?", "mg"},
      {"grams?", "g"},
      {"kilometers per hour|kilometres per hour", "km/h"},
      {"kilometers?|kilometres?", "km"},
      {"centimeters?|centimetres?", "cm"},
      {"millimeters?|millimetres?", "mm"},
      {"meters?|metres?", "m"},
      {"milliliters?|millilitres?", "mL"},
      {"liters?|litres?", "L"},
      {"terabytes?", "TB"},
      {"gigabytes?|gigs", "GB"},
      {"megabytes?|megs", "MB"},
      {"kilobytes?", "KB"},
      {"gigahertz", "GHz"},
      {"megahertz", "MHz"},
      {"kilowatts?", "kW"},
      {"miles per hour", "mph"},
      {"degrees celsius|degrees centigrade", "°C"},
      {"degrees fahrenheit", "°F"},
  };
  return table;
}

const QString countedNouns = QStringLiteral(
    "feet|foot|inches|inch|miles|mile|pounds|pound|ounces|ounce|hours|hour|minutes|minute|seconds|days|weeks|months|"
    "years|degrees|people|times|steps|pages|items");

const QStringList& smallCountNouns() {
  static const QStringList words{"people", "times", "steps", "pages", "items", "days", "weeks", "months", "years", "hours"};
  return words;
}

const std::set<QString>& irregularCounts() {
  static const std::set<QString> words{"people", "children", "men", "women", "feet", "teeth", "mice",
                                       "sheep",  "fish",     "staff", "percent", "kg", "km", "cm",
                                       "mm",     "gb",       "mb",   "tb",    "bucks", "grand"};
  return words;
}

const std::set<QString>& countNounExceptions() {
  static const std::set<QString> words{
      "was",   "has",     "does",    "goes",   "this",    "its",   "yes",    "plus",      "always", "less",
      "thus",  "towards", "besides", "sometimes", "perhaps", "unless", "across", "whereas", "hers",  "ours",
      "yours", "theirs",  "lets",    "gets",   "says",    "makes", "means",  "seems",     "needs",  "wants",
      "takes", "comes",   "looks",   "works",  "runs",    "costs", "lands",  "leaves",    "arrives", "departs",
      "starts", "ends",   "happens", "sounds", "feels",   "minus", "christmas", "news"};
  return words;
}

bool isWhole(double number) { return std::isfinite(number) && number == std::trunc(number); }

// A hundreds digit and a two-digit remainder read as one number ("four", "twenty" is 420).
std::optional<QString> hundredsNumber(const QString& hundreds, const QString& rest) {
  const qsizetype digit = unitWords().indexOf(hundreds.toLower());
  if (digit < 0) return std::nullopt;
  const std::optional<QString> tail = codeDigits(rest);
  if (!tail || tail->size() != 2) return std::nullopt;
  return QString::number(digit * 100 + tail->toLongLong());
}

}  // namespace

bool isCountWord(const QString& input) {
  const QString word = input.toLower();
  if (irregularCounts().count(word)) return true;
  for (const Spelling& unit : unitAbbreviations()) {
    if (contains(word, QStringLiteral("^(?:") + unit.spoken + QStringLiteral(")$"))) return true;
  }
  if (word.size() > 2 && word.endsWith(QLatin1Char('s'))) {
    if (countNounExceptions().count(word)) return false;
    if (word.endsWith(QLatin1String("ss")) || word.endsWith(QLatin1String("us")) || word.endsWith(QLatin1String("is"))) {
      return false;
    }
    return std::all_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); });
  }
  return false;
}

QString hundredsOmitted(const QString& text) {
  static const QString counted = QStringLiteral("(?i)\\b(?<![\\w.$€£₹¥:-])(") + hundredsDigit + QStringLiteral(")[\\s-]+(") +
                                 twoDigitPart + QStringLiteral(")(?=\\s+([A-Za-z]+)\\b)");
  static const QString priced = QStringLiteral(
                                    "(?i)\\b(costs?|cost me|price is|priced at|pay|paid|spend|spent|charge|charged|"
                                    "budget is|budget of|worth)\\s+(") +
                                hundredsDigit + QStringLiteral(")[\\s-]+(") + twoDigitPart + QStringLiteral(")(?![\\w-])");
  const QString counts = replace(text, counted, [](const Groups& g) -> std::optional<QString> {
    if (!isCountWord(g[3])) return std::nullopt;
    return hundredsNumber(g[1], g[2]);
  });
  return replace(counts, priced, [](const Groups& g) -> std::optional<QString> {
    const std::optional<QString> number = hundredsNumber(g[2], g[3]);
    if (!number) return std::nullopt;
    return g[1] + QLatin1Char(' ') + *number;
  });
}

QString money(const QString& text) {
  QString result = text;
  for (const Spelling& currency : centsCurrencies()) {
    if (!mentionsAny(result, currency.spoken)) continue;
    const QString pattern = QStringLiteral("(?i)\\b(?<![$€£₹¥\\w])(a|an|") + amount() + QStringLiteral(")\\s+(?:") +
                            currency.spoken + QStringLiteral(")\\s+(?:and\\s+)?(") + span() +
                            QStringLiteral("|\\d{1,2})(?![\\w-])(?![\\s-]+(?:cents?|percent|") + numberWordPattern() +
                            QStringLiteral("|[A-Za-z]+s)\\b)");
    result = replace(result, pattern, [&currency](const Groups& g) -> std::optional<QString> {
      const QString article = g[1].toLower();
      std::optional<double> whole =
          article == QLatin1String("a") || article == QLatin1String("an") ? std::optional<double>(1) : amountValue(g[1]);
      if (!whole || !isWhole(*whole)) return std::nullopt;
      const std::optional<double> cents = amountValue(g[2]);
      if (!cents || *cents < 1 || *cents >= 100) return std::nullopt;
      return currency.written + formatted(*whole, true) + QLatin1Char('.') +
             twoDigits(static_cast<long long>(std::trunc(*cents)));
    });
  }

  for (const Spelling& currency : currencies()) {
    if (!mentionsAny(result, currency.spoken)) continue;
    const QString pattern = QStringLiteral("(?i)\\b(?<![$€£₹¥\\w])(") + amount() +
                            QStringLiteral(")(?:\\s+(thousand|million|billion))?\\s+(?:") + currency.spoken +
                            QStringLiteral(")\\b(?:\\s+and\\s+(") + amount() + QStringLiteral(")\\s+cents?\\b)?");
    result = replace(result, pattern, [&currency](const Groups& g) -> std::optional<QString> {
      std::optional<double> number = amountValue(g[1]);
      if (!number) return std::nullopt;
      double v = *number;
      QString scale = g[2].toLower();
      if (scale.isEmpty() && isWhole(v) && v >= 1000000) {
        if (v >= 1000000000 && std::fmod(v, 100000000) == 0) {
          scale = QStringLiteral("billion");
          v /= 1000000000;
        } else if (std::fmod(v, 100000) == 0) {
          scale = QStringLiteral("million");
          v /= 1000000;
        }
      }
      if (scale == QLatin1String("thousand")) {
        v *= 1000;
        scale.clear();
      }
      const QString written = !scale.isEmpty() || !g[2].isEmpty() || !g[3].isEmpty()
                                  ? formatted(v, true)
                                  : formattedAmount(g[1], v, true);
      QString replacement = currency.written + written;
      if (!g[3].isEmpty()) {
        if (!scale.isEmpty() || !isWhole(v)) return std::nullopt;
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
  static const QString pattern = QStringLiteral("(?i)\\b(?<![\\w.])(") + amount() + QStringLiteral(")\\s*(?:percent\\b|%)");
  return replace(text, pattern, [](const Groups& g) -> std::optional<QString> {
    const std::optional<double> number = amountValue(g[1]);
    if (!number) return std::nullopt;
    return formattedAmount(g[1], *number, false) + QLatin1Char('%');
  });
}

QString units(const QString& text) {
  QString result = text;
  for (const Spelling& unit : unitAbbreviations()) {
    if (!mentionsAny(result, unit.spoken)) continue;
    const QString pattern =
        QStringLiteral("(?i)\\b(?<![\\w.])(") + amount() + QStringLiteral(")\\s+(?:") + unit.spoken + QStringLiteral(")\\b");
    result = replace(result, pattern, [&unit](const Groups& g) -> std::optional<QString> {
      const std::optional<double> number = amountValue(g[1]);
      if (!number) return std::nullopt;
      const QString separator = unit.written.startsWith(QChar(0x00B0)) ? QString() : QStringLiteral(" ");
      return formattedAmount(g[1], *number, true) + separator + unit.written;
    });
  }
  if (!mentionsAny(result, countedNouns)) return result;
  static const QString counted =
      QStringLiteral("(?i)\\b(?<![\\w.])(") + span() + QStringLiteral(")\\s+(") + countedNouns + QStringLiteral(")\\b");
  return replace(result, counted, [](const Groups& g) -> std::optional<QString> {
    const std::optional<double> number = value(g[1]);
    if (!number) return std::nullopt;
    if (*number < 10 && smallCountNouns().contains(g[2].toLower())) return std::nullopt;
    return formatted(*number, true) + QLatin1Char(' ') + g[2];
  });
}

}  // namespace pellumar::WrittenForms
