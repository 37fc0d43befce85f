/*
 * Rewrites a clock time that the speaker corrects at once, so that "at 5:30, no, 6:30" becomes "at
 * 6:30". applyOnce() puts two cheap cue tests before the long pattern, then edits the matches it
 * accepts from the last to the first. One call settles one link of a chain of corrections, which
 * is why MeantCorrections::apply() repeats it. The number and quotation tests also serve the
 * corrections of days, months and numbers there, and that code in turn supplies the clause words
 * used here.
 */
#include "pellumar/core/text/corrections/EnglishTimeCorrections.h"

#include "base/CaseFolding.h"
#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/text/PunctuationRules.h"
#include "pellumar/core/text/corrections/MeantCorrections.h"


#include <QList>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace pellumar::EnglishTimeCorrections {

namespace {

const QStringList& hourWords() {
  static const QStringList words{"one", "two", "three", "four", "five", "six",
                                 "seven", "eight", "nine", "ten", "eleven", "twelve"};
  return words;
}

const QStringList& cuePhrases() {
  static const QStringList list{"no wait", "no sorry", "no", "sorry", "i mean", "i meant", "or rather",
                                "rather", "make that", "scratch that", "actually", "oops", "correction"};
  return list;
}

const QStringList& cueWords() {
  static const QStringList cues = [] {
    QStringList sorted = cuePhrases();
    // Longest first, so "no wait" is tried before its own beginning "no"; the stable sort keeps
    // list order among cues of equal length.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    // A comma may fall between the words of a cue: "no, wait" reads as "no wait".
    for (QString& cue : sorted) cue.replace(' ', "[\\s,]+");
    return sorted;
  }();
  return cues;
}

// The lookahead keeps "no" from matching at the start of "noon". The left side has no guard here:
// in expression() the lookahead after the first time supplies it, and in anyCue() a hit at the end
// of "piano" only costs a wasted search.
QString cuePattern() { return "(?:" + cueWords().join('|') + ")(?![\\p{L}\\p{N}])"; }

// A cue that every correction of a time holds: a text without one is spared the long pattern.
const CompiledRegex& anyCue() {
  static const CompiledRegex regex = RegexCache::expression("(?i)" + cuePattern());
  return regex;
}

// Whether the text can hold a cue as the cue pattern reads one, told from the words of each cue
// in the folded text: the pattern tries every cue at most places of a text, and most dictations
// hold none. The lone "no" must be followed by something other than a letter or a number.
bool mayNameCue(const QString& text) {
  const casefolding::FoldedText folded(text);
  if (folded.expands()) return true;
  for (const QString& cue : cuePhrases()) {
    if (cue != QLatin1String("no") && folded.mayContainEvery(cue)) return true;
  }
  // Where the text has surrogates its folding may not line up with it unit for unit.
  const bool alignedUnits = folded.folded().size() == text.size() &&
                            std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); });
  for (qsizetype at = folded.folded().indexOf(QLatin1String("no")); at >= 0;
       at = folded.folded().indexOf(QLatin1String("no"), at + 1)) {
    // An offset in the folded text is used on the original only when the two line up. Otherwise
    // the answer is yes, since a wrong yes costs one search while a wrong no would lose a
    // correction.
    if (!alignedUnits || at + 2 >= text.size()) return true;
    const QChar next = text[at + 2];
    if (!next.isLetterOrNumber()) return true;
  }
  return false;
}

// applyOnce() reads the groups by position, counted from 0: first preposition, first time, its
// am/pm, the separator before the cue, second preposition, second time, its am/pm, trailing comma.
// Alternatives inside a time must therefore stay non-capturing, or the numbers shift.
const CompiledRegex& expression() {
  static const CompiledRegex regex = [] {
    const QString hour = "(?:" + hourWords().join('|') + ")";
    const QString minutes = QString::fromUtf8(
        "(?:oh[\\s-](?:one|two|three|four|five|six|seven|eight|nine)|ten|eleven|twelve|thirteen|fourteen|fifteen|"
        "sixteen|seventeen|eighteen|nineteen|(?:twenty|thirty|forty|fifty)(?:[\\s-](?:one|two|three|four|five|six|"
        "seven|eight|nine))?|o['’]clock)");
    const QString time = "(?:\\d{1,2}[:.]\\d{2}|(?:half|quarter)\\s+(?:past|to)\\s+" + hour + "|half\\s+" + hour +
                         "|" + hour + "\\s+" + minutes + ")";
    const QString prep = "(?:(at|by|until|till|from|around|before|after|for)\\s+)?";
    // The group takes in the space before am/pm, so it can be appended to a time as it stands.
    const QString ampm = "(\\s*(?:[ap]\\.m\\.|[ap]m))?(?![\\p{L}\\p{N}])";
    const QString cue = cuePattern();
    // A comma after the second time belongs to the correction and goes with it: "at 5:30, no,
    // 6:30, with Tom" gives "at 6:30 with Tom". Before a clause word such as "and" it stays.
    const QString comma =
        "(,(?!\\s*(?:" + MeantCorrections::clauseWords().join('|') + ")(?![\\p{L}\\p{M}\\p{N}])))?";
    // The lookbehind stops a match from starting inside a longer figure, such as at "0:30" in
    // "10:30", or right after an opening quote.
    return RegexCache::expression(QString::fromUtf8("(?i)(?<![\\p{L}\\p{N}.:'\"“‘])") + prep + "(" + time + ")" +
                                  ampm + QString::fromUtf8("(\\s*[,.;—–-]?\\s*)") + cue +
                                  QString::fromUtf8("(?:[\\s,.;—–-]+") + cue + QString::fromUtf8(")*[\\s,.;:—–-]*") +
                                  prep + "(" + time + ")" + ampm + comma);
  }();
  return regex;
}

