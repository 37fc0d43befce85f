#include "text/writtenforms/WrittenFormsTables.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"

#include <algorithm>
#include <limits>

#include <QSet>

#include "base/CaseFolding.h"

namespace pellumar::WrittenForms {

using namespace detail;

namespace {

const QStringList& codeWords() {
  static const QStringList words{
      "flight",  "gate",    "room",    "seat",     "row",      "bus",     "route",   "platform", "terminal", "train",
      "track",   "channel", "highway", "exit",     "apartment", "apt",    "suite",   "unit",     "floor",    "level",
      "extension", "ext",   "model",   "version",  "ticket",   "invoice", "issue",   "item",     "table",    "locker",
      "box",     "building", "block",  "lot",      "bay",      "pier",    "dock",    "chapter",  "section",  "page",
      "number",  "id",      "pin",     "code",     "zip",      "account", "pr"};
  return words;
}

const QStringList& weakCodeWords() {
  static const QStringList words{"number", "item",  "table", "box",   "unit",   "issue",  "account",
                                 "code",   "train", "level", "block", "lot",    "floor",  "ticket",
                                 "invoice", "id",   "pin",   "page",  "section"};
  return words;
}

const QStringList& notCodes() {
  static const QStringList words{"AM", "PM", "OK", "TV", "OR", "IF", "IN", "ON", "AT", "TO", "IS", "IT", "US", "WE"};
  return words;
}

bool isBareCapitalCode(const QString& prefix) {
  if (prefix.isEmpty() || prefix.size() > 3 || !prefix.front().isUpper()) return false;
  const bool capitals = std::all_of(prefix.begin(), prefix.end(),
                                    [](QChar c) { return c.isUpper() || isNumberCharacter(c); });
  return capitals && !codeWords().contains(prefix.toLower());
}

// Digits of a run of digit words that were split at everything but letters.
// The digits of a run of digit words, or nothing when a word the caseless match took is not one
// of the table's spellings («ﬁve» with a ligature), which is then left as spoken.
std::optional<QString> digitsOf(const QString& run, const QString& separators) {
  QString digits;
  for (const QString& word : splitWords(casefolding::caseFolded(run), separators)) {
    const qsizetype digit = word == QLatin1String("oh") ? 0 : unitWords().indexOf(word);
    if (digit < 0) return std::nullopt;
    digits += QString::number(digit);
  }
  return digits;
}

QString laidOut(const QString& d) {
  switch (d.size()) {
    case 7:
      return d.left(3) + QLatin1Char('-') + d.mid(3);
    case 10:
      return d.left(3) + QLatin1Char('-') + d.mid(3, 3) + QLatin1Char('-') + d.mid(6);
    case 11:
      if (d.front() == QLatin1Char('1')) {
        return QStringLiteral("1-") + d.mid(1, 3) + QLatin1Char('-') + d.mid(4, 3) + QLatin1Char('-') + d.mid(7);
      }
      return d;
    default:
      return d;
  }
}

}  // namespace

namespace {

// The most digit words in a row the text holds, ignoring case and whatever stands between them (at
// least what the phone patterns need: they take runs of four and of seven whole words). A text
// whose folding may not be its simple folding counts as holding any run.
qsizetype longestDigitWordRun(const QString& text) {
  const casefolding::FoldedText folding(text);
  if (folding.expands()) return std::numeric_limits<qsizetype>::max();
  static const QSet<QStringView> digitWords = [] {
    QSet<QStringView> words{u"oh"};
    for (const QString& word : unitWords()) words.insert(word);
    return words;
  }();
  const QString& folded = folding.folded();
  qsizetype longest = 0;
  qsizetype current = 0;
  for (qsizetype at = 0; at < folded.size();) {
    if (!folded[at].isLetter()) {
      ++at;
      continue;
    }
    const qsizetype start = at;
    // Letters and marks only: a pattern's word boundary falls wherever a run of them ends.
    while (at < folded.size() && (folded[at].isLetter() || folded[at].isMark())) ++at;
    current = digitWords.contains(QStringView(folded).mid(start, at - start)) ? current + 1 : 0;
    longest = std::max(longest, current);
  }
  return longest;
}

// Whether the text can hold what a code starts with: a code word in any case, "#", or a capital
// followed by a capital or a digit, or a digit followed by a capital.
bool mayHoldCodePrefix(const QString& text) {
  if (text.contains(QLatin1Char('#'))) return true;
  const auto capital = [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); };
  const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
  for (qsizetype at = 0; at + 1 < text.size(); ++at) {
    if ((capital(text[at]) || digit(text[at])) && capital(text[at + 1])) return true;
    if (capital(text[at]) && digit(text[at + 1])) return true;
  }
  static const QString words = codeWords().join(QLatin1Char('|'));
  return mentionsAny(text, words);
}

}  // namespace

