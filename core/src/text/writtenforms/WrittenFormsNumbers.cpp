/*
 * Reads amounts, ordinals, years and codes from number words or digits, and writes amounts back as
 * text. The word tables feed both the regex fragments and the readers, so a new word in a table
 * changes what is matched as well as what is understood. Cardinals go through CardinalWalk one
 * word at a time; decimalOfWords adds the spoken digits after "point" and yields decimal text,
 * which value turns into a double. Foldings and literals are remembered per thread, the folding
 * only while a KeptReadings scope is alive. The readers return no value for words they cannot
 * read.
 */
#include "base/CaseFolding.h"
#include "base/IcuText.h"
#include "text/writtenforms/WrittenFormsTables.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"

#include <unicode/numberformatter.h>
#include <unicode/uchar.h>

#include <QHash>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace pellumar::WrittenForms {

namespace detail {

// The position of a word is its value: digitOf, CardinalWalk and codeDigits use the index as the
// digit, so the order must stay.
const QStringList& unitWords() {
  static const QStringList table{"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
  return table;
}

// The index plus 10 is the value, as in "thirteen" at index 3.
const QStringList& teenWords() {
  static const QStringList table{"ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                 "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
  return table;
}

const WordValues& tensWords() {
  static const WordValues table{{"twenty", 20}, {"thirty", 30}, {"forty", 40},  {"fifty", 50},
                                {"sixty", 60},  {"seventy", 70}, {"eighty", 80}, {"ninety", 90}};
  return table;
}

// "hundred" is listed for the patterns and the word list; CardinalWalk handles it in a branch of
// its own, before it looks up a scale here.
const WordValues& scaleWords() {
  static const WordValues table{
      {"hundred", 100}, {"thousand", 1000}, {"million", 1000000}, {"billion", 1000000000}};
  return table;
}

// Ordinals from 21 to 29 are not listed; ordinalValue puts them together from a tens word and one
// of the first nine entries.
const WordValues& ordinalWords() {
  static const WordValues table{
      {"first", 1},       {"second", 2},      {"third", 3},         {"fourth", 4},       {"fifth", 5},
      {"sixth", 6},       {"seventh", 7},     {"eighth", 8},        {"ninth", 9},        {"tenth", 10},
      {"eleventh", 11},   {"twelfth", 12},    {"thirteenth", 13},   {"fourteenth", 14},  {"fifteenth", 15},
      {"sixteenth", 16},  {"seventeenth", 17}, {"eighteenth", 18},  {"nineteenth", 19},  {"twentieth", 20},
      {"thirtieth", 30}};
  return table;
}

// The comparison is exact and the keys are lower-case, so the readers lower-case their input
// first.
std::optional<long long> lookup(const WordValues& table, const QString& word) {
  for (const auto& [key, number] : table) {
    if (key == word) return number;
  }
  return std::nullopt;
}

std::optional<double> parseDouble(const QString& text) {
  const std::string ascii = text.toStdString();
  if (ascii.empty()) return std::nullopt;
  for (const char c : ascii) {
    // The reader takes plain decimal notation only: no signs, exponents, "inf" or "nan".
    if (!((c >= '0' && c <= '9') || c == '.')) return std::nullopt;
  }
  double parsed = 0;
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), parsed);
  // The whole text must be consumed: "1.2.3" stops at the second point and gives no value, and so
  // does a lone ".".
  if (error != std::errc() || end != ascii.data() + ascii.size()) return std::nullopt;
  return parsed;
}

// from_chars takes no leading plus, so one is skipped here. Trailing characters and numbers beyond
// long long give no value.
std::optional<long long> parseInteger(const QString& text) {
  const std::string ascii = text.toStdString();
  const char* begin = ascii.data();
  const char* stop = ascii.data() + ascii.size();
  if (begin != stop && *begin == '+') ++begin;
  if (begin == stop) return std::nullopt;
  long long parsed = 0;
  const auto [end, error] = std::from_chars(begin, stop, parsed);
  if (error != std::errc() || end != stop) return std::nullopt;
  return parsed;
}

// Wider than a decimal digit: any character with a Unicode numeric type counts, such as "½".
// parseInteger still refuses those outside ASCII.
bool isNumberCharacter(QChar c) {
  return u_getIntPropertyValue(c.unicode(), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

// True for an empty text, which lets formattedAmount keep ".5" with its empty whole part.
bool allNumberCharacters(const QString& text) {
  return std::all_of(text.begin(), text.end(), isNumberCharacter);
}

QStringList splitWords(const QString& text, const QString& separators) {
  QStringList words;
  QString current;
  for (const QChar c : text) {
    // Separators in a row, or at either end, yield no empty words.
    if (separators.contains(c)) {
      if (!current.isEmpty()) words.append(current);
      current.clear();
    } else {
      current.append(c);
    }
  }
  if (!current.isEmpty()) words.append(current);
  return words;
}

// Digits are tried first, with their commas dropped: "1,250" gives 1250. Anything else is read as
// words.
std::optional<double> amountValue(const QString& text) {
  if (const auto number = parseDouble(QString(text).remove(QLatin1Char(',')))) return number;
  return value(text);
}

namespace {

// Set once the thread's remembered text is destroyed; a trivially destructible flag stays
// readable after that, so a step run from a static destructor folds its text anew.
thread_local bool foldedTextGone = false;

struct FoldedText {
  QString text;
  casefolding::FoldedText folding;
  ~FoldedText() { foldedTextGone = true; }
};

thread_local FoldedText lastFolded;

// In an alternative with an optional letter the part before that letter is what every match holds:
// "hours?" has its "?" at 5 and gives the first 4 characters, "hour". Whatever follows the "?" is
// dropped too. An alternative such as "s?" gives an empty literal, for which literalStarts
// declines to list places.
QStringList literalsOf(const QString& alternation) {
  QStringList needed;
  for (const QString& alternative : alternation.split(QLatin1Char('|'))) {
    const qsizetype optional = alternative.indexOf(QLatin1Char('?'));
    needed.append(casefolding::caseFolded(optional > 0 ? alternative.left(optional - 1) : alternative));
  }
  return needed;
}

// Set once the thread's literals are destroyed, as for the folded text above.
thread_local bool neededLiteralsGone = false;

struct NeededLiterals {
  QHash<QString, QStringList> byAlternation;
  ~NeededLiterals() { neededLiteralsGone = true; }
};

thread_local NeededLiterals neededLiterals;

}  // namespace

// The steps ask about the same text many times in a row (a step that changes nothing hands its
// text on as it is), so within a scope the last text folded on this thread is kept with its folding.
casefolding::FoldedText foldedOnce(const QString& text) {
  // Outside a scope nothing is remembered, so no text outlives the work that asked about it.
  if (foldedTextGone || !KeptReadings::keeping()) return casefolding::FoldedText(text);
  // The kept copy holds its characters alive and unchanged, so the same characters at the same
  // place are the same text; a copy made elsewhere is compared in full.
  const bool same = (lastFolded.text.constData() == text.constData() && lastFolded.text.size() == text.size()) ||
                    lastFolded.text == text;
  if (!same) {
    lastFolded.text = text;
    lastFolded.folding = casefolding::FoldedText(text);
  }
  return lastFolded.folding;
}

qsizetype keptFoldedCharacters() { return foldedTextGone ? 0 : lastFolded.text.size(); }

// Run when the last KeptReadings scope of the thread ends. The flag is checked first because
// lastFolded may already be destroyed by then.
void forgetFoldedText() {
  if (foldedTextGone) return;
  lastFolded.text = QString();
  lastFolded.folding = casefolding::FoldedText();
}

// The folded literals an alternation needs, read once per alternation and thread: the steps ask
// about the same few alternations for every sentence.
QStringList literalsNeeded(const QString& alternation) {
  if (neededLiteralsGone) return literalsOf(alternation);
  const auto found = neededLiterals.byAlternation.constFind(alternation);
  if (found != neededLiterals.byAlternation.constEnd()) return *found;
  // The list is returned by value, so a later insert that rehashes the table cannot invalidate
  // what a caller holds.
  return *neededLiterals.byAlternation.insert(alternation, literalsOf(alternation));
}

// The text is only tested for the literals, without word boundaries or the optional letters, so a
// true answer does not mean that the pattern matches.
bool mentionsAny(const QString& text, const QString& alternation) {
  // A caseless search folds every character of the text again for each literal; folded once, the
  // searches are plain.
  const casefolding::FoldedText folding = foldedOnce(text);
  for (const QString& needed : literalsNeeded(alternation)) {
    if (folding.mayContain(needed)) return true;
  }
  return false;
}

bool mentionsNumberWord(const QString& text) { return mentionsAny(text, numberWord()); }

// Pads to at least two places: 7 gives "07", while 123 stays "123".
QString twoDigits(long long number) {
  return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// Builds a pattern that shares common beginnings, so that a failed match does not retry each word
// from its first letter. "six" and "sixty" part after the "x", where one ends and the other has
// "ty" left, which gives "six(?:ty)?". The optional group is greedy, so the longer word is tried
// first whatever the order of the list. Words go in unescaped and must hold no regex characters.
QString prefixTree(const QStringList& words) {
  bool endsHere = false;
  QList<QChar> firsts;
  QHash<QChar, QStringList> rests;
  for (const QString& word : words) {
    if (word.isEmpty()) {
      endsHere = true;
      continue;
    }
    if (!rests.contains(word.front())) firsts.append(word.front());
    rests[word.front()].append(word.mid(1));
  }
  QStringList branches;
  for (const QChar first : firsts) {
    const QStringList& rest = rests[first];
    branches.append(QString(first) + (rest.size() == 1 ? rest.front() : prefixTree(rest)));
  }
  const QString alternation = branches.join(QLatin1Char('|'));
  // A word ends at this point of the tree, so everything further is optional.
  if (endsHere) return QStringLiteral("(?:") + alternation + QStringLiteral(")?");
  if (branches.size() > 1) return QStringLiteral("(?:") + alternation + QLatin1Char(')');
  return alternation;
}

const QString& numberWordPattern() {
  static const QString fragment = QStringLiteral("(?:") + prefixTree(numberWord().split(QLatin1Char('|'))) +
                                  QLatin1Char(')');
  return fragment;
}

// One number word and up to numberRunWords - 1 more, joined by blanks or hyphens with an optional
// "and" between them. The bound keeps the length of a run limited.
const QString& wordRun() {
  static const QString fragment = QStringLiteral("(?:") + numberWordPattern() +
                                  QStringLiteral(")(?:(?:[\\s-]+(?:and[\\s-]+)?)(?:") + numberWordPattern() +
                                  QStringLiteral(")){0,%1}").arg(numberRunWords - 1);
  return fragment;
}

// Matches no characters, just the place where a run begins: in "twenty five" it holds before
// "twenty" but not before "five", and in "hundred and five" not before "five" either.
const QString& runStart() {
  // The look-ahead keeps the look-behind, which tries every length a number word can have, to the
  // few places where a number word begins.
  static const QString fragment = QStringLiteral("(?=") + numberWordPattern() + QStringLiteral(")(?<!\\b") +
                                  numberWordPattern() + QStringLiteral("[\\s-]|\\b") + numberWordPattern() +
                                  QStringLiteral("[\\s-]and[\\s-])");
  return fragment;
}

// A regex alternation takes the first alternative that fits, so "seventeen" has to stand before
// "seven". Words of equal length keep their order.
QString longestFirst(QStringList words) {
  std::stable_sort(words.begin(), words.end(),
                   [](const QString& a, const QString& b) { return a.size() > b.size(); });
  return words.join(QLatin1Char('|'));
}

}  // namespace detail

using namespace detail;

namespace {

QStringList keys(const WordValues& table) {
  QStringList result;
  for (const auto& entry : table) result.append(entry.first);
  return result;
}

// Drops the fraction towards zero. The number must fit a long long, which holds for the amounts
// the callers pass.
long long wholePart(double number) { return static_cast<long long>(std::trunc(number)); }

// "oh" is a zero in spoken digits but is missing from unitWords, so cardinals do not accept it.
std::optional<int> digitOf(const QString& word) {
  if (word == QLatin1String("oh")) return 0;
  const auto index = unitWords().indexOf(word);
  if (index < 0) return std::nullopt;
  return static_cast<int>(index);
}

}  // namespace

// The entries are lower-case and compared exactly, so a word has to be lower-cased before it is
// looked up.
const std::set<QString>& notMailboxes() {
  static const std::set<QString> words{"me",   "us",    "you",  "him",    "her",       "them",  "it",      "is",
                                       "are",  "was",   "be",   "meet",   "here",      "there", "look",    "stay",
                                       "arrive", "available", "work", "working", "live", "based"};
  return words;
}

// A bare alternation without a group around it: prefixTree and mentionsAny split it at "|", so a
// pattern that embeds it must add the group itself.
const QString& numberWord() {
  static const QString fragment = [] {
    QStringList words = unitWords();
    words << teenWords() << keys(tensWords()) << keys(scaleWords());
    return longestFirst(words);
  }();
  return fragment;
}

// digitOf has to know each of these words, as they are what span allows after "point".
const QString& digitWord() {
  static const QString fragment = QStringLiteral("(?:zero|oh|one|two|three|four|five|six|seven|eight|nine)");
  return fragment;
}

// A word run with an optional decimal part, as in "two point five". After "point" come single
// digit words only, up to numberRunWords of them, which is also all that decimalOfWords reads
// there.
const QString& span() {
  static const QString fragment = QStringLiteral("(?:(?:") + numberWordPattern() +
                                  QStringLiteral(")(?:(?:[\\s-]+(?:and[\\s-]+)?)(?:") + numberWordPattern() +
                                  QStringLiteral(")){0,%1}(?:\\s+point(?:\\s+").arg(numberRunWords - 1) + digitWord() +
                                  QStringLiteral("){1,%1})?)").arg(numberRunWords);
  return fragment;
}

// Either a tens word with "first" to "ninth", a listed ordinal, or one or two digits with an
// optional ending. The groups do not capture, so embedding the fragment leaves a pattern's group
// numbers alone.
const QString& ordinal() {
  static const QString fragment =
      QStringLiteral("(?:(?:") + longestFirst(keys(tensWords())) +
      QStringLiteral(")[\\s-]+(?:first|second|third|fourth|fifth|sixth|seventh|eighth|ninth)|") +
      longestFirst(keys(ordinalWords())) + QStringLiteral("|\\d{1,2}(?:st|nd|rd|th)?)");
  return fragment;
}

namespace {

// The cardinal reader's walk, one word at a time, so that a caller can read every prefix of a
// run of words in one pass instead of joining and re-reading each prefix.
class CardinalWalk {
 public:
  // False once the words so far can no longer be one number; every longer run fails as well.
  bool take(const QString& word) {
    if (failed_) return false;
    failed_ = !step(word);
    return !failed_;
  }
  // No value before the first number word, so an empty run or a lone "and" is not read as 0.
  std::optional<long long> current() const {
    if (failed_ || last_ == Kind::none) return std::nullopt;
    return total_ + group_;
  }

 private:
  // The kind of the last number word; "and" leaves it unchanged.
  enum class Kind { none, unit, teen, ten, hundred, scale };

  // group_ collects the part below the next scale word, total_ the parts already scaled. "two
  // million three hundred and five thousand" sets total_ to 2000000, builds 3, 300 and 305 in
  // group_, then adds 305000 for 2305000.
  bool step(const QString& word) {
    if (word == QLatin1String("and")) return true;
    if (const auto unit = unitWords().indexOf(word); unit >= 0) {
      // A unit needs an empty ones place: "twenty five" is 25, but "five six" is refused, which is
      // how a string of single digits is told from a number.
      if (last_ == Kind::unit || last_ == Kind::teen || group_ % 10 != 0) return false;
      group_ += unit;
      last_ = Kind::unit;
    } else if (const auto teen = teenWords().indexOf(word); teen >= 0) {
      if (last_ == Kind::unit || last_ == Kind::teen || last_ == Kind::ten || group_ % 100 != 0) return false;
      group_ += 10 + teen;
      last_ = Kind::teen;
    } else if (const auto ten = lookup(tensWords(), word)) {
      // A tens word after another is refused, so "twenty twenty" is no cardinal and yearValue can
      // split it into 20 and 20.
      if (last_ == Kind::unit || last_ == Kind::teen || last_ == Kind::ten || group_ % 100 != 0) return false;
      group_ += *ten;
      last_ = Kind::ten;
    } else if (word == QLatin1String("hundred")) {
      // Up to 99 may stand before "hundred", so "nineteen hundred" is 1900; "hundred" with nothing
      // before it is refused.
      if (group_ < 1 || group_ > 99 || last_ == Kind::none) return false;
      group_ *= 100;
      last_ = Kind::hundred;
    } else if (const auto scale = lookup(scaleWords(), word)) {
      // Scales must fall from left to right: "two thousand million" is refused, as is a second
      // "thousand". Each needs an amount before it.
      if (group_ < 1 || *scale >= lastScale_) return false;
      total_ += group_ * *scale;
      lastScale_ = *scale;
      group_ = 0;
      last_ = Kind::scale;
    } else {
      return false;
    }
    return true;
  }

  long long total_ = 0;
  long long group_ = 0;
  Kind last_ = Kind::none;
  // Above the largest scale word, so that the first one said is accepted.
  long long lastScale_ = 1000000000000LL;
  bool failed_ = false;
};

std::optional<long long> cardinalOf(const QStringList& words, qsizetype begin, qsizetype end) {
  CardinalWalk walk;
  // The end is cut to the word count, so a caller may pass the largest qsizetype to mean all
  // words.
  for (qsizetype i = begin; i < std::min(end, words.size()); ++i) {
    if (!walk.take(words[i])) return std::nullopt;
  }
  return walk.current();
}

// The decimal text of spoken words: the whole part, then "." and the spoken digits after "point".
std::optional<QString> decimalOfWords(const QString& words) {
  const QString text = words.toLower();
  const qsizetype point = text.indexOf(QLatin1String(" point "));
  const QString wholeWords = point >= 0 ? text.left(point) : text;
  const std::optional<long long> whole =
      cardinalOf(splitWords(QString(wholeWords).replace(QLatin1Char('-'), QLatin1Char(' '))), 0,
                 std::numeric_limits<qsizetype>::max());
  if (!whole) return std::nullopt;
  QString decimal = QString::number(*whole);
  if (point < 0) return decimal;
  decimal += QLatin1Char('.');
  // The 7 skips " point " with both blanks. Digits are appended as text, so zeros keep their
  // place: "twenty-five point oh five" gives "25.05".
  for (const QString& piece : splitWords(text.mid(point + 7))) {
    const std::optional<int> digit = digitOf(piece);
    if (!digit) return std::nullopt;
    decimal += QString::number(*digit);
  }
  return decimal;
}

}  // namespace

std::optional<double> value(const QString& words) {
  const std::optional<QString> decimal = decimalOfWords(words);
  if (!decimal) return std::nullopt;
  // Converting the finished decimal text rounds once, where adding up tenths and hundredths as
  // doubles would gather errors.
  return parseDouble(*decimal);
}

std::optional<int> ordinalValue(const QString& input) {
  const QString text = input.toLower().replace(QLatin1Char('-'), QLatin1Char(' '));
  QString numerals;
  for (const QChar c : text) {
    if (isNumberCharacter(c)) numerals.append(c);
  }
  // The numerals count only when the text begins with one, as in "21st". A non-empty numerals also
  // ensures that front() has a character to read.
  if (!numerals.isEmpty() && isNumberCharacter(text.front())) {
    if (const auto number = parseInteger(numerals); number && *number <= INT32_MAX && *number >= INT32_MIN) {
      return static_cast<int>(*number);
    }
  }
  if (const auto word = lookup(ordinalWords(), text)) return static_cast<int>(*word);
  const QStringList words = splitWords(text);
  if (words.size() == 2) {
    const auto ten = lookup(tensWords(), words[0]);
    const auto unit = lookup(ordinalWords(), words[1]);
    // The unit must be at most 9, so "twenty first" is 21 and "twenty tenth" gives nothing.
    if (ten && unit && *unit <= 9) return static_cast<int>(*ten + *unit);
  }
  return std::nullopt;
}

// Tries written digits from 1000 to 2999, then "two thousand" with a remainder up to 99, then a
// century followed by the rest of the year.
std::optional<int> yearValue(const QString& input) {
  const QString text = input.toLower().replace(QLatin1Char('-'), QLatin1Char(' '));
  if (const auto number = parseInteger(text)) {
    if (*number >= 1000 && *number <= 2999) return static_cast<int>(*number);
  }
  const QStringList words = splitWords(text);
  if (words.size() >= 2 && words[0] == QLatin1String("two") && words[1] == QLatin1String("thousand")) {
    if (const auto whole = value(text)) {
      const long long year = wholePart(*whole);
      if (year >= 2000 && year <= 2099) return static_cast<int>(year);
    }
  }
  // The century is read as a growing prefix; once the prefix is no number, no longer one is.
  CardinalWalk century;
  for (qsizetype split = 1; split < words.size() && century.take(words[split - 1]); ++split) {
    const std::optional<long long> first = century.current();
    // A prefix outside 11 to 29 is no century, though a longer one may be. "twenty one twenty"
    // fails after 20, because "one twenty" is no number, and succeeds after 21 as 2120.
    if (!first || *first < 11 || *first > 29) continue;
    const qsizetype rest = words.size() - split;
    if (rest == 2 && words[split] == QLatin1String("oh") && unitWords().contains(words[split + 1])) {
      return static_cast<int>(*first * 100 + unitWords().indexOf(words[split + 1]));
    }
    if (rest == 1 && words[split] == QLatin1String("hundred")) return static_cast<int>(*first * 100);
    // "nineteen eighty four" splits into 19 and 84 and gives 1984. The tail needs two digits, so
    // "nineteen five" is no year, while "nineteen oh five" was read above as 1905.
    if (const auto tail = cardinalOf(words, split, words.size()); tail && *tail >= 10 && *tail < 100) {
      return static_cast<int>(*first * 100 + *tail);
    }
  }
  return std::nullopt;
}

std::optional<QString> codeDigits(const QString& input) {
  const QString text = input.toLower().replace(QLatin1Char('-'), QLatin1Char(' '));
  const QStringList words = splitWords(text);
  // A spoken zero after another number word is a digit of the code («twenty zero» is "200"),
  // which the cardinal reader would swallow (it reads «twenty zero» as 20).
  const bool spokenZero = words.size() > 1 && words.contains(QLatin1String("zero"));
  if (!words.contains(QLatin1String("oh")) && !spokenZero) {
    // One whole number is written out: "one hundred five" is "105". A run the cardinal reader
    // refuses, such as "five five five", goes on to the word by word reading below and gives
    // "555".
    if (const auto number = value(text); number && *number < 1000000) return QString::number(wholePart(*number));
  }
  QString digits;
  for (qsizetype i = 0; i < words.size(); ++i) {
    const QString& word = words[i];
    if (word == QLatin1String("oh")) {
      digits += QLatin1Char('0');
    } else if (const auto unit = unitWords().indexOf(word); unit >= 0) {
      digits += QString::number(unit);
    } else if (const auto teen = teenWords().indexOf(word); teen >= 0) {
      digits += QString::number(10 + teen);
    } else if (const auto ten = lookup(tensWords(), word)) {
      const qsizetype next = i + 1 < words.size() ? unitWords().indexOf(words[i + 1]) : -1;
      // A tens word takes the unit after it, so "twenty five oh six" gives "2506". Zero is left
      // out, which makes it a digit of its own, and -1 stands for no unit.
      if (next >= 1) {
        digits += QString::number(*ten + next);
        ++i;
      } else {
        digits += QString::number(*ten);
      }
    } else {
      // "hundred", "and" and the larger scales have no digits of their own here, so the whole code
      // is refused.
      return std::nullopt;
    }
  }
  if (digits.isEmpty()) return std::nullopt;
  return digits;
}

QString formatted(double number, bool grouping) {
  using icu::number::NumberFormatter;
  using icu::number::Precision;
  // Both formatters are built once and kept. The fixed locale gives "," and "." whatever the
  // system's locale is.
  static const auto grouped = NumberFormatter::withLocale(icu::Locale("en_US"))
                                  .grouping(UNUM_GROUPING_AUTO)
                                  .precision(Precision::maxFraction(16));
  static const auto plain = NumberFormatter::withLocale(icu::Locale("en_US"))
                                .grouping(UNUM_GROUPING_OFF)
                                .precision(Precision::maxFraction(16));
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString written = (grouping ? grouped : plain).formatDouble(number, status).toString(status);
  // The fallback ignores grouping; 17 significant digits are enough to tell any two doubles apart.
  if (U_FAILURE(status) || written.isEmpty()) return QString::number(number, 'g', 17);
  return icutext::fromIcu(written);
}

// Takes bare digits without sign or point. "1234567" has a head of 1, so commas go before indexes
// 1 and 4: "1,234,567". With a head of 0 the test i > 0 prevents a leading comma.
QString groupedInteger(const QString& digits) {
  if (digits.size() <= 3) return digits;
  QString result;
  const qsizetype head = digits.size() % 3;
  for (qsizetype i = 0; i < digits.size(); ++i) {
    if (i > 0 && (i - head) % 3 == 0) result += QLatin1Char(',');
    result += digits[i];
  }
  return result;
}

QString formattedAmount(const QString& amount, double number, bool grouping) {
  const QString digits = QString(amount).remove(QLatin1Char(','));
  const QStringList pieces = digits.split(QLatin1Char('.'));
  if (pieces.size() == 2 && !pieces[1].isEmpty() && allNumberCharacters(pieces[0]) &&
      allNumberCharacters(pieces[1])) {
    // A written fraction is copied with its trailing zeros: "1,250.50" stays so when grouped,
    // where the double would give "1,250.5".
    return (grouping ? groupedInteger(pieces[0]) : pieces[0]) + QLatin1Char('.') + pieces[1];
  }
  // Written whole numbers are copied digit for digit: a double would round those past 2^53.
  if (const std::optional<QString> decimal = amountDecimal(digits); decimal && pieces.size() == 1) {
    // Shifting by 0 places only tidies the zeros, so "007" becomes "7". Amounts in words come this
    // way too, as they hold no "." to split at.
    return writtenDecimal(shiftedDecimal(*decimal, 0), grouping);
  }
  return formatted(number, grouping);
}

namespace detail {

namespace {

bool isAsciiDecimal(const QString& text) {
  const qsizetype point = text.indexOf(QLatin1Char('.'));
  // Digits are needed on both sides of a point, so ".5" and "5." are refused and shiftedDecimal
  // gets a whole part to work with.
  if (text.isEmpty() || point == 0 || point == text.size() - 1 || text.count(QLatin1Char('.')) > 1) return false;
  return std::all_of(text.begin(), text.end(), [](QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
  });
}

}  // namespace

std::optional<QString> amountDecimal(const QString& text) {
  const QString written = QString(text).remove(QLatin1Char(','));
  if (isAsciiDecimal(written)) return written;
  // Only a text that begins with a letter is tried as words.
  if (written.isEmpty() || !written.front().isLetter()) return std::nullopt;
  return decimalOfWords(text);
}

// Multiplies by a power of ten by moving the point in the text, which stays exact at any length.
// "1.5" by 6 has the digits "15" and a whole length of 7, so five zeros are added: "1500000". "5"
// by -2 has a whole length of -1, so one zero goes in front and the result is "0.05".
QString shiftedDecimal(const QString& decimal, int places) {
  const qsizetype point = decimal.indexOf(QLatin1Char('.'));
  QString digits = QString(decimal).remove(QLatin1Char('.'));
  qsizetype wholeLength = (point < 0 ? decimal.size() : point) + places;
  if (wholeLength > digits.size()) digits += QString(wholeLength - digits.size(), QLatin1Char('0'));
  if (wholeLength < 0) {
    digits.prepend(QString(-wholeLength, QLatin1Char('0')));
    wholeLength = 0;
  }
  QString whole = digits.left(wholeLength);
  QString fraction = digits.mid(wholeLength);
  while (whole.size() > 1 && whole.front() == QLatin1Char('0')) whole.remove(0, 1);
  if (whole.isEmpty()) whole = QStringLiteral("0");
  while (!fraction.isEmpty() && fraction.back() == QLatin1Char('0')) fraction.chop(1);
  // With the trailing zeros gone an empty fraction drops its point as well: "2.50" by 1 is "25".
  return fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
}

QString writtenDecimal(const QString& decimal, bool grouping) {
  if (!grouping) return decimal;
  const qsizetype point = decimal.indexOf(QLatin1Char('.'));
  if (point < 0) return groupedInteger(decimal);
  // The fraction is cut off together with its point and is never grouped: "1234.5678" gives
  // "1,234.5678".
  return groupedInteger(decimal.left(point)) + decimal.mid(point);
}

}  // namespace detail

}  // namespace pellumar::WrittenForms