using Span = Regex::RegexSpan;

using Match = Regex::RegexMatch;

using Regex::allMatches;

QString slice(const QString& text, const Span& span) {
  return span.present() ? text.mid(span.start, span.end - span.start) : QString();
}

bool closesSentence(const QString& after) {
  qsizetype i = 0;
  while (i < after.size() && after[i] == ' ') ++i;
  if (i == after.size()) return true;
  const QChar c = after[i];
  return c == '.' || c == '!' || c == '?' || c == '\n';
}

}  // namespace

const QSet<QString>& numberWords() {
  static const QSet<QString> words = [] {
    QSet<QString> set(hourWords().begin(), hourWords().end());
    for (const char* word : {"thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen",
                             "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety", "hundred",
                             "thousand", "oh", "half", "quarter"}) {
      set.insert(QString::fromLatin1(word));
    }
    return set;
  }();
  return words;
}

// Punctuation is stripped from the ends only, so "five," is a number, while "5:30" and
// "twenty-five" are not.
bool isNumber(const QString& piece) {
  QString trimmed = piece.toLower();
  while (!trimmed.isEmpty() && trimmed.front().isPunct()) trimmed.remove(0, 1);
  while (!trimmed.isEmpty() && trimmed.back().isPunct()) trimmed.chop(1);
  // Needed because the digit test below is true for an empty string.
  if (trimmed.isEmpty()) return false;
  if (numberWords().contains(trimmed)) return true;
  return std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isNumber(); });
}

// Counts the marks from the start of the text: an odd number of straight quotes, or more opening
// than closing curly ones, means a quotation is still open at the position.
bool isQuoted(qsizetype position, const QString& text) {
  const QString before = text.left(position);
  const qsizetype left = before.count(QChar(0x201C));
  const qsizetype right = before.count(QChar(0x201D));
  return before.count(QLatin1Char('"')) % 2 != 0 || right < left;
}

QString applyOnce(const QString& text) {
  const CompiledRegex& regex = expression();
  if (!regex) return text;
  if (!mayNameCue(text)) return text;
  if (anyCue() && !Regex::containsMatch(anyCue(), text)) return text;
  const QList<Match> matches = allMatches(regex, text);
  QString result = text;
  // Going backwards keeps the spans valid, because an edit moves only the text to its right.
  for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
    const Match& m = *it;
    if (m.groups.size() < 8 || m.whole.end > result.size() || !m.groups[1].present() || !m.groups[5].present()) {
      continue;
    }
    if (isQuoted(m.whole.start, result)) continue;
    const QString firstPrep = slice(result, m.groups[0]);
    const QString firstTime = slice(result, m.groups[1]);
    const QString firstAmPm = slice(result, m.groups[2]);
    const QString secondPrep = slice(result, m.groups[4]);
    const QString secondTime = slice(result, m.groups[5]);
    const QString secondAmPm = slice(result, m.groups[6]);
    // A bare "5.30" or "ten thirty" may be no time at all, so it needs a preposition, a colon or
    // am/pm as evidence.
    if (!m.groups[0].present() && !firstTime.contains(':') && !m.groups[2].present()) continue;
    if ((firstTime + firstAmPm).toLower() == (secondTime + secondAmPm).toLower()) continue;
    // After a full stop the correction must be a whole sentence: "at 5:30. No, 6:30." is
    // rewritten, "at 5:30. No, 6:30 works better" is not.
    if (m.groups[3].present() && slice(result, m.groups[3]).contains('.') && !closesSentence(result.mid(m.whole.end))) {
      continue;
    }
    // Am/pm said only the first time carries over: "at 5:30 pm, no, 6:30" gives "at 6:30 pm".
    QString replacement = secondTime + (m.groups[6].present() ? secondAmPm : firstAmPm);
    if (m.groups[4].present()) {
      replacement = secondPrep + ' ' + replacement;
    } else if (m.groups[0].present()) {
      replacement = firstPrep + ' ' + replacement;
    } else if (!firstTime.isEmpty() && firstTime.front().isUpper()) {
      replacement = PunctuationRules::capitalizingFirstLetter(replacement);
    }
    result.replace(m.whole.start, m.whole.end - m.whole.start, replacement);
  }
  return result;
}

}  // namespace pellumar::EnglishTimeCorrections
