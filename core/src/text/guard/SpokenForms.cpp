/*
 * Turns written amounts, percentages, e-mail and domain names, clock times, dates, years and plain
 * numbers into the English words a speaker would say. `spokenForms` passes the text through one
 * rewrite after another, each reading what the last one wrote, with the specific forms ahead of
 * the plain numbers that would otherwise take their digits. Number words come from `spelledOut`,
 * on which `wordsFor` builds decimals and `ordinalWords` builds days. For ASCII text the later
 * steps first gather the places where a match can begin and hand them to `replaceAt`. A rewrite
 * that answers nothing leaves its match as written.
 */
#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/text/guard/TranscriptSemanticGuard.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"

#include <unicode/rbnf.h>

#include "base/IcuText.h"
#include "base/TextRuns.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace pellumar::TranscriptSemanticGuard {

namespace {

using WrittenForms::Groups;

// Nothing is answered for empty text, for a group comma or for a value beyond 64 bits, so callers
// drop the commas first and a very long run of digits stays as written.
std::optional<qint64> wholeNumber(const QString& text) {
  bool ok = false;
  const qint64 value = text.toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return value;
}

// «$1,500.5» loses its comma and splits at the dot into 1500 and 5, which gives "one thousand five
// hundred dollars and fifty cents".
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
          // A single decimal digit counts tens of cents, so "5" is padded on the right to "50",
          // while "05" stays five. With «.00» the cents are zero and go unsaid.
          const std::optional<qint64> cents = wholeNumber(parts[1].leftJustified(2, QLatin1Char('0')));
          if (cents && *cents > 0) {
            words += QStringLiteral(" and ") + spelledOut(*cents) + (*cents == 1 ? QStringLiteral(" cent") : QStringLiteral(" cents"));
          }
        }
        return words;
      });
}

// «3:05 PM» becomes "three oh five pm", or "three zero five pm" with `zeroMinutes`. «14:30»
// becomes "fourteen thirty", and «3:00» only "three", since minutes of zero take neither branch.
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
        // The third group is empty when no am or pm follows the time. The dots around the letters
        // belong to the match, so they vanish with it.
        if (!g[3].isEmpty()) words += QLatin1Char(' ') + g[3].toLower() + QLatin1Char('m');
        return words;
      });
}

// Both the date pattern in `spokenForms` and the search for its starting places in `monthStarts`
// read this list, so a change here reaches the two together. `monthStarts` splits it at the bars
// and compares literally, so an entry has to be a plain name without pattern syntax.
const QString& monthAlternation() {
  static const QString months = QStringLiteral(
      "JANUARY|FEBRUARY|MARCH|APRIL|MAY|JUNE|JULY|AUGUST|SEPTEMBER|OCTOBER|NOVEMBER|DECEMBER");
  return months;
}

}  // namespace

// The format joins tens and units with a hyphen. Turning it into a space gives "twenty one" for
// 21, the shape `ordinalWords` splits into words.
QString spelledOut(qint64 value) {
  // Building a rule-based format parses its whole rule set; each thread keeps one, since a
  // format object must not be used by two threads at once.
  thread_local UErrorCode status = U_ZERO_ERROR;
  thread_local const icu::RuleBasedNumberFormat format(icu::URBNF_SPELLOUT, icu::Locale("en_US"), status);
  // The format is built once per thread and its status is kept beside it, so after a failed
  // construction each later call on that thread also answers with digits.
  if (U_FAILURE(status)) return QString::number(value);
  icu::UnicodeString words;
  format.format(static_cast<int64_t>(value), words);
  QString text = icutext::fromIcu(words);
  text.replace(QLatin1Char('-'), QLatin1Char(' '));
  return text;
}

// The whole part is read as one number and the fraction digit by digit, which keeps its zeros:
// "3.05" gives "three point zero five". Text with a comma, a second dot or a whole part that
// doesn't fit 64 bits gives an empty string, which callers take as "leave it alone".
QString wordsFor(const QString& number) {
  const QStringList parts = number.split(QLatin1Char('.'));
  const std::optional<qint64> whole = wholeNumber(parts[0]);
  if (!whole || parts.size() > 2) return QString();
  QString words = spelledOut(*whole);
  if (parts.size() == 1) return words;
  QStringList digits;
  for (QChar c : parts[1]) {
    // `\d` in an ICU pattern also matches digits of other scripts, and the subtraction below is
    // right for ASCII digits only.
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return QString();
    digits.append(spelledOut(c.unicode() - '0'));
  }
  return words + QStringLiteral(" point ") + digits.join(QLatin1Char(' '));
}

