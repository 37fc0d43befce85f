#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/text/guard/TranscriptSemanticGuard.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"

#include <unicode/rbnf.h>

#include "base/IcuText.h"
#include "base/TextRuns.h"

#include <memory>

namespace pellumar::TranscriptSemanticGuard {

namespace {

using WrittenForms::Groups;

std::optional<qint64> wholeNumber(const QString& text) {
  bool ok = false;
  const qint64 value = text.toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return value;
}

QString amounts(const QString& text) {
  return WrittenForms::replace(
      text, QStringLiteral("(?i)([$\u20ac\u00a3])\\s*(\\d{1,3}(?:,\\d{3})*(?:\\.\\d{1,2})?|\\d+(?:\\.\\d{1,2})?)"),
      [](const Groups& g) -> std::optional<QString> {
        const QString unit = g[1] == QLatin1String("$")        ? QStringLiteral("dollar")
                             : g[1] == QStringLiteral("\u20ac") ? QStringLiteral("euro")
                                                                : QStringLiteral("pound");
        QString amount = g[2];
        amount.remove(QLatin1Char(','));
        const QStringList parts = amount.split(QLatin1Char('.'), Qt::SkipEmptyParts);
        const std::optional<qint64> main = parts.isEmpty() ? std::nullopt : wholeNumber(parts[0]);
        if (!main) return std::nullopt;
        QString words = spelledOut(*main) + QLatin1Char(' ') + unit + (*main == 1 ? QString() : QStringLiteral("s"));
        if (parts.size() == 2) {
          const std::optional<qint64> cents = wholeNumber(parts[1].leftJustified(2, QLatin1Char('0')));
          if (cents && *cents > 0) {
            words += QStringLiteral(" and ") + spelledOut(*cents) + (*cents == 1 ? QStringLiteral(" cent") : QStringLiteral(" cents"));
          }
        }
        return words;
      });
}

QString clockTimes(const QString& text, bool zeroMinutes) {
  return WrittenForms::replace(
      text, QStringLiteral("(?i)\\b([01]?\\d|2[0-3]):([0-5]\\d)(?:\\s*([AP])\\.?\\s*M\\.?)?"),
      [zeroMinutes](const Groups& g) -> std::optional<QString> {
        const std::optional<qint64> hour = wholeNumber(g[1]);
        const std::optional<qint64> minutes = wholeNumber(g[2]);
        if (!hour || !minutes) return std::nullopt;
        QString words = spelledOut(*hour);
        if (*minutes >= 1 && *minutes <= 9) {
          words += (zeroMinutes ? QStringLiteral(" zero ") : QStringLiteral(" oh ")) + spelledOut(*minutes);
        } else if (*minutes >= 10) {
          words += QLatin1Char(' ') + spelledOut(*minutes);
        }
        if (!g[3].isEmpty()) words += QLatin1Char(' ') + g[3].toLower() + QLatin1Char('m');
        return words;
      });
}

const QString& monthAlternation() {
  static const QString months = QStringLiteral(
      "JANUARY|FEBRUARY|MARCH|APRIL|MAY|JUNE|JULY|AUGUST|SEPTEMBER|OCTOBER|NOVEMBER|DECEMBER");
  return months;
}

}  // namespace

QString spelledOut(qint64 value) {
  // Building a rule-based format parses its whole rule set; each thread keeps one, since a
  // format object must not be used by two threads at once.
  thread_local UErrorCode status = U_ZERO_ERROR;
  thread_local const icu::RuleBasedNumberFormat format(icu::URBNF_SPELLOUT, icu::Locale("en_US"), status);
  if (U_FAILURE(status)) return QString::number(value);
  icu::UnicodeString words;
  format.format(static_cast<int64_t>(value), words);
  QString text = icutext::fromIcu(words);
  text.replace(QLatin1Char('-'), QLatin1Char(' '));
  return text;
}

QString wordsFor(const QString& number) {
  const QStringList parts = number.split(QLatin1Char('.'));
  const std::optional<qint64> whole = wholeNumber(parts[0]);
  if (!whole || parts.size() > 2) return QString();
  QString words = spelledOut(*whole);
  if (parts.size() == 1) return words;
  QStringList digits;
  for (QChar c : parts[1]) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return QString();
    digits.append(spelledOut(c.unicode() - '0'));
  }
  return words + QStringLiteral(" point ") + digits.join(QLatin1Char(' '));
}

QString ordinalWords(int day) {
  if (day < 1 || day > 31) return QString();
  QStringList words = spelledOut(day).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  static const QHash<QString, QString> irregular{{"one", "first"},  {"two", "second"}, {"three", "third"},
                                                 {"five", "fifth"}, {"eight", "eighth"}, {"nine", "ninth"},
                                                 {"twelve", "twelfth"}};
  QString& last = words.last();
  if (irregular.contains(last)) {
    last = irregular.value(last);
  } else if (last.endsWith(QLatin1Char('y'))) {
    last = last.chopped(1) + QStringLiteral("ieth");
  } else {
    last += QStringLiteral("th");
  }
  return words.join(QLatin1Char(' '));
}

