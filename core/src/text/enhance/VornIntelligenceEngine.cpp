/*
 * Tidies dictated text in small steps and then checks that the meaning survived. enhance runs the
 * steps in a fixed order on one string: joining with the context, sentence capitals, digits for
 * small number words, and whitespace. Each step edits the text in place and returns a count, from
 * which enhance builds its report. meaningGuard then compares the result with the text from before
 * these steps, and if it fails that earlier text is returned whole. The number tables are shared
 * by the rewriting step and the guard, so that "three" and "3" count as the same value.
 */
#include "pellumar/core/text/enhance/VornIntelligenceEngine.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/dictation/NextDictationContext.h"
#include "pellumar/core/text/cleanup/CleanupWords.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"
#include "text/TextTrimming.h"

namespace pellumar::VornIntelligenceEngine {

namespace {

// The position in the list is the value, so the order must stay: spokenDigitsByValue numbers the
// words by their index.
const QStringList& numberWords() {
  static const QStringList words{"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};
  return words;
}

// Keyed by the word, with the value as the result: "seven" gives 7. Words above "ten" are not in
// it and so stay as they were dictated.
const QHash<QString, std::int64_t>& spokenDigitsByValue() {
  static const QHash<QString, std::int64_t> values = [] {
    QHash<QString, std::int64_t> table;
    for (qsizetype i = 0; i < numberWords().size(); ++i) table.insert(numberWords().at(i), i);
    return table;
  }();
  return values;
}

bool isTerminal(QChar c, const QString& languageCode) {
  static const QString terminals = QStringLiteral(".!?");
  static const QString chineseTerminals = QStringLiteral(".\u3002!?\uff01\uff1f");
  return (languageCode == QLatin1String("zh") ? chineseTerminals : terminals).contains(c);
}

QString numberKey(const QString& word) { return text::trimPunctuationAndSymbols(word, text::TrimWhitespace::no).toLower(); }

bool endsWithAbbreviation(const QString& output) {
  static const QStringList abbreviations{"e.g", "i.e", "etc", "a.m", "p.m"};
  // Only the end is read: the output so far can be the whole dictation, and this is asked at
  // every sentence start. Each character lowers to one or more, so the last three lowered ones
  // come from the last three characters.
  qsizetype end = output.size();
  while (end > 0 && text::isPlainSpaceOrTab(output.at(end - 1))) --end;
  if (end == 0 || output.at(end - 1) != QLatin1Char('.')) return false;
  // The dot itself is left out, and up to four characters before it are enough for the longest
  // entry, which has three. For "see e.g. " this reads " e.g" and finds "e.g". Only spaces and
  // tabs are skipped at the end, so after "etc." and a line break the next line still counts as a
  // new sentence.
  const qsizetype tail = std::min<qsizetype>(end - 1, 4);
  const QString before = output.mid(end - 1 - tail, tail).toLower();
  for (const QString& abbreviation : abbreviations) {
    if (before.endsWith(abbreviation)) return true;
  }
  return false;
}

// Allows one leading sign followed by ASCII digits: "+12" passes, while "+", "3.5" and an empty
// token do not.
bool isWholeInteger(const QString& token) {
  QString digits = token;
  if (digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-'))) digits.remove(0, 1);
  if (digits.isEmpty()) return false;
  for (QChar c : digits) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  }
  return true;
}

}  // namespace

VornIntelligenceResult enhance(const QString& input, VornIntelligenceMode mode, const QString& languageCode,
                               const std::optional<QString>& context) {
  if (mode == VornIntelligenceMode::off || input.isEmpty()) return {input, false, {}};
  const bool english = languageCode.startsWith(QLatin1String("en"));
  // This is the baseline for the guard and the text returned on rejection, so the English written
  // forms stay even when the later steps are thrown out.
  const QString original = english ? WrittenForms::apply(input) : input;
  QString text = original;
  QStringList reports;
  std::optional<QString> usedContext;

  if (mode == VornIntelligenceMode::contextAware) {
    const QString sanitized = NextDictationContext::sanitized(context.value_or(QString()));
    if (!sanitized.isEmpty()) {
      if (const std::int64_t joined = joinBrokenSentences(text, sanitized, languageCode); joined == 1) {
        reports.append(QStringLiteral("joined %1 sentence fragment(s) with context").arg(joined));
        // Set only when the context really led to a change. Otherwise the guard would accept words
        // from a context that had no part in the result.
        usedContext = sanitized;
      }
    }
  }
  if (const std::int64_t capitals = formatSentences(text, languageCode); capitals > 0) {
    reports.append(QStringLiteral("capitalized %1 sentence start(s)").arg(capitals));
  }
  // English had its written forms applied at the top, so this step is for other languages. The
  // word table is still the English one.
  if (!english) {
    if (const std::int64_t written = formatNumbers(text); written > 0) {
      reports.append(QStringLiteral("formatted %1 number(s)").arg(written));
    }
  }
  if (const std::int64_t collapsed = collapseWhitespace(text); collapsed == 1) {
    reports.append(QStringLiteral("collapsed %1 whitespace run(s)").arg(collapsed));
  }
  // A rejection drops all the steps together, along with their reports.
  if (!meaningGuard(original, text, usedContext, languageCode)) return {original, true, rejectionDescription};
  return {text, false, reports.join(QStringLiteral(", "))};
}

std::int64_t joinBrokenSentences(QString& text, const QString& context, const QString& languageCode) {
  const QString trimmed = text::trimmedOfPlainSpacesAndTabs(context);
  if (trimmed.isEmpty() || text.isEmpty()) return 0;
  const QChar last = trimmed.back();
  if (isTerminal(last, languageCode)) return 0;
  if (last != QLatin1Char(',')) {
    static const QStringList continuations{"and", "but", "so", "then", "or"};
    qsizetype end = 0;
    while (end < text.size() && !text.at(end).isSpace()) ++end;
    if (!continuations.contains(text::trimmedOfPunctuation(text.left(end)).toLower())) return 0;
  }
  if (!text.at(0).isUpper()) return 0;
  text[0] = text.at(0).toLower();
  return 1;
}

// Copies the text character by character while two flags hold the state: sentenceEnded waits for
// the next start, and glued says that no space has come since the last visible character. "hello.
// see example.com now" becomes "Hello. See example.com now" with a count of 2; the "c" of "com" is
// glued to its dot and stays small.
std::int64_t formatSentences(QString& text, const QString& languageCode) {
  bool sentenceEnded = false;
  // The first letter of the text counts as a sentence start only if there is a terminal somewhere.
  // A fragment such as "hello there" is left alone.
  for (QChar c : text) {
    if (isTerminal(c, languageCode)) {
      sentenceEnded = true;
      break;
    }
  }
  bool glued = false;
  std::int64_t count = 0;
  QString output;
  output.reserve(text.size());
  for (QChar c : text) {
    if (isTerminal(c, languageCode)) {
      output.append(c);
      sentenceEnded = true;
      glued = true;
    } else if (!sentenceEnded) {
      output.append(c);
      if (!c.isSpace()) glued = true;
    } else if (c.isSpace()) {
      output.append(c);
      // A digit or an opening quote also uses up the sentence start, so in "ok. 3 cats" the word
      // "cats" stays small.
      glued = false;
    } else if (!c.isLetter() || glued) {
      output.append(c);
      sentenceEnded = false;
      glued = true;
    } else if (endsWithAbbreviation(output)) {
      output.append(c);
      sentenceEnded = false;
      glued = true;
    } else {
      output.append(c.toUpper());
      // Counts the sentence starts reached, including letters that were capitals already.
      ++count;
      sentenceEnded = false;
    }
  }
  if (output != text) text = output;
  return count;
}

// Writes the number words from zero to ten as digits and returns how many it replaced. The text
// can change even at a count of 0, because the words of each line are joined again with single
// spaces.
std::int64_t formatNumbers(QString& text) {
  static const QStringList scales{"hundred", "thousand", "million", "billion", "trillion"};
  static const QStringList keepsOne{"reason", "time", "moment", "of", "more", "this", "that",
                                    "next", "last", "no", "another", "every", "each"};
  // The words of every line, with the lines kept apart so that their breaks survive the rewrite.
  QList<QStringList> lines;
  // One flat list over all lines, so a neighbour may stand on the next line. index must move on
  // for every word, even a skipped one, or words and keys would no longer match.
  QStringList keys;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    lines.append(EnglishCleanupRules::splitWords(line));
    for (const QString& word : lines.back()) keys.append(numberKey(word));
  }
  std::int64_t count = 0;
  qsizetype index = 0;
  QStringList rebuilt;
  for (QStringList& words : lines) {
    for (QString& word : words) {
      const QString& key = keys.at(index);
      const QString previous = index > 0 ? keys.at(index - 1) : QString();
      const QString next = index + 1 < keys.size() ? keys.at(index + 1) : QString();
      ++index;
      const auto value = spokenDigitsByValue().constFind(key);
      if (value == spokenDigitsByValue().constEnd()) continue;
      // "two hundred" stays in words, since "2 hundred" would mix both forms. "one" has more
      // exceptions, as in "one of" or "no one", where it is not a quantity.
      if (scales.contains(previous) || scales.contains(next)) continue;
      if (key == QLatin1String("one") && (keepsOne.contains(previous) || keepsOne.contains(next))) continue;
      const QString core = text::trimPunctuationAndSymbols(word, text::TrimWhitespace::no);
      const qsizetype start = word.indexOf(core);
      // Only the core is replaced, so "(three)," becomes "(3),". The core cannot be empty here,
      // because its key was found in the table.
      word.replace(start, core.size(), QString::number(*value));
      ++count;
    }
    rebuilt.append(text::trimmedOfPlainSpacesAndTabs(words.join(QLatin1Char(' '))));
  }
  const QString result = rebuilt.join(QLatin1Char('\n'));
  if (result != text) text = result;
  return count;
}

// Whether a space or a tab stands right before one of `marks`.
bool blankBeforeAny(const QString& text, QStringView marks) {
  for (qsizetype i = 1; i < text.size(); ++i) {
    if (marks.contains(text[i]) && (text[i - 1] == QLatin1Char(' ') || text[i - 1] == QLatin1Char('\t'))) return true;
  }
  return false;
}

// Returns 1 if anything changed and 0 if not, however many runs were collapsed.
std::int64_t collapseWhitespace(QString& text) {
  // Each step runs only where it can change something: with single spaces alone the runs stay as
  // they are, and a mark with no blank before it keeps its one space after.
  static constexpr QStringView marksAndComma = u",.!?\u3002\uff0c\uff1f\uff01\u060c\u061f";
  static constexpr QStringView marks = u".!?\u3002\uff0c\uff1f\uff01\u060c\u061f";
  QString result = text;
  if (result.contains(QLatin1Char('\t')) || result.contains(QLatin1String("  "))) {
    result = Regex::replacingMatches(RegexCache::expression(QStringLiteral("[ \\t]+")), result, QStringLiteral(" "));
  }
  if (blankBeforeAny(result, marksAndComma)) {
    // Needs a blank after the mark too: "wait , what" becomes "wait, what", while " .5" is not
    // matched here.
    result = Regex::replacingMatches(RegexCache::expression(QStringLiteral("[ \\t]*([,.!?\u3002\uff0c\uff1f\uff01\u060c\u061f])[ \\t]+")),
                                     result, QStringLiteral("$1 "));
  }
  if (result.contains(QLatin1String("\n\n\n"))) {
    result = Regex::replacingMatches(RegexCache::expression(QStringLiteral("\\n{3,}")), result, QStringLiteral("\n\n"));
  }
  result = result.trimmed();
  if (blankBeforeAny(result, marks)) {
    // Handles marks with no blank after them, such as "done ." at the end. The ASCII comma is left
    // out, so "a ,b" stays as it is.
    result = Regex::replacingMatches(RegexCache::expression(QStringLiteral("[ \\t]+([.!?\u3002\uff0c\uff1f\uff01\u060c\u061f])")),
                                     result, QStringLiteral("$1"));
  }
  if (result == text) return 0;
  text = result;
  return 1;
}

// Lowers the text and splits it at spaces and punctuation, so "don't" gives "don" and "t". Symbols
// such as "$" are not punctuation and stay in the token. The language parameter has no effect.
QSet<QString> tokenSet(const QString& text, const QString&) {
  QSet<QString> tokens;
  QString current;
  for (QChar c : text.toLower()) {
    if (c.isSpace() || c.isPunct()) {
      if (!current.isEmpty()) tokens.insert(current);
      current.clear();
    } else {
      current.append(c);
    }
  }
  if (!current.isEmpty()) tokens.insert(current);
  return tokens;
}

// Collects digits and number words as values, so "three cats" and "3 cats" both give {3}. Repeats
// count once, and signs are not seen.
QSet<std::int64_t> numbers(const QString& text) {
  QSet<std::int64_t> values;
  for (const Regex::RegexMatch& match : Regex::allMatches(RegexCache::expression(QStringLiteral("\\b\\d+\\b")), text)) {
    bool ok = false;
    const qint64 value = text.mid(match.whole.start, match.whole.end - match.whole.start).toLongLong(&ok);
    // A run of digits too large for 64 bits is left out.
    if (ok) values.insert(value);
  }
  for (const QString& word : EnglishCleanupRules::splitWords(text)) {
    if (const auto value = spokenDigitsByValue().constFind(numberKey(word)); value != spokenDigitsByValue().constEnd()) {
      values.insert(*value);
    }
  }
  return values;
}

bool isNumberOrPunctuation(const QString& token) {
  for (QChar c : token) {
    if (!c.isNumber() && !c.isPunct()) return false;
  }
  return true;
}

// Two tests must pass: at most two words that are new to the original and the context, and the
// same set of number values. For "two cats" and "2 cats" the token "2" is not counted as new, and
// both sides give {2}. The token test looks only at what was added, not at words that went
// missing.
bool meaningGuard(const QString& original, const QString& candidate, const std::optional<QString>& context,
                  const QString& languageCode) {
  static const QSet<QString> ignored{".", ",", "!", "?", ":", ";", "\n", "\n\n"};
  const bool hasContext = context && !context->isEmpty();
  // A candidate that is the original brings no token and no number of its own.
  if (!hasContext && candidate == original) return true;
  QSet<QString> allowed = tokenSet(original, languageCode);
  if (hasContext) allowed.unite(tokenSet(*context, languageCode));
  bool allowsSpokenDigits = false;
  for (const QString& word : numberWords()) allowsSpokenDigits = allowsSpokenDigits || allowed.contains(word);

  qsizetype newTokens = 0;
  for (const QString& token : tokenSet(candidate, languageCode)) {
    if (allowed.contains(token) || ignored.contains(token) || isNumberOrPunctuation(token)) continue;
    if (allowsSpokenDigits && isWholeInteger(token)) continue;
    ++newTokens;
  }
  // The small allowance leaves room for tokens that a step may split or join differently.
  if (newTokens > 2) return false;
  QSet<std::int64_t> had = numbers(original);
  if (hasContext) had.unite(numbers(*context));
  return had == numbers(candidate);
}

}  // namespace pellumar::VornIntelligenceEngine
