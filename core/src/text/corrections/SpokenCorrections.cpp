/*
 * Carries out spoken editing cues such as "scratch that" or "make that" in dictated text. apply()
 * first lets MeantCorrections settle corrected values for any language it knows, then, for English
 * codes, calls resolveFirstCue() up to four times. That search offers each cue it finds to
 * resolved(), which either drops the sentence before the cue, replaces words at the end of it, or
 * refuses because the words were meant literally. A refusal moves the search on to the next cue.
 */
#include "pellumar/core/text/corrections/SpokenCorrections.h"

#include "base/CaseFolding.h"
#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/text/PunctuationRules.h"
#include "pellumar/core/text/corrections/MeantCorrections.h"

#include "base/IcuText.h"

#include <algorithm>
#include <memory>

namespace pellumar::SpokenCorrections {

namespace {

// A value is replaced only by one of its own kind. Clock times are apart from numbers, so "6" does
// not replace "5:30".
enum class WordKind { none, weekday, month, number, relativeDay, clockTime };

// Goes with the character class in cuePattern(): resolved() uses it to strip the separators that
// the pattern took in. One missing here would stay attached to the cue words and spoil their
// comparison.
const QString& separators() {
  static const QString chars = QString::fromUtf8(" \t\n\r,.;:!?—-");
  return chars;
}

bool isSeparator(QChar c) { return c.isSpace() || separators().contains(c); }

// The match includes the separators on both sides, since resolved() judges from them whether the
// cue is set apart. The lookahead and the leading alternative make the cue stand as whole words.
const CompiledRegex& cuePattern() {
  static const CompiledRegex regex = [] {
    QStringList sorted = cues();
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (QString& cue : sorted) cue.replace(' ', "[\\s,]+");
    const QString cls = QString::fromUtf8("[\\s,.;:!?—-]");
    return RegexCache::expression("(?i)(^|" + cls + "+)(?:" + sorted.join('|') + ")(?=$|" + cls + ")" + cls + "*");
  }();
  return regex;
}

// Strips marks at the ends only: "Monday," becomes "monday" and "(5:30)" becomes "5:30".
QString normalised(const QString& word) {
  static const QString trimmed = QStringLiteral(",.;:!?\"'()");
  QString result = word.toLower();
  while (!result.isEmpty() && trimmed.contains(result.front())) result.remove(0, 1);
  while (!result.isEmpty() && trimmed.contains(result.back())) result.chop(1);
  return result;
}

// Expects a word from normalised(), as the lists are in lower case. Forms such as "5pm" or
// "twenty-five" have no kind.
WordKind kindOf(const QString& word) {
  static const QStringList weekdays{"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
  static const QStringList months{"january", "february", "march",     "april",   "may",      "june",
                                  "july",    "august",   "september", "october", "november", "december"};
  static const QStringList relativeDays{"today", "tomorrow", "tonight", "yesterday"};
  static const QStringList numbers{"one",    "two",    "three",  "four",   "five",  "six",
                                   "seven",  "eight",  "nine",   "ten",    "eleven", "twelve",
                                   "twenty", "thirty", "forty",  "fifty",  "hundred"};
  static const CompiledRegex clock = RegexCache::expression(QStringLiteral("^\\d{1,2}:\\d{2}$"));
  if (weekdays.contains(word)) return WordKind::weekday;
  if (months.contains(word)) return WordKind::month;
  if (relativeDays.contains(word)) return WordKind::relativeDay;
  if (Regex::matchesWhole(clock, word)) return WordKind::clockTime;
  if (numbers.contains(word)) return WordKind::number;
  if (!word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); })) {
    return WordKind::number;
  }
  return WordKind::none;
}

QStringList wordsOf(const QString& sentence) { return sentence.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

QString trimmedOf(const QString& text, const QString& chars) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && chars.contains(text[begin])) ++begin;
  while (end > begin && chars.contains(text[end - 1])) --end;
  return text.mid(begin, end - begin);
}

// With fewer than two sentences the first part is empty and the text comes back whole as the
// second.
std::pair<QString, QString> splitLastSentence(const QString& text) {
  QStringList sentences = PunctuationRules::splitSentences(text);
  if (sentences.size() < 2) return {QString(), text};
  const QString last = sentences.takeLast();
  return {sentences.join(' '), last};
}

