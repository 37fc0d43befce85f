#include "text/writtenforms/WrittenFormsTables.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"

#include <cmath>

namespace pellumar::WrittenForms {

using namespace detail;

namespace {

const QStringList& months() {
  static const QStringList names{"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
  return names;
}

const QString& monthFragment() {
  static const QString fragment = [] {
    QStringList caseless = months();
    caseless.removeAll(QStringLiteral("May"));
    // "may" is far more often the verb than the month, so only a written capital counts there.
    return QStringLiteral("(?:(?i:") + caseless.join(QLatin1Char('|')) + QStringLiteral(")|May)");
  }();
  return fragment;
}

const QString& yearFragment() {
  static const QString fragment = QStringLiteral("(?:\\d{4}|(?:") + span() + QStringLiteral("))");
  return fragment;
}

const QString hourFragment =
    QStringLiteral("(?:twelve|eleven|ten|nine|eight|seven|six|five|four|three|two|one|1[0-2]|0?[1-9])");
const QString minuteWords = QStringLiteral(
    "(?:oh\\s+(?:one|two|three|four|five|six|seven|eight|nine)|(?:twenty|thirty|forty|fifty)(?:[\\s-](?:one|two|three|"
    "four|five|six|seven|eight|nine))?|ten|eleven|twelve|thirteen|fourteen|fifteen|sixteen|seventeen|eighteen|"
    "nineteen)");
const QString countedAfterTime = QStringLiteral(
    "dollars?|euros?|rupees?|percent|people|minutes?|hours?|days?|years?|months?|weeks?|seconds?|feet|inches?|"
    "meters?|metres?|kilograms?|grams?|miles?|sessions?|items?|chairs?|laptops?");

QString monthName(const QString& text) {
  for (const QString& month : months()) {
    if (month.toLower() == text.toLower()) return month;
  }
  return text;
}

std::optional<QString> year(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  const auto trimmed = [](QChar c) { return c == QLatin1Char(',') || c == QLatin1Char(' '); };
  while (begin < end && trimmed(text[begin])) ++begin;
  while (end > begin && trimmed(text[end - 1])) --end;
  if (begin == end) return std::nullopt;
  const std::optional<int> number = yearValue(text.mid(begin, end - begin));
  if (!number) return std::nullopt;
  return QString::number(*number);
}

std::optional<long long> hourValue(const QString& text) {
  if (const auto number = parseInteger(text)) return number;
  if (const auto number = value(text)) return static_cast<long long>(std::trunc(*number));
  return std::nullopt;
}

std::optional<long long> minutes(const QString& input) {
  const QString text = input.toLower();
  if (const auto number = parseInteger(text)) return number;
  if (text.startsWith(QLatin1String("oh"))) {
    const QStringList pieces = splitWords(text, QStringLiteral(" \t\n\r\f\v"));
    const qsizetype digit = pieces.isEmpty() ? -1 : unitWords().indexOf(pieces.back());
    if (digit < 0) return std::nullopt;
    return digit;
  }
  if (const auto number = value(text)) return static_cast<long long>(std::trunc(*number));
  return std::nullopt;
}

bool inRange(const std::optional<long long>& number, long long low, long long high) {
  return number && *number >= low && *number <= high;
}

// Words after "by", "from", "until", "before" or "after" that read as a clock time
// («by twelve thirty») are left to the time step instead of becoming a year such as 1230.
bool readsAsClockTime(const QString& preposition, const QString& words) {
  static const QStringList timePrepositions{"by", "until", "from", "before", "after"};
  if (!timePrepositions.contains(preposition.toLower())) return false;
  static const QString clock =
      QStringLiteral("(?i)^(") + hourFragment + QStringLiteral(")\\s+(") + minuteWords + QStringLiteral(")$");
  bool clockTime = false;
  replace(words, clock, [&clockTime](const Groups& g) -> std::optional<QString> {
    clockTime = inRange(hourValue(g[1]), 1, 12) && inRange(minutes(g[2]), 1, 59);
    return std::nullopt;
  });
  return clockTime;
}

// A month and the number words after it that hold no day of their own: a year alone, or a day of
// at most three words and then a year. The day is looked for in bounded steps from the front.
std::optional<QString> monthWithYear(const QString& month, const QString& spoken) {
  const QStringList words = splitWords(QString(spoken).replace(QLatin1Char('-'), QLatin1Char(' ')));
  if (const std::optional<QString> whole = year(spoken)) return monthName(month) + QLatin1Char(' ') + *whole;
  for (qsizetype split = 1; split <= 3 && split < words.size(); ++split) {
    const std::optional<double> day = value(words.mid(0, split).join(QLatin1Char(' ')));
    if (!day || !inRange(static_cast<long long>(std::trunc(*day)), 1, 31)) continue;
    if (const std::optional<QString> rest = year(words.mid(split).join(QLatin1Char(' ')))) {
      return monthName(month) + QLatin1Char(' ') + QString::number(static_cast<long long>(*day)) +
             QStringLiteral(", ") + *rest;
    }
  }
  return std::nullopt;
}

}  // namespace

QString dates(const QString& text) {
  static const QString dayOfMonth = QStringLiteral("(?i)\\b(?:the\\s+)?(") + ordinal() + QStringLiteral(")\\s+of\\s+(") +
                                    monthFragment() + QStringLiteral(")(?:(,?\\s+)(") + yearFragment() +
                                    QStringLiteral("))?\\b");
  static const QString monthFirst = QStringLiteral("\\b(") + monthFragment() + QStringLiteral(")\\s+(?:the\\s+)?(") +
                                    ordinal() + QLatin1Char('|') + span() + QStringLiteral(")(?:(,?\\s+)(") +
                                    yearFragment() + QStringLiteral("))?\\b");
  static const QString afterPreposition =
      QStringLiteral("(?i)\\b(in|since|by|until|from|of|year|before|after|circa)\\s+(") + span() + QStringLiteral(")\\b");

  // Both date patterns need a month name; most dictations have none.
  static const QString monthNames = months().join(QLatin1Char('|'));
  // A day of the month begins with "the", a tens word or an ordinal word, or the ordinal's digits.
  static const QString dayStarts = [] {
    QStringList words{QStringLiteral("the")};
    for (const auto& [word, number] : tensWords()) words.append(word);
    for (const auto& [word, number] : ordinalWords()) words.append(word);
    return words.join(QLatin1Char('|'));
  }();
  QString result = !mentionsAny(text, monthNames)
                       ? text
                       : replaceFromLiteralsOrCharacters(text, dayOfMonth, dayStarts, isDecimalDigit, [](const Groups& g) -> std::optional<QString> {
    const std::optional<int> day = ordinalValue(g[1]);
    if (!day || *day < 1 || *day > 31) return std::nullopt;
    QString date = monthName(g[2]) + QLatin1Char(' ') + QString::number(*day);
    if (!g[4].isEmpty()) {
      const std::optional<QString> spokenYear = year(g[4]);
      if (!spokenYear) return std::nullopt;
      date += QStringLiteral(", ") + *spokenYear;
    }
    return date;
  });

  result = !mentionsAny(result, monthNames) ? result : replaceFromLiterals(result, monthFirst, monthNames, [](const Groups& g) -> std::optional<QString> {
    std::optional<long long> day;
    if (const auto ordinalDay = ordinalValue(g[2])) {
      day = *ordinalDay;
    } else if (g[1].front().isLower() && g[1].compare(QLatin1String("march"), Qt::CaseInsensitive) == 0) {
      // «we march five miles»: an uncapitalised "march" before a plain number is the verb.
      return std::nullopt;
    } else if (const auto cardinal = value(g[2])) {
      day = static_cast<long long>(std::trunc(*cardinal));
    }
    if (!inRange(day, 1, 31)) {
      // The number words after a month ran on into a year («March two thousand twenty four»,
      // «March twenty five two thousand ten»): a year after a month stays a year.
      if (!g[4].isEmpty()) return std::nullopt;
      return monthWithYear(g[1], g[2]);
    }
    QString date = monthName(g[1]) + QLatin1Char(' ') + QString::number(*day);
    if (!g[4].isEmpty()) {
      if (const std::optional<QString> spokenYear = year(g[4])) {
        date += QStringLiteral(", ") + *spokenYear;
      } else {
        date += g[3] + g[4];
      }
    }
    return date;
  });

  static const QString prepositions = QStringLiteral("in|since|by|until|from|of|year|before|after|circa");
  result = !mentionsNumberWord(result) ? result : replaceFromLiterals(result, afterPreposition, prepositions, [](const Groups& g) -> std::optional<QString> {
    const std::optional<int> number = yearValue(g[2]);
    if (!number) return std::nullopt;
    if (value(g[2]) && !g[2].toLower().startsWith(QLatin1String("two thousand"))) return std::nullopt;
    if (readsAsClockTime(g[1], g[2])) return std::nullopt;
    return g[1] + QLatin1Char(' ') + QString::number(*number);
  });

  // The far end of a range that starts at a year is a year too («from 1990 to two thousand ten»),
  // even where a plain number would read the same words («two thousand ten» is 2,010).
  if (!mentionsAny(result, QStringLiteral("from|between"))) return result;
  static const QString yearRange = QStringLiteral("(?i)\\b(from|between)(\\s+)(\\d{4}|") + span() +
                                   QStringLiteral(")(\\s+(?:to|and|until|till|through)\\s+)(") + span() +
                                   QStringLiteral(")\\b");
  return replaceFromLiterals(result, yearRange, QStringLiteral("from|between"), [](const Groups& g) -> std::optional<QString> {
    const std::optional<int> first = yearValue(g[3]);
    const std::optional<int> number = yearValue(g[5]);
    if (!first || !number || readsAsClockTime(QStringLiteral("from"), g[5])) return std::nullopt;
    // A spoken start must read as a year and not as a plain number («from twelve hundred»).
    const bool spokenStart = !g[3].front().isDigit();
    if (spokenStart && value(g[3]) && !g[3].toLower().startsWith(QLatin1String("two thousand"))) return std::nullopt;
    return g[1] + g[2] + QString::number(*first) + g[4] + QString::number(*number);
  });
}

QString times(const QString& text) {
  static const QString withSuffix = QStringLiteral(
      "(?i)\\b((?:twelve|eleven|ten|nine|eight|seven|six|five|four|three|two|one|1[0-2]|0?[1-9]))(?:(?:\\s+|[.:])((?:"
      "oh\\s+(?:one|two|three|four|five|six|seven|eight|nine)|(?:twenty|thirty|forty|fifty)(?:[\\s-](?:one|two|three|"
      "four|five|six|seven|eight|nine))?|ten|eleven|twelve|thirteen|fourteen|fifteen|sixteen|seventeen|eighteen|"
      "nineteen)|[0-5]\\d))?\\s*((?:[ap]m\\b|[ap]\\.m\\.|o'?clock\\b))");
  // The look-ahead is the preposition, the hour and the minutes the match reads after it: the
  // look-behind, which tries every length of its words, then runs only where a time follows.
  static const QString afterPreposition =
      QStringLiteral("(?i)\\b(?=(?:at|by|until|till|around|from|before|after|to)\\s+") + hourFragment +
      QStringLiteral("\\s+") + minuteWords +
      QStringLiteral("\\b)"
                     "(?<!priced\\s|valued\\s|sold\\s|selling\\s|listed\\s|offered\\s|retails\\s|bought\\s|trading\\s)"
                     "(at|by|until|till|around|from|before|after|to)\\s+(") +
      hourFragment + QStringLiteral(")\\s+(") + minuteWords + QStringLiteral(")\\b(?![\\s-]+(?:") + numberWordPattern() +
      QLatin1Char('|') + countedAfterTime + QStringLiteral(")\\b)(?=[ \\t-]+([A-Za-z]+)|[^A-Za-z]|$)");

  // A time before its suffix begins with an hour word (which may stand against the suffix) or
  // digit.
  static const QString hourWords = QStringLiteral("twelve|eleven|ten|nine|eight|seven|six|five|four|three|two|one");
  const QString suffixed = !mentionsAny(text, QStringLiteral("am|pm|a.m|p.m|clock"))
                               ? text
                               : replaceFromLiteralsOrCharacters(text, withSuffix, hourWords, isDecimalDigit, [](const Groups& g) -> std::optional<QString> {
    const std::optional<long long> hour = hourValue(g[1]);
    if (!inRange(hour, 1, 12)) return std::nullopt;
    const QString suffix = g[3].toLower().startsWith(QLatin1Char('o')) ? QStringLiteral("o'clock") : g[3].toLower();
    QString time = QString::number(*hour);
    if (!g[2].isEmpty()) {
      const std::optional<long long> minute = minutes(g[2]);
      if (!inRange(minute, 0, 59) || suffix == QLatin1String("o'clock")) return std::nullopt;
      time += QLatin1Char(':') + twoDigits(*minute);
    }
    return time + QLatin1Char(' ') + suffix;
  });

  // The minutes are number words.
  if (!mentionsNumberWord(suffixed)) return suffixed;
  static const QString prepositions = QStringLiteral("at|by|until|till|around|from|before|after|to");
  return replaceFromLiterals(suffixed, afterPreposition, prepositions, [](const Groups& g) -> std::optional<QString> {
    const std::optional<long long> hour = hourValue(g[2]);
    const std::optional<long long> minute = minutes(g[3]);
    if (!inRange(hour, 1, 12) || !inRange(minute, 1, 59) || isCountWord(g[4])) return std::nullopt;
    return g[1] + QLatin1Char(' ') + QString::number(*hour) + QLatin1Char(':') + twoDigits(*minute);
  });
}

}  // namespace pellumar::WrittenForms