// Only the last word changes: 21 is "twenty one" and becomes "twenty first", 20 becomes
// "twentieth" and 14 "fourteenth". A number that can't be a day of a month gives an empty string.
QString ordinalWords(int day) {
  if (day < 1 || day > 31) return QString();
  QStringList words = spelledOut(day).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // These are the words for which adding "th" would misspell the ordinal, such as "eightth" or
  // "nineth".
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

// A stop that comes right after a dot preceded by an a or a p may lie inside «a.m.» or «p.m.», so
// it is turned down and the search resumes one character past it. The two bounds on `end` keep
// both look-backs inside the text and end the loop at the end of the text.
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
    // A letter outside the basic plane is held as two surrogates, neither of which counts as a
    // letter by itself. Answering yes for them costs at most a needless search.
    if (text[at + 1].isLetter() || text[at + 1].isSurrogate()) return true;
  }
  return false;
}

bool isAsciiText(const QString& text) {
  return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// This is what `\b` takes for a word character within ASCII. The functions below look one
// character back with it to tell whether a word boundary lies before a place.
bool isAsciiWordCharacter(QChar c) {
  return isAsciiDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
         (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_');
}

bool isAsciiSpace(QChar c) { return c == QLatin1Char(' ') || (c >= QLatin1Char('\t') && c <= QLatin1Char('\r')); }

// Where a match of a form's pattern can begin in an ASCII text (whose caseless matches are the
// plain ASCII ones), read in one walk: the pattern is then tried at those places only, instead of
// at every character of every sentence the guard compares. Outside ASCII a caseless match may
// read letters that fold to ASCII ones, and the text is searched whole (nothing answered).
using Starts = std::vector<int32_t>;

// No answer means that the whole text must be searched, while an empty list means that no match
// can begin anywhere. A `starts` function may offer a place where the pattern then fails, but a
// place it leaves out is a lost match. Places are listed from left to right.
std::optional<Starts> placesIfAscii(const QString& text, Starts (*starts)(const QString&)) {
  if (!isAsciiText(text)) return std::nullopt;
  return starts(text);
}

// «a.m.», «pm»: an a or a p after no word character, then an optional dot, blanks and an m.
Starts meridiemStarts(const QString& text) {
  Starts places;
  for (qsizetype at = 0; at < text.size(); ++at) {
    const QChar c = text[at].toLower();
    if (c != QLatin1Char('a') && c != QLatin1Char('p')) continue;
    if (at > 0 && isAsciiWordCharacter(text[at - 1])) continue;
    qsizetype next = at + 1;
    if (next < text.size() && text[next] == QLatin1Char('.')) ++next;
    while (next < text.size() && isAsciiSpace(text[next])) ++next;
    // What follows the m is not checked: «a man» is offered here, and the closing `\b` of the
    // pattern then turns it down.
    if (next < text.size() && text[next].toLower() == QLatin1Char('m')) places.push_back(static_cast<int32_t>(at));
  }
  return places;
}

// «March 5»: a month's name after no word character.
Starts monthStarts(const QString& text) {
  static const QStringList months = monthAlternation().split(QLatin1Char('|'));
  Starts places;
  for (qsizetype at = 0; at < text.size(); ++at) {
    if (at > 0 && isAsciiWordCharacter(text[at - 1])) continue;
    const QStringView rest = QStringView(text).mid(at);
    if (std::any_of(months.begin(), months.end(),
                    [rest](const QString& month) { return rest.startsWith(month, Qt::CaseInsensitive); })) {
      places.push_back(static_cast<int32_t>(at));
    }
  }
  return places;
}

// «21st»: one or two digits after no word character, then st, nd, rd or th.
Starts ordinalStarts(const QString& text) {
  static const std::array<QLatin1String, 4> suffixes{QLatin1String("st"), QLatin1String("nd"), QLatin1String("rd"),
                                                     QLatin1String("th")};
  Starts places;
  for (qsizetype at = 0; at < text.size(); ++at) {
    if (!isAsciiDigit(text[at]) || (at > 0 && isAsciiWordCharacter(text[at - 1]))) continue;
    const qsizetype digits = at + 1 < text.size() && isAsciiDigit(text[at + 1]) ? 2 : 1;
    // Both lengths are tried as the pattern's `\d{1,2}` would: in «21st» the text after one digit
    // is "1s", and after two digits it is "st".
    for (qsizetype length = 1; length <= digits; ++length) {
      const QStringView suffix = QStringView(text).mid(at + length, 2);
      if (std::any_of(suffixes.begin(), suffixes.end(),
                      [suffix](QLatin1String s) { return suffix.compare(s, Qt::CaseInsensitive) == 0; })) {
        places.push_back(static_cast<int32_t>(at));
        break;
      }
    }
  }
  return places;
}

// «1999»: 18, 19 or 20 after no word character, then two digits.
Starts yearStarts(const QString& text) {
  Starts places;
  // The bound keeps all four reads inside the text, so a text shorter than four characters has no
  // places. A fifth digit is not looked for, so «19995» is offered and left for the pattern to
  // refuse.
  for (qsizetype at = 0; at + 3 < text.size(); ++at) {
    if (at > 0 && isAsciiWordCharacter(text[at - 1])) continue;
    const QChar first = text[at];
    const QChar second = text[at + 1];
    const bool century = (first == QLatin1Char('1') && (second == QLatin1Char('8') || second == QLatin1Char('9'))) ||
                         (first == QLatin1Char('2') && second == QLatin1Char('0'));
    if (century && isAsciiDigit(text[at + 2]) && isAsciiDigit(text[at + 3])) places.push_back(static_cast<int32_t>(at));
  }
  return places;
}

// «12», «1,500.25»: a digit after no word character.
Starts numberStarts(const QString& text) {
  Starts places;
  for (qsizetype at = 0; at < text.size(); ++at) {
    // A comma or dot is no word character, so «1,500.25» offers 0, 2 and 6. The match from 0
    // covers the other two, which are then passed over.
    if (isAsciiDigit(text[at]) && (at == 0 || !isAsciiWordCharacter(text[at - 1]))) places.push_back(static_cast<int32_t>(at));
  }
  return places;
}

// `WrittenForms::replace` with every match beginning at one of `places`: each place is tried as
// the search of the whole text tries it there, and a place inside the last match is passed over,
// so the matches and their rewrites are the same.
QString replaceAt(const QString& text, const QString& pattern, const std::optional<Starts>& places,
                  const WrittenForms::Rewrite& rewrite) {
  // `places` has to be worked out from this very `text`. Each step rewrites the text and shifts
  // its positions, so the callers gather the places anew for each pattern.
  if (!places) return WrittenForms::replace(text, pattern, rewrite);
  const QList<Regex::RegexMatch> matches = Regex::allMatchesAt(RegexCache::expression(pattern), text, *places);
  if (matches.isEmpty()) return text;
  QString result;
  qsizetype copied = 0;
  for (const Regex::RegexMatch& match : matches) {
    Groups groups;
    groups.reserve(match.groups.size() + 1);
    // Index 0 holds the whole match and the captures follow in order. A capture that took no part
    // is added as an empty string, so the indexes a rewrite uses don't shift.
    groups.append(text.mid(match.whole.start, match.whole.end - match.whole.start));
    for (const Regex::RegexSpan& group : match.groups) {
      groups.append(group.present() ? text.mid(group.start, group.end - group.start) : QString());
    }
    // The spans refer to the untouched `text`, so replacements of another length don't disturb
    // them. `copied` marks how far that text has already been carried over.
    result.append(QStringView(text).mid(copied, match.whole.start - copied));
    const std::optional<QString> replacement = rewrite(groups);
    result.append(replacement ? *replacement : groups[0]);
    copied = match.whole.end;
  }
  result.append(QStringView(text).mid(copied));
  return result;
}

}  // namespace

// `groupedYears` and `zeroMinutes` choose between two ways of saying the same thing: "nineteen
// ninety nine" or the full number, and "zero" or "oh" before single minutes.
QString spokenForms(const QString& input, bool groupedYears, bool zeroMinutes) {
  // All forms but the addresses and the meridiem letters start at a digit, and no step writes a
  // digit that was not there: a text without digits is spared their patterns.
  const bool digits = textruns::hasDecimalDigit(input);
  const bool holdsCurrency =
      input.contains(QLatin1Char('$')) || input.contains(QChar(0x20AC)) || input.contains(QChar(0x00A3));
  // Amounts and percentages come first because their patterns need the digits beside the sign.
  // After the number step «$5» would read "$five" and match neither.
  QString text = digits && holdsCurrency ? amounts(input) : input;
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
                                 // With each dot spelled out, the domain step below finds nothing
                                 // left to rewrite in this address.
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
                                 // A digit right after a letter has no word boundary before it,
                                 // and the number step would miss it. A path ending in «/v2»
                                 // becomes "slash v 2" here and "slash v two" at the end.
                                 return Regex::replacingMatches(
                                     RegexCache::expression(QStringLiteral("([A-Za-z])(?=\\d)")), spoken,
                                     QStringLiteral("$1 "));
                               });
  }
  // Left to the number step, «3:05» would be read as two numbers and become "three:five".
  if (digits && text.contains(QLatin1Char(':'))) text = clockTimes(text, zeroMinutes);
  // This runs for texts without digits too, since the hour may already be in words, as in «five
  // p.m.».
  text = replaceAt(text, QStringLiteral("(?i)\\b([AP])\\.?\\s*M\\.?\\b"), placesIfAscii(text, meridiemStarts),
                   [](const Groups& g) -> std::optional<QString> { return g[1].toLower() + QLatin1Char('m'); });
  if (!digits) return text;
  {
    text = replaceAt(text,
                               QStringLiteral("(?i)\\b(") + monthAlternation() +
                                   QStringLiteral(")\\s+(\\d{1,2})(?:ST|ND|RD|TH)?\\b"), placesIfAscii(text, monthStarts),
                               [](const Groups& g) -> std::optional<QString> {
                                 // «March 5» and «March 5th» both become "March fifth". For «May
                                 // 32» there are no ordinal words, so the match stays and the
                                 // number step reads 32 as a plain number.
                                 const QString day = ordinalWords(g[2].toInt());
                                 if (day.isEmpty()) return std::nullopt;
                                 return g[1] + QLatin1Char(' ') + day;
                               });
  }
  {
    text = replaceAt(text, QStringLiteral("(?i)\\b(\\d{1,2})(?:ST|ND|RD|TH)\\b"), placesIfAscii(text, ordinalStarts),
                               [](const Groups& g) -> std::optional<QString> {
                                 // «45th» is beyond the range of `ordinalWords` and keeps its
                                 // digits to the end, because the number pattern needs a word
                                 // boundary after them.
                                 const QString day = ordinalWords(g[1].toInt());
                                 if (day.isEmpty()) return std::nullopt;
                                 return day;
                               });
  }
  {
    text = replaceAt(text, QStringLiteral("(?i)\\b(?:18|19|20)\\d{2}\\b"), placesIfAscii(text, yearStarts),
                               [groupedYears](const Groups& g) -> std::optional<QString> {
                                 const qint64 year = g[0].toLongLong();
                                 // 1999 splits into 19 and 99, and 1905 into 19 and 5 with "oh"
                                 // between. A year such as 2000 has nothing to say after its
                                 // century, so it is spelled as a whole: "two thousand".
                                 if (groupedYears && year % 100 != 0) {
                                   return spelledOut(year / 100) +
                                          (year % 100 < 10 ? QStringLiteral(" oh ") : QStringLiteral(" ")) +
                                          spelledOut(year % 100);
                                 }
                                 return spelledOut(year);
                               });
  }
  // The alternative with commas stands first. Otherwise the plain one would stop at the 1 of
  // «1,500», since a word boundary lies before the comma. This step comes last because it takes
  // any free-standing digits the others left.
  text = replaceAt(text, QStringLiteral("(?i)\\b\\d{1,3}(?:,\\d{3})+(?:\\.\\d+)?\\b|\\b\\d+(?:\\.\\d+)?\\b"), placesIfAscii(text, numberStarts),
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
