/*
 * Holds the word lists and text tests used to judge vocabulary. words() finds where words stand
 * and which open a sentence, while wordKey() and stems() turn a word into forms that can be
 * compared or looked up. isCommon() looks the stems up in a list, and resembles() compares two
 * words by spelling first and then by the sound keys of DictionaryRepair. The lists and stems are
 * in lower case and nothing here but wordKey() lowers its input, so callers must do that before a
 * lookup.
 */
#include "learning/VocabularyText.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/Graphemes.h"
#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/learning/DictionaryRepair.h"

namespace pellumar::vocabularytext {

namespace {

// The line feed and the opening quote count because a capital after them is expected. A comma does
// not.
bool isSentenceMark(QChar character) {
  switch (character.unicode()) {
    case '.': case '!': case '?': case ':': case ';': case '\n': case '"': case 0x201C:
      return true;
    default:
      return false;
  }
}

bool startsWithSameCharacter(const QString& a, const QString& b) {
  return !a.isEmpty() && !b.isEmpty() && a.at(0) == b.at(0);
}

}  // namespace

const QSet<QString>& fillers() {
  static const QSet<QString> words{"um",    "umm",       "uh",       "uhh",       "erm",   "ah",    "hm",    "hmm",
                                   "mhm",   "yeah",      "yep",      "nope",      "okay",  "ok",    "like",  "basically",
                                   "actually", "literally", "gonna", "wanna",     "gotta", "kinda", "sorta", "lemme"};
  return words;
}

const QSet<QString>& calendarWords() {
  static const QSet<QString> words{"monday",  "tuesday", "wednesday", "thursday", "friday",   "saturday",
                                   "sunday",  "january", "february",  "march",    "april",    "may",
                                   "june",    "july",    "august",    "september", "october", "november",
                                   "december", "today",  "tomorrow",  "yesterday"};
  return words;
}

const QSet<QString>& abbreviations() {
  static const QSet<QString> words{"am",  "pm",  "ok",  "tv",  "us",  "uk",  "id",  "faq", "asap", "fyi", "btw", "etc",
                                   "vs",  "eta", "diy", "lol", "omg", "ai",  "ui",  "ux",  "gpt",  "pdf", "url", "usb",
                                   "pc",  "cd",  "dvd", "ceo", "cto", "hr",  "qa",  "pr",  "os",   "gb",  "mb",  "kb"};
  return words;
}

const QSet<QString>& protectedWords() {
  static const QSet<QString> words{"and",  "the",    "for",  "with", "without", "not",
                                   "never", "nor",   "please", "only", "too",   "instead"};
  return words;
}

// Each address shrinks to one space, which keeps its neighbours apart but means that offsets in
// the result do not fit the input.
QString withoutAddresses(const QString& text) {
  static const QString patterns[] = {
      QStringLiteral("(?i)[\\p{L}\\p{N}._%+\\-]+@[\\p{L}\\p{N}\\-]+(?:\\.[\\p{L}\\p{N}\\-]+)+"),
      QStringLiteral("(?i)https?://\\S+"),
      QStringLiteral("(?i)\\b(?:[\\p{L}\\p{N}\\-]+\\.)+(?:com|org|net|io|ai|app|dev|in|co|me|edu|gov|uk|us|ly|so|xyz)\\b\\S*"),
  };
  QString cleaned = text;
  // The order matters: run before the mail pattern, the domain pattern would take the part after
  // the @ and leave the name in front of it behind as a word.
  for (const QString& pattern : patterns) {
    cleaned = Regex::replacingMatches(RegexCache::expression(pattern), cleaned, QStringLiteral(" "));
  }
  return cleaned;
}

std::vector<Word> words(const QString& text) {
  std::vector<Word> found;
  // Apostrophes and hyphens continue a word but cannot start one, so "don't" and "twenty-one" are
  // single words and a leading dash is left out.
  const CompiledRegex pattern = RegexCache::expression(QStringLiteral("[\\p{L}\\p{N}][\\p{L}\\p{N}'\\x{2019}\\-]*"));
  if (!pattern) return found;
  qsizetype previousEnd = -1;
  for (const Regex::RegexMatch& match : Regex::allMatches(pattern, text)) {
    bool atStart = previousEnd < 0;
    // Looks for a sentence mark anywhere between two words, so closing brackets or spaces after it
    // do no harm. In "Done. Next, go" the first two words are at a start and "go" is not.
    for (qsizetype at = std::max<qsizetype>(previousEnd, 0); !atStart && at < match.whole.start; ++at) {
      atStart = isSentenceMark(text.at(at));
    }
    found.push_back(Word{match.whole.start, match.whole.end, atStart});
    previousEnd = match.whole.end;
  }
  return found;
}

// Unlike foldedLetters() this keeps digits and composed accented letters: "Wi-Fi 6" becomes
// "wifi6". An empty key means that the text has no letter or digit.
QString wordKey(const QString& text) {
  QString key;
  key.reserve(text.size());
  const QString lowered = text.toLower();
  for (qsizetype at = 0; at < lowered.size(); ++at) {
    const QChar character = lowered.at(at);
    if (character.isHighSurrogate() && at + 1 < lowered.size() && lowered.at(at + 1).isLowSurrogate()) {
      if (QChar::isLetterOrNumber(QChar::surrogateToUcs4(character, lowered.at(at + 1)))) key += lowered.mid(at, 2);
      // Steps over the low surrogate even when the pair is dropped, as an emoji is.
      ++at;
    } else if (character.isLetterOrNumber()) {
      key += character;
    }
  }
  return key;
}

// Returns the word itself and then each form it might derive from. Many are no words at all, such
// as "mak" beside "make" for "making", so the result is good for lookups and not for display.
QStringList stems(const QString& word) {
  static const std::array<std::pair<QString, QString>, 20> endings{{
      {QStringLiteral("'s"), QString()},    {QStringLiteral("\u2019s"), QString()}, {QStringLiteral("s"), QString()},
      {QStringLiteral("es"), QString()},    {QStringLiteral("ies"), QStringLiteral("y")},
      {QStringLiteral("ed"), QString()},    {QStringLiteral("d"), QString()},
      {QStringLiteral("ied"), QStringLiteral("y")}, {QStringLiteral("ing"), QString()},
      {QStringLiteral("ing"), QStringLiteral("e")}, {QStringLiteral("ly"), QString()},
      {QStringLiteral("er"), QString()},    {QStringLiteral("est"), QString()},   {QStringLiteral("ers"), QString()},
      {QStringLiteral("ment"), QString()},  {QStringLiteral("ments"), QString()}, {QStringLiteral("ness"), QString()},
      {QStringLiteral("able"), QString()},  {QStringLiteral("ation"), QStringLiteral("e")},
      {QStringLiteral("ations"), QStringLiteral("e")},
  }};
  QStringList result{word};
  const qsizetype length = characterCount(word);
  for (const auto& [suffix, ending] : endings) {
    // At least two characters must remain: "bed" keeps its "ed", since 3 is less than 2 + 2.
    if (word.endsWith(suffix) && length >= suffix.size() + 2) result.append(word.chopped(suffix.size()) + ending);
  }
  // running → run, stopped → stop, bigger → big.
  for (const char* suffixText : {"ed", "ing", "er"}) {
    const QString suffix = QLatin1String(suffixText);
    if (!word.endsWith(suffix)) continue;
    const QString base = word.chopped(suffix.size());
    // The minimum of three also keeps base.at() within the word. "running" leaves "runn", four
    // characters with a double end, and adds "run".
    if (characterCount(base) >= 3 && base.at(base.size() - 1) == base.at(base.size() - 2)) result.append(base.chopped(1));
  }
  return result;
}

// One listed stem is enough, so "running" is common when the list has "run".
bool isCommon(const QString& word, const QSet<QString>& commonWords) {
  const QStringList candidates = stems(word);
  return std::any_of(candidates.begin(), candidates.end(),
                     [&](const QString& stem) { return commonWords.contains(stem); });
}

bool resembles(const QString& a, const QString& b) {
  if (a == b) return true;
  // The shorter word sets how much may differ. Below four characters only equal words pass, from
  // four on one edit is accepted, and from six on a wider difference is accepted if the sounds
  // agree.
  const qsizetype shorter = std::min(characterCount(a), characterCount(b));
  if (shorter < 4) return false;
  if (DictionaryRepair::distance(a, b, 1) <= 1) return true;
  if (shorter < 6) return false;
  // "cubernetis" and "kubernetes" have ten letters, so up to 4 edits are allowed and they differ
  // by 2. Both have the key KBRNTS, so they resemble each other.
  const int limit = shorter < 8 ? 3 : 4;
  if (DictionaryRepair::distance(a, b, limit) > limit) return false;
  const auto soundA = DictionaryRepair::soundKey(a);
  const auto soundB = DictionaryRepair::soundKey(b);
  // Words with capitals or letters outside a to z have no sound key, so for them the one-edit test
  // above is the last chance.
  if (!soundA || !soundB || soundA->size() <= 3 || !startsWithSameCharacter(*soundA, *soundB)) return false;
  const int soundLimit = shorter < 8 ? 1 : 2;
  return DictionaryRepair::distance(*soundA, *soundB, soundLimit) <= soundLimit;
}

qsizetype characterCount(const QString& text) {
  // Below the combining marks every code unit is a character of its own, which spares the
  // break iterator for nearly every word.
  const bool plain = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x0300 && c != u'\r'; });
  // A carriage return and the line feed after it form one character, which is why text with a
  // carriage return takes the slower count.
  return plain ? text.size() : graphemes::count(text);
}

// Empty text is refused, and so is a letter followed by a separate combining mark, since the mark
// is no letter. Surrogate pairs are tested as one scalar.
bool isAllLetters(const QString& text) {
  const QList<uint> scalars = text.toUcs4();
  return !scalars.isEmpty() && std::all_of(scalars.begin(), scalars.end(), [](uint s) { return QChar::isLetter(s); });
}

}  // namespace pellumar::vocabularytext