// The second part begins with the closing mark itself: "tuesday. Then call" gives "tuesday" and ".
// Then call", so the caller can append it without a space.
std::pair<QString, QString> splitFirstSentence(const QString& text) {
  const QString trimmed = text.trimmed();
  for (qsizetype i = 0; i < trimmed.size(); ++i) {
    const QChar c = trimmed[i];
    if (c == '.' || c == '!' || c == '?' || c == '\n') {
      return {trimmedOf(trimmed.left(i), QStringLiteral(", ")), trimmed.mid(i)};
    }
  }
  return {trimmed, QString()};
}

bool endsSentence(const QString& text) {
  return !text.isEmpty() && (text.back() == '.' || text.back() == '!' || text.back() == '?');
}

// A capital is the whole test, after marks at the ends are removed, so "Anna," counts as a name.
bool isName(const QString& word) {
  const QString bare = trimmedOf(word, QStringLiteral(",.;:!?\"'()"));
  return bare.size() > 1 && bare.front().isUpper() && bare != QLatin1String("I");
}

// The words that replace the end of `earlier`, or nothing when `replacement` neither restates a
// word said just before nor replaces a value or name of its own kind: then the cue words were
// ordinary words («we need to cancel that meeting»).
std::optional<QStringList> replacedWords(const QStringList& earlier, const QStringList& replacement) {
  // Both lists must hold at least one word; resolved() checks that before the call.
  const QString anchor = normalised(replacement.first());
  const qsizetype window = std::min<qsizetype>(8, earlier.size());
  for (qsizetype i = earlier.size() - 1; i >= earlier.size() - window; --i) {
    if (normalised(earlier[i]) != anchor) continue;
    // A match on the very first word would replace the whole sentence, so it does not count as a
    // restatement and the tests below decide.
    if (i == 0) break;
    // "send it to Anna make that to Maria" finds "to" again and gives "send it to Maria".
    return earlier.mid(0, i) + replacement;
  }
  const WordKind kind = kindOf(anchor);
  if (kind != WordKind::none) {
    for (qsizetype i = earlier.size() - 1; i >= 0; --i) {
      if (kindOf(normalised(earlier[i])) != kind) continue;
      // Several words of the kind may replace one value: "Order ten boxes make that twenty five"
      // becomes "Order twenty five boxes".
      qsizetype run = 1;
      while (run < replacement.size() && kindOf(normalised(replacement[run])) == kind) ++run;
      QStringList runWords = replacement.mid(0, run);
      // The value moves into the middle of the sentence, where its comma would be out of place. In
      // "Meet Monday at noon make that Tuesday, please" the result is "Meet Tuesday at noon
      // please".
      if (runWords.last().endsWith(',')) runWords.last().chop(1);
      QStringList words = earlier.mid(0, i) + runWords + earlier.mid(i + 1) + replacement.mid(run);
      return words;
    }
    // Stops before the name test, where a capitalised "Monday" would pass for a name and replace
    // "Anna" in "Call Anna make that Monday".
    return std::nullopt;
  }
  // A name for a name («Call Anna make that Maria»).
  if (isName(earlier.last()) && isName(replacement.first())) return earlier.mid(0, earlier.size() - 1) + replacement;
  return std::nullopt;
}

// Cues that are only ever spoken as retractions; the others retract a sentence only when set
// off from it by punctuation («…, delete that.» but not «Please delete that.»).
bool isRetractionCue(const QString& cueWords) {
  const QString bare = cueWords.toLower().simplified().remove(',');
  return bare.contains(QLatin1String("scratch that")) || bare == QLatin1String("strike that");
}

