#include "pellumar/core/text/writtenforms/WrittenForms.h"

#include "base/TextRuns.h"
#include "text/writtenforms/WrittenFormsTables.h"
#include "pellumar/core/text/SpokenEmailAddresses.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <utility>

namespace pellumar::WrittenForms {

using namespace detail;

QString normalizeMeridiemSpelling(const QString& text) {
  // The number a match begins with holds no blank and ends at the blanks before the suffix: the
  // look-ahead finds the suffix's letter after the place's word before the number words are tried.
  static const QString meridiem = QStringLiteral("(?i)(?=\\S+\\s+[ap])(\\d|\\b(?:") + numberWordPattern() +
                                  QStringLiteral("))\\s+([ap])\\s?m\\b(?!\\.)");
  QString result = !textruns::hasDecimalDigit(text) && !mentionsNumberWord(text)
                       ? text
                       : replaceFromDigitsOrAmountWords(text, meridiem, [](const Groups& g) -> std::optional<QString> {
                           return g[1] + QLatin1Char(' ') + g[2].toLower() + QLatin1Char('m');
                         });
  if (!mentionsAny(result, QStringLiteral("per cent"))) return result;
  return replace(result, QStringLiteral("(?i)\\bper cent\\b"), QStringLiteral("percent"));
}

QString compoundHundreds(const QString& text) {
  if (!mentionsAny(text, QStringLiteral("hundred|thousand"))) return text;
  static const QString pattern = QStringLiteral("(?i)\\b(a)\\s+(hundred|thousand)(?=[\\s-]+(?:and\\s+)?(?:") +
                                 numberWordPattern() + QStringLiteral(")\\b)");
  return replaceFromAmountWords(text, pattern, [](const Groups& g) -> std::optional<QString> {
    return (g[1] == QLatin1String("A") ? QStringLiteral("One") : QStringLiteral("one")) + QLatin1Char(' ') + g[2];
  });
}

QString spokenDecimals(const QString& text) {
  if (!mentionsAny(text, QStringLiteral("point"))) return text;
  static const QString pattern = QStringLiteral("(?i)\\b(?<![\\w.])") + runStart() + QStringLiteral("(") + wordRun() +
                                 QStringLiteral(")\\s+point\\s+(") + digitWord() + QStringLiteral("(?:[ \\t-]+") +
                                 digitWord() + QStringLiteral("){0,%1})\\b").arg(numberRunWords - 1);
  return replaceAmountsBefore(text, pattern, QStringLiteral("point"), [](const Groups& g) -> std::optional<QString> {
    const std::optional<double> whole = value(g[1]);
    if (!whole || *whole != static_cast<double>(static_cast<long long>(*whole))) return std::nullopt;
    QString digits;
    for (const QString& word : splitWords(g[2].toLower(), QStringLiteral(" \t\n\r\f\v-"))) {
      digits += word == QLatin1String("oh") ? QStringLiteral("0") : QString::number(unitWords().indexOf(word));
    }
    return formatted(*whole, false) + QLatin1Char('.') + digits;
  });
}

QString fixedPhrases(const QString& text) {
  if (!mentionsAny(text, QStringLiteral("twenty|fifty"))) return text;
  const QString roundTheClock =
      replace(text, QStringLiteral("(?i)\\btwenty[\\s-]four[\\s-]seven\\b"), QStringLiteral("24/7"));
  return replace(roundTheClock, QStringLiteral("(?i)\\bfifty[\\s-]fifty\\b"), QStringLiteral("50-50"));
}

namespace {

const QString& ordinalUnits() {
  static const QString words = QStringLiteral("first|second|third|fourth|fifth|sixth|seventh|eighth|ninth");
  return words;
}

QString ordinalSuffix(long long number) {
  if (number % 100 >= 11 && number % 100 <= 13) return QStringLiteral("th");
  switch (number % 10) {
    case 1:
      return QStringLiteral("st");
    case 2:
      return QStringLiteral("nd");
    case 3:
      return QStringLiteral("rd");
    default:
      return QStringLiteral("th");
  }
}

}  // namespace

QString compoundOrdinals(const QString& text) {
  if (!mentionsAny(text, ordinalUnits())) return text;
  static const QString pattern = [] {
    const QStringList months{"January", "February", "March",     "April",   "May",      "June",
                             "July",    "August",   "September", "October", "November", "December"};
    return QStringLiteral("(?i)(?<![\\w.$€£₹¥-])(?:(an?)\\s+)?\\b") + runStart() + QStringLiteral("(") + wordRun() +
           QStringLiteral(")[\\s-]+(") + ordinalUnits() + QStringLiteral(")\\b(?![\\w-])(?=(\\s+of\\s+(?:") +
           months.join(QLatin1Char('|')) + QStringLiteral(")\\b)?)");
  }();
  return replaceFromAmountWords(text, pattern, [](const Groups& g) -> std::optional<QString> {
    const QStringList words = splitWords(g[2].toLower().replace(QLatin1Char('-'), QLatin1Char(' ')));
    if (words.isEmpty() || !lookup(tensWords(), words.back())) return std::nullopt;
    const std::optional<double> tens = value(g[2]);
    // «the thirty second of May» names no day (the date step took every real one); it stays as
    // spoken rather than becoming «the 32nd of May».
    if (!tens || !g[4].isEmpty()) return std::nullopt;
    const QString article = g[1].isEmpty() ? QString() : g[1] + QLatin1Char(' ');
    const QString unit = g[3].toLower();
    // «a thirty second pause» is a duration, not the thirty-second pause of a series.
    if (!article.isEmpty() && unit == QLatin1String("second")) {
      return article + formatted(*tens, true) + QLatin1Char(' ') + g[3];
    }
    // Caseless matching also takes a unit spelled with a ligature («ﬁrst»), which names no ordinal
    // in the table: it stays as spoken.
    const std::optional<long long> ordinal = lookup(ordinalWords(), unit);
    if (!ordinal) return std::nullopt;
    const long long number = static_cast<long long>(*tens) + *ordinal;
    return article + QString::number(number) + ordinalSuffix(number);
  });
}

QString cardinals(const QString& text) {
  // The trailing capture sees a tens word that begins an ordinal the ordinal step left as spoken:
  // writing its tens as digits would split the ordinal («30 second of May»).
  static const QString spoken = QStringLiteral("(?i)\\b(?<![\\w.$€£₹¥-])") + runStart() + QStringLiteral("(") +
                                span() + QStringLiteral(")(?![\\w-])(?=([\\s-]+(?:") + ordinalUnits() +
                                QStringLiteral(")\\b)?)");
  const QString words = !mentionsNumberWord(text) ? text : replaceFromAmountWords(text, spoken, [](const Groups& g) -> std::optional<QString> {
    const QStringList pieces = splitWords(g[1].toLower().replace(QLatin1Char('-'), QLatin1Char(' ')));
    if (pieces.size() == 1 && lookup(scaleWords(), pieces[0])) return std::nullopt;
    if (!g[2].isEmpty() && !pieces.isEmpty() && lookup(tensWords(), pieces.back())) return std::nullopt;
    const std::optional<double> number = value(g[1]);
    if (!number) {
      if (!pieces.isEmpty() && (pieces[0] == QLatin1String("nineteen") || pieces[0] == QLatin1String("twenty"))) {
        if (const auto year = yearValue(g[1])) return QString::number(*year);
      }
      return std::nullopt;
    }
    if (pieces.size() == 1 && *number < 10) return std::nullopt;
    return formatted(*number, true);
  });
  if (!mentionsAny(words, QStringLiteral("thousand"))) return words;
  // A written amount before "thousand", decimals included («2.5 thousand» is 2,500), in exact
  // decimal arithmetic; the look-behind keeps the digits after a point from being read alone.
  static const QString scaled =
      QStringLiteral("(?i)(?<![\\w.,])(\\d[\\d,]{0,%1}(?:\\.\\d{1,%1})?)\\s+thousand\\b").arg(digitRunCharacters);
  return replace(words, scaled, [](const Groups& g) -> std::optional<QString> {
    const std::optional<QString> number = amountDecimal(g[1]);
    if (!number) return std::nullopt;
    return writtenDecimal(shiftedDecimal(*number, 3), true);
  });
}

QString groupedDigits(const QString& text) {
  if (!mentionsAny(text, QStringLiteral("$|€|£|₹|¥"))) return text;
  return replace(text, QStringLiteral("([$€£₹¥])(\\d{4,})(?![\\d,])"), [](const Groups& g) -> std::optional<QString> {
    const std::optional<QString> number = amountDecimal(g[2]);
    if (!number) return std::nullopt;
    return g[1] + writtenDecimal(shiftedDecimal(*number, 0), true);
  });
}

QString steps(const QString& text) {
  QString result = normalizeMeridiemSpelling(text);
  result = compoundHundreds(result);
  result = spokenDecimals(result);
  result = codeNumbers(result);
  result = phoneNumbers(result);
  result = fixedPhrases(result);
  result = dates(result);
  result = times(result);
  result = hundredsOmitted(result);
  result = money(result);
  result = percents(result);
  result = units(result);
  result = compoundOrdinals(result);
  result = cardinals(result);
  return groupedDigits(result);
}

qsizetype sentenceEnd(const QString& text, qsizetype from) {
  for (qsizetype at = std::max<qsizetype>(from, 1); at < text.size(); ++at) {
    const QChar mark = text[at - 1];
    const QChar blank = text[at];
    if ((mark == QLatin1Char('.') || mark == QLatin1Char('?') || mark == QLatin1Char('!')) &&
        (blank == QLatin1Char(' ') || blank == QLatin1Char('\t') || blank == QLatin1Char('\n'))) {
      return at;
    }
  }
  return text.size();
}

namespace {

using Kept = text::KeptSentences<KeptResultsTag>;
using KeptAddresses = text::KeptSentences<KeptAddressesTag>;

// The addresses are read over the whole text, before and after the steps; the steps most often
// leave a text they already wrote as it is, and the next pass reads the same text again.
QString addressed(const QString& text) {
  if (const QString* kept = KeptAddresses::text(text)) return *kept;
  const QString result = SpokenEmailAddresses::apply(text);
  KeptAddresses::keepText(text, result);
  return result;
}

QString written(const QString& text) {
  // The steps sentence by sentence, each sentence taken from the kept results where an earlier
  // pass worked it out.
  return addressed(Kept::bySentence(addressed(text), sentenceEnd, steps));
}

}  // namespace

QString apply(const QString& text) {
  if (text.isEmpty()) return text;
  if (const QString* result = Kept::text(text)) return *result;
  const detail::KeptReadings readings;
  const QString result = written(text);
  Kept::keepText(text, result);
  return result;
}

}  // namespace pellumar::WrittenForms
