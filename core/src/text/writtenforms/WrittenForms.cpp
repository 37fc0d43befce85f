#include "pellumar/core/text/writtenforms/WrittenForms.h"

#include "text/writtenforms/WrittenFormsTables.h"
#include "pellumar/core/text/SpokenEmailAddresses.h"

namespace pellumar::WrittenForms {

using namespace detail;

QString normalizeMeridiemSpelling(const QString& text) {
  static const QString meridiem =
      QStringLiteral("(?i)(\\d|\\b(?:") + numberWordPattern() + QStringLiteral("))\\s+([ap])\\s?m\\b(?!\\.)");
  QString result = replace(text, meridiem, [](const Groups& g) -> std::optional<QString> {
    return g[1] + QLatin1Char(' ') + g[2].toLower() + QLatin1Char('m');
  });
  if (!mentionsAny(result, QStringLiteral("per cent"))) return result;
  return replace(result, QStringLiteral("(?i)\\bper cent\\b"), QStringLiteral("percent"));
}

QString compoundHundreds(const QString& text) {
  if (!mentionsAny(text, QStringLiteral("hundred|thousand"))) return text;
  static const QString pattern = QStringLiteral("(?i)\\b(a)\\s+(hundred|thousand)(?=[\\s-]+(?:and\\s+)?(?:") +
                                 numberWordPattern() + QStringLiteral(")\\b)");
  return replace(text, pattern, [](const Groups& g) -> std::optional<QString> {
    return (g[1] == QLatin1String("A") ? QStringLiteral("One") : QStringLiteral("one")) + QLatin1Char(' ') + g[2];
  });
}

QString spokenDecimals(const QString& text) {
  if (!mentionsAny(text, QStringLiteral("point"))) return text;
  static const QString pattern = [] {
    const QString words = QStringLiteral("(?:") + numberWordPattern() + QStringLiteral(")(?:(?:[\\s-]+(?:and[\\s-]+)?)(?:") +
                          numberWordPattern() + QStringLiteral("))*");
    return QStringLiteral("(?i)\\b(?<![\\w.])(") + words + QStringLiteral(")\\s+point\\s+(") + digitWord() +
           QStringLiteral("(?:[ \\t-]+") + digitWord() + QStringLiteral(")*)\\b");
  }();
  return replace(text, pattern, [](const Groups& g) -> std::optional<QString> {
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

QString cardinals(const QString& text) {
  static const QString spoken = QStringLiteral("(?i)\\b(?<![\\w.$€£₹¥-])(") + span() + QStringLiteral(")(?![\\w-])");
  const QString words = replace(text, spoken, [](const Groups& g) -> std::optional<QString> {
    const QStringList pieces = splitWords(g[1].toLower().replace(QLatin1Char('-'), QLatin1Char(' ')));
    if (pieces.size() == 1 && lookup(scaleWords(), pieces[0])) return std::nullopt;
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
  return replace(words, QStringLiteral("(?i)\\b(\\d+)\\s+thousand\\b"), [](const Groups& g) -> std::optional<QString> {
    const std::optional<double> number = parseDouble(g[1]);
    if (!number) return std::nullopt;
    return formatted(*number * 1000, true);
  });
}

QString groupedDigits(const QString& text) {
  if (!mentionsAny(text, QStringLiteral("$|€|£|₹|¥"))) return text;
  return replace(text, QStringLiteral("([$€£₹¥])(\\d{4,})(?![\\d,])"), [](const Groups& g) -> std::optional<QString> {
    const std::optional<double> number = parseDouble(g[2]);
    if (!number) return std::nullopt;
    return g[1] + formatted(*number, true);
  });
}

QString apply(const QString& text) {
  if (text.isEmpty()) return text;
  QString result = SpokenEmailAddresses::apply(text);
  result = normalizeMeridiemSpelling(result);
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
  result = cardinals(result);
  result = groupedDigits(result);
  return SpokenEmailAddresses::apply(result);
}

}  // namespace pellumar::WrittenForms