// Returns nothing when the cue is to be left as ordinary words. An empty string is a real result:
// "hello scratch that" leaves no text.
std::optional<QString> resolved(const QString& text, qsizetype start, qsizetype end) {
  const QString before = text.left(start);
  const QString after = text.mid(end);
  const QString matched = text.mid(start, end - start);
  const QString cue = matched.trimmed();
  const QString b = before.trimmed();
  qsizetype lead = 0;
  while (lead < matched.size() && isSeparator(matched[lead])) ++lead;
  qsizetype trail = matched.size();
  while (trail > lead && isSeparator(matched[trail - 1])) --trail;
  const QString cueWords = matched.mid(lead, trail - lead);
  // Punctuation in front of the cue, or behind it with more words to follow, sets the cue apart.
  const bool setOff = !matched.left(lead).trimmed().isEmpty() ||
                      (!matched.mid(trail).trimmed().isEmpty() && !after.trimmed().isEmpty());

  // With nothing to put in place of the old words, or a sentence mark around the cue, the cue
  // takes back the whole sentence before it.
  if (b.isEmpty() || endsSentence(b) || after.trimmed().isEmpty() || endsSentence(cue)) {
    if (!isRetractionCue(cueWords) && !setOff) return std::nullopt;
    QStringList sentences = PunctuationRules::splitSentences(b);
    if (!sentences.isEmpty()) sentences.removeLast();
    QStringList parts;
    if (!sentences.isEmpty()) parts.append(sentences.join(' '));
    const QString tail = after.trimmed();
    if (!tail.isEmpty()) parts.append(tail);
    return parts.join(' ');
  }

  // Only the last sentence before the cue and the first one after it take part; `head` and `rest`
  // are put back around the result.
  const auto [head, last] = splitLastSentence(b);
  const QStringList earlier = wordsOf(last);
  const auto [first, rest] = splitFirstSentence(after);
  const QStringList replacement = wordsOf(first);
  if (earlier.isEmpty() || replacement.isEmpty()) return std::nullopt;
  const std::optional<QStringList> words = replacedWords(earlier, replacement);
  if (!words) return std::nullopt;
  // Commas and spaces are trimmed at the ends so that the mark at the front of `rest` joins the
  // last word.
  QString result = trimmedOf(words->join(' '), QStringLiteral(", "));
  if (!head.isEmpty()) result = head + ' ' + result;
  return result + rest;
}

}  // namespace

// Feeds both the pattern and the quick test in resolveFirstCue(). Entries enter the pattern
// unescaped, so they must be plain words.
const QStringList& cues() {
  static const QStringList list{"scratch that", "strike that", "delete that", "cancel that", "no scratch that",
                                "actually no",  "no actually", "make that",   "correction"};
  return list;
}

std::optional<QString> resolveFirstCue(const QString& text) {
  const CompiledRegex& regex = cuePattern();
  if (!regex) return std::nullopt;
  // Most dictations name no cue: a text that lacks a word of every cue is spared the search.
  const casefolding::FoldedText folded(text);
  const bool mayNameCue = std::any_of(cues().cbegin(), cues().cend(),
                                      [&folded](const QString& cue) { return folded.mayContainEvery(cue); });
  if (!mayNameCue) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  // The matcher refers to this string while it searches, so it is declared first and outlives it.
  // ICU and QString both count UTF-16 units, which lets the offsets be used on `text` directly.
  const icu::UnicodeString view = icutext::view(text);
  const Regex::ScopedMatcher matcher(regex, view);
  if (!matcher) return std::nullopt;
  while (matcher->find(status) && U_SUCCESS(status)) {
    const qsizetype start = matcher->start(status);
    const qsizetype end = matcher->end(status);
    if (U_FAILURE(status)) break;
    // Tests the optional, not the string, so that an empty result still counts as a resolved cue.
    if (std::optional<QString> result = resolved(text, start, end)) return result;
  }
  return std::nullopt;
}

QString apply(const QString& text, const QString& languageCode, const LanguageRecognizer* recognizer) {
  QString result = MeantCorrections::apply(text, languageCode, recognizer);
  // Looks at the code as given, so "en-US" passes, while a language found only by the recognizer
  // does not bring in this second step.
  if (!languageCode.toLower().startsWith(QLatin1String("en"))) return result;
  // Each pass resolves one cue and the next searches the new text from its start; four is the
  // limit.
  for (int pass = 0; pass < 4; ++pass) {
    const std::optional<QString> next = resolveFirstCue(result);
    if (!next) break;
    result = *next;
  }
  return result;
}

}  // namespace pellumar::SpokenCorrections