QString codeNumbers(const QString& text) {
  // Every code ends in number words (or "oh", which is one).
  if (!mentionsNumberWord(text) && !mentionsAny(text, QStringLiteral("oh"))) return text;
  if (!mayHoldCodePrefix(text)) return text;
  static const QString pattern = [] {
    const QString numberOrOh = QStringLiteral("(?:") + numberWordPattern() + QStringLiteral("|oh)");
    return QStringLiteral("(?<![\\w])((?i:") + prefixTree(codeWords()) +
           QStringLiteral(")|#|[A-Z][A-Z0-9]{1,2}|[0-9][A-Z])\\s+((?i:") + numberOrOh + QStringLiteral("(?:[\\s-]+") +
           numberOrOh + QStringLiteral(")*))(?![\\w-])");
  }();
  // A code begins with a code word in any case, "#", a capital or a digit.
  static const QString words = codeWords().join(QLatin1Char('|'));
  const auto beginsCode = [](QChar c) {
    return c == QLatin1Char('#') || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
  };
  return replaceFromLiteralsOrCharacters(text, pattern, words, beginsCode, [](const Groups& g) -> std::optional<QString> {
    const QString& prefix = g[1];
    if (notCodes().contains(prefix)) return std::nullopt;
    const bool bare = isBareCapitalCode(prefix);
    if (splitWords(g[2], QStringLiteral(" \t\n\r\f\v-")).size() < 2 &&
        (bare || weakCodeWords().contains(prefix.toLower()))) {
      return std::nullopt;
    }
    const std::optional<QString> digits = codeDigits(g[2]);
    if (!digits) return std::nullopt;
    return prefix + QLatin1Char(' ') + *digits;
  });
}

QString phoneNumbers(const QString& text) {
  static const QString longRun = QStringLiteral(
      "(?i)\\b(?:zero|oh|one|two|three|four|five|six|seven|eight|nine)"
      "(?:[\\s,-]+(?:zero|oh|one|two|three|four|five|six|seven|eight|nine)){6,}\\b");
  static const QString shortRun = QStringLiteral(
      "(?i)\\b(?:zero|oh|one|two|three|four|five|six|seven|eight|nine)"
      "(?:[ \\t]+(?:zero|oh|one|two|three|four|five|six|seven|eight|nine)){3,5}\\b");
  const qsizetype run = longestDigitWordRun(text);
  if (run < 4) return text;
  const QString phones = run < 7 ? text : replaceFromAmountWords(text, longRun, [](const Groups& g) -> std::optional<QString> {
    QString separators;
    for (const QChar c : g[0]) {
      if (!c.isLetter() && !separators.contains(c)) separators += c;
    }
    const std::optional<QString> digits = digitsOf(g[0], separators);
    if (!digits) return std::nullopt;
    return laidOut(*digits);
  });
  return replaceFromAmountWords(phones, shortRun, [](const Groups& g) -> std::optional<QString> {
    return digitsOf(g[0], QStringLiteral(" \t\n\r\f\v"));
  });
}

}  // namespace pellumar::WrittenForms