qsizetype spokenSentenceEnd(const QString& text, qsizetype from) {
  qsizetype end = WrittenForms::sentenceEnd(text, from);
  while (end >= 2 && end < text.size() && text[end - 1] == QLatin1Char('.') &&
         QStringView(u"AaPp").contains(text[end - 2])) {
    end = WrittenForms::sentenceEnd(text, end + 1);
  }
  return end;
}

namespace {

// Whether a dot stands before a letter somewhere: every domain name has one.
bool hasDotBeforeLetter(const QString& text) {
  for (qsizetype at = text.indexOf(QLatin1Char('.')); at >= 0 && at + 1 < text.size();
       at = text.indexOf(QLatin1Char('.'), at + 1)) {
    if (text[at + 1].isLetter() || text[at + 1].isSurrogate()) return true;
  }
  return false;
}

}  // namespace

QString spokenForms(const QString& input, bool groupedYears, bool zeroMinutes) {
  // All forms but the addresses and the meridiem letters start at a digit, and no step writes a
  // digit that was not there: a text without digits is spared their patterns.
  const bool digits = textruns::hasDecimalDigit(input);
  QString text = digits ? amounts(input) : input;
  if (digits && text.contains(QLatin1Char('%'))) {
    text = WrittenForms::replace(text, QStringLiteral("(?i)\\b(\\d+(?:\\.\\d+)?)\\s*%"),
                               [](const Groups& g) -> std::optional<QString> {
                                 const QString words = wordsFor(g[1]);
                                 if (words.isEmpty()) return std::nullopt;
                                 return words + QStringLiteral(" percent");
                               });
  }
  if (text.contains(QLatin1Char('@'))) {
    text = WrittenForms::replace(text, QStringLiteral("(?i)\\b([A-Z0-9._%+-]+)@([A-Z0-9.-]+\\.[A-Z]{2,})\\b"),
                               [](const Groups& g) -> std::optional<QString> {
                                 QString local = g[1];
                                 QString domain = g[2];
                                 return local.replace(QLatin1Char('.'), QStringLiteral(" dot ")) + QStringLiteral(" at ") +
                                        domain.replace(QLatin1Char('.'), QStringLiteral(" dot "));
                               });
  }
  if (hasDotBeforeLetter(text)) {
    text = WrittenForms::replace(text, QStringLiteral("(?i)\\b(?:[A-Z0-9-]+\\.)+[A-Z]{2,}(?:/[A-Z0-9/_-]+)?\\b"),
                               [](const Groups& g) -> std::optional<QString> {
                                 QString spoken = g[0];
                                 spoken.replace(QLatin1Char('.'), QStringLiteral(" dot "));
                                 spoken.replace(QLatin1Char('/'), QStringLiteral(" slash "));
                                 spoken.replace(QLatin1Char('-'), QLatin1Char(' '));
                                 return Regex::replacingMatches(
                                     RegexCache::expression(QStringLiteral("([A-Za-z])(?=\\d)")), spoken,
                                     QStringLiteral("$1 "));
                               });
  }
  if (digits) text = clockTimes(text, zeroMinutes);
  text = WrittenForms::replace(text, QStringLiteral("(?i)\\b([AP])\\.?\\s*M\\.?\\b"),
                               [](const Groups& g) -> std::optional<QString> { return g[1].toLower() + QLatin1Char('m'); });
  if (!digits) return text;
  text = WrittenForms::replace(text,
                               QStringLiteral("(?i)\\b(") + monthAlternation() +
                                   QStringLiteral(")\\s+(\\d{1,2})(?:ST|ND|RD|TH)?\\b"),
                               [](const Groups& g) -> std::optional<QString> {
                                 const QString day = ordinalWords(g[2].toInt());
                                 if (day.isEmpty()) return std::nullopt;
                                 return g[1] + QLatin1Char(' ') + day;
                               });
  text = WrittenForms::replace(text, QStringLiteral("(?i)\\b(\\d{1,2})(?:ST|ND|RD|TH)\\b"),
                               [](const Groups& g) -> std::optional<QString> {
                                 const QString day = ordinalWords(g[1].toInt());
                                 if (day.isEmpty()) return std::nullopt;
                                 return day;
                               });
  text = WrittenForms::replace(text, QStringLiteral("(?i)\\b(?:18|19|20)\\d{2}\\b"),
                               [groupedYears](const Groups& g) -> std::optional<QString> {
                                 const qint64 year = g[0].toLongLong();
                                 if (groupedYears && year % 100 != 0) {
                                   return spelledOut(year / 100) +
                                          (year % 100 < 10 ? QStringLiteral(" oh ") : QStringLiteral(" ")) +
                                          spelledOut(year % 100);
                                 }
                                 return spelledOut(year);
                               });
  text = WrittenForms::replace(text, QStringLiteral("(?i)\\b\\d{1,3}(?:,\\d{3})+(?:\\.\\d+)?\\b|\\b\\d+(?:\\.\\d+)?\\b"),
                               [](const Groups& g) -> std::optional<QString> {
                                 QString number = g[0];
                                 number.remove(QLatin1Char(','));
                                 const QString words = wordsFor(number);
                                 if (words.isEmpty()) return std::nullopt;
                                 return words;
                               });
  return text;
}

}  // namespace pellumar::TranscriptSemanticGuard
