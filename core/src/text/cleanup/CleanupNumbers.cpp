/*
 * Rewrites spoken years and clock times in digits and punctuates sentences, working on lists of
 * words. numbers walks the list, and the word written just before decides whether year or
 * clockTime is tried on the next few words; both read their last two digits through twoDigit.
 * Matching uses the bare core of a word, and the marks trailing the last word consumed are carried
 * over to the digits. punctuate is separate: it takes one sentence and sets a mark after an
 * opening interjection and at the end.
 */
#include "pellumar/core/text/cleanup/CleanupNumbers.h"

#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/text/PunctuationRules.h"
#include "pellumar/core/text/cleanup/CleanupWords.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"

#include <QHash>

namespace pellumar::EnglishCleanupRules {

namespace {

using Values = QHash<QString, int>;

const Values& units() {
  static const Values table{{"one", 1}, {"two", 2},   {"three", 3}, {"four", 4}, {"five", 5},
                            {"six", 6}, {"seven", 7}, {"eight", 8}, {"nine", 9}};
  return table;
}

const Values& teens() {
  static const Values table{{"ten", 10},      {"eleven", 11},  {"twelve", 12},   {"thirteen", 13},  {"fourteen", 14},
                            {"fifteen", 15},  {"sixteen", 16}, {"seventeen", 17}, {"eighteen", 18}, {"nineteen", 19}};
  return table;
}

const Values& tens() {
  static const Values table{{"twenty", 20}, {"thirty", 30},  {"forty", 40},  {"fifty", 50},
                            {"sixty", 60},  {"seventy", 70}, {"eighty", 80}, {"ninety", 90}};
  return table;
}

// A year is tried only after one of these words. Until, from and around are in timeLeads as well,
// and numbers settles those by the order of its attempts.
const WordSet& yearLeads() {
  static const WordSet words{"in", "since", "to", "from", "of", "until", "circa", "around"};
  return words;
}

const WordSet& timeLeads() {
  static const WordSet words{"at", "for", "by", "until", "till", "around", "from", "before", "after"};
  return words;
}

bool isZeroWord(const QString& core) {
  return core == QLatin1String("oh") || core == QLatin1String("o");
}

// Hours run from one to twelve, so "thirteen thirty" is not read as a time.
std::optional<int> hourOf(const QString& core) {
  if (units().contains(core)) return units().value(core);
  if (core == QLatin1String("ten") || core == QLatin1String("eleven") || core == QLatin1String("twelve")) {
    return teens().value(core);
  }
  return std::nullopt;
}

// A replacement and the number of input words it stands for, the leading number included.
struct Written {
  QString word;
  qsizetype consumed = 0;
};

// The window holds the cores of the words from index i on, so window[0] belongs to words[i]. After
// a year lead, "nineteen eighty four" gives century 19 and the value 84 from two words, hence
// "1984" with three words consumed.
std::optional<Written> year(const QStringList& words, const QStringList& window, qsizetype i) {
  if (window.size() < 2) return std::nullopt;
  int century = 0;
  // A missing key gives 0, so this test rejects unknown words along with "ten".
  if (teens().value(window[0]) >= 11) {
    century = teens().value(window[0]);
  } else if (window[0] == QLatin1String("twenty")) {
    century = 20;
  } else {
    return std::nullopt;
  }
  const std::optional<TwoDigit> value = twoDigit(window.mid(1));
  if (!value) return std::nullopt;
  // A mark after any word but the last means separate items, as in "nineteen, ninety", so no year
  // is formed.
  for (qsizetype k = i; k < i + value->used; ++k) {
    if (!trailing(words[k]).isEmpty()) return std::nullopt;
  }
  return Written{QString::asprintf("%d%02d", century, value->value) + trailing(words[i + value->used]), value->used + 1};
}

// "at five thirty," becomes "5:30," with two words consumed, and "seven oh five" becomes "7:05"
// with three.
std::optional<Written> clockTime(const QStringList& words, const QStringList& window, qsizetype i) {
  if (window.size() < 2) return std::nullopt;
  const std::optional<int> hour = hourOf(window[0]);
  if (!hour) return std::nullopt;
  const std::optional<TwoDigit> minutes = twoDigit(window.mid(1));
  if (!minutes || !trailing(words[i]).isEmpty()) return std::nullopt;
  if (minutes->value < 10 && !isZeroWord(window[1])) return std::nullopt;
  // This keeps "five eighty" in words.
  if (minutes->value >= 60) return std::nullopt;
  // A counted noun after the number means a quantity, so "for five thirty dollars" does not turn
  // into a time.
  if (isCountContinuation(words, i + minutes->used + 1)) return std::nullopt;
  return Written{QString::asprintf("%d:%02d", *hour, minutes->value) + trailing(words[i + minutes->used]),
                 minutes->used + 1};
}

const QList<QStringList>& interjections() {
  static const QList<QStringList> list{{"holy", "cow"}, {"wow"},     {"wait"},          {"unreal"},
                                       {"finally"},     {"oh", "wow"}, {"oh", "no"},    {"honestly"},
                                       {"heads", "up"}, {"quick", "update"}};
  return list;
}

// Compares whole words from the start; an entry longer than the sentence never matches.
bool beginsWith(const QStringList& cores, const QStringList& entry) {
  if (cores.size() < entry.size()) return false;
  for (qsizetype k = 0; k < entry.size(); ++k) {
    if (cores[k] != entry[k]) return false;
  }
  return true;
}

}  // namespace

// Reads a value below 100 and reports how many words it took: "forty two" gives 42 from two,
// "forty" before another word gives 40 from one, and "oh five" gives 5 from two. A lone unit gives
// nothing, so "nineteen five" does not become a year.
std::optional<TwoDigit> twoDigit(const QStringList& cores) {
  if (cores.isEmpty()) return std::nullopt;
  const QString& w = cores[0];
  const QString x = cores.size() > 1 ? cores[1] : QString();
  if (teens().contains(w)) return TwoDigit{teens().value(w), 1};
  if (tens().contains(w)) {
    if (units().contains(x)) return TwoDigit{tens().value(w) + units().value(x), 2};
    return TwoDigit{tens().value(w), 1};
  }
  if (isZeroWord(w) && units().contains(x)) return TwoDigit{units().value(x), 2};
  return std::nullopt;
}

// A position past the end is allowed and means no. Only the part before a hyphen is tested, so
// "minute-long" counts as "minute".
bool isCountContinuation(const QStringList& words, qsizetype position) {
  if (position < 0 || position >= words.size()) return false;
  const QString word = core(words[position]).section(QLatin1Char('-'), 0, 0);
  static const CompiledRegex counted = RegexCache::expression(QStringLiteral(
      "^(?:dollars?|euros?|rupees?|percent|people|minutes?|hours?|days?|years?|months?|weeks?|seconds?|feet|inches?|"
      "meters?|metres?|kilograms?|grams?|miles?|sessions?|items?|chairs?|laptops?)$"));
  if (Regex::containsMatch(counted, word)) return true;
  return WrittenForms::isCountWord(word);
}

QStringList numbers(const QStringList& words) {
  QStringList output;
  const qsizetype n = words.size();
  qsizetype i = 0;
  while (i < n) {
    QStringList window;
    // Three words are the most that a year or a time takes up; near the end of the list the window
    // is shorter.
    for (qsizetype k = i; k < std::min(n, i + 4); ++k) window.append(core(words[k]));
    // Taken from the output, so after a replacement the previous word is the digits and not the
    // spoken word.
    const QString prev = output.isEmpty() ? QString() : core(output.last());
    std::optional<Written> written;
    // A spoken hour with minutes after a word that leads both is a clock time, as the written
    // forms have it; «from twenty twenty» has no hour and stays a year.
    const bool timeFirst = timeLeads().contains(prev) && yearLeads().contains(prev);
    if (timeFirst) written = clockTime(words, window, i);
    // "from eleven thirty" would also pass as the year 1130, but the clock attempt has already
    // made it 11:30 by now. For "from twenty twenty" that attempt found no hour, and this one
    // gives 2020.
    if (!written && yearLeads().contains(prev)) written = year(words, window, i);
    if (!written && !timeFirst && timeLeads().contains(prev)) written = clockTime(words, window, i);
    if (written) {
      output.append(written->word);
      i += written->consumed;
    } else {
      output.append(words[i]);
      ++i;
    }
  }
  return output;
}

QStringList punctuate(const QStringList& sentence) {
  if (sentence.isEmpty()) return sentence;
  QStringList result = sentence;
  QStringList cores;
  for (const QString& word : sentence) cores.append(core(word));
  for (const QStringList& entry : interjections()) {
    if (!beginsWith(cores, entry)) continue;
    const qsizetype k = entry.size();
    // At least two words must follow the interjection, so "wow nice" gets no comma, and a mark
    // already there is kept.
    if (result.size() >= k + 2 && trailing(result[k - 1]).isEmpty()) {
      const bool announces = entry == QStringList{"heads", "up"} || entry == QStringList{"quick", "update"};
      result[k - 1] += announces ? QStringLiteral(":") : QStringLiteral(",");
    }
    break;
  }
  QString& last = result.last();
  qsizetype markLength = 0;
  while (markLength < last.size() && QStringLiteral(".!?").contains(last[last.size() - 1 - markLength])) ++markLength;
  const QString found = last.right(markLength);
  // A single full stop is open to change below, while a question mark, an exclamation mark or a
  // run such as "..." is left as it stands.
  if (markLength > 0 && found != QLatin1String(".")) return result;
  const QString stem = last.left(last.size() - markLength);
  QString mark = QStringLiteral(".");
  // The question test comes first, so a question that opens with "wow" ends in a question mark and
  // not an exclamation mark.
  if (PunctuationRules::looksLikeQuestion(sentence.join(QLatin1Char(' ')))) {
    mark = QStringLiteral("?");
  } else {
    static const QList<QStringList> exclaimStarts{{"holy", "cow"}, {"wow"}, {"oh", "wow"}};
    for (const QStringList& entry : exclaimStarts) {
      if (beginsWith(cores, entry)) mark = QStringLiteral("!");
    }
  }
  last = stem + mark;
  return result;
}

}  // namespace pellumar::EnglishCleanupRules
