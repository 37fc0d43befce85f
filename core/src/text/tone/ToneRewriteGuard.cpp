/*
 * Decides whether a model's rewrite may replace the original text. The checks compare what a
 * change of tone must preserve: numbers, negations, questions and names, along with a plausible
 * length and no refusal or preamble at the start. The first failed check rejects the candidate,
 * and ToneEngine then falls back to its rules.
 */
#include "pellumar/core/text/tone/ToneRewriteGuard.h"

#include <QHash>
#include <algorithm>

#include "pellumar/core/base/RegexCache.h"
#include "text/formatting/SpacingText.h"

namespace pellumar::ToneRewriteGuard {

namespace {

const QHash<QString, int>& numberWords() {
  static const QHash<QString, int> words{
      {"zero", 0},      {"one", 1},        {"two", 2},        {"three", 3},     {"four", 4},       {"five", 5},
      {"six", 6},       {"seven", 7},      {"eight", 8},      {"nine", 9},      {"ten", 10},       {"eleven", 11},
      {"twelve", 12},   {"thirteen", 13},  {"fourteen", 14},  {"fifteen", 15},  {"sixteen", 16},   {"seventeen", 17},
      {"eighteen", 18}, {"nineteen", 19},  {"twenty", 20},    {"thirty", 30},   {"forty", 40},     {"fifty", 50},
      {"sixty", 60},    {"seventy", 70},   {"eighty", 80},    {"ninety", 90},   {"hundred", 100}};
  return words;
}

int matchCount(const QString& pattern, const QString& text) {
  return static_cast<int>(Regex::allMatches(RegexCache::expression(pattern), text).size());
}

// Lower-cases and turns the curly apostrophe into the straight one, because the negation pattern
// spells "n't" with a straight one.
QString apostrophesStraightened(const QString& text) {
  QString result = text.toLower();
  result.replace(QChar(0x2019), QLatin1Char('\''));
  return result;
}

}  // namespace

// Splits the text at everything that is not a letter or number and reads each token alone. «5pm»
// gives 5 and «five» gives 5, so those two agree, but «twenty-five» gives 20 and 5, which does not
// match «25».
QStringList numbers(const QString& text) {
  QStringList found;
  QString token;
  const auto flush = [&] {
    if (token.isEmpty()) return;
    if (const auto word = numberWords().constFind(token); word != numberWords().constEnd()) {
      found.append(QString::number(*word));
    } else if (token.front().isNumber()) {
      QString digits;
      for (QChar c : token) {
        if (c.isNumber()) digits.append(c);
      }
      // Digits outside 0 to 9 are not converted, and a value too large for 64 bits fails the
      // conversion; both leave the token out of the list.
      bool ascii = true;
      for (QChar c : digits) ascii = ascii && c >= QLatin1Char('0') && c <= QLatin1Char('9');
      bool ok = false;
      const qulonglong value = ascii ? digits.toULongLong(&ok) : 0;
      if (ok) found.append(QString::number(value));
    }
    token.clear();
  };
  for (QChar c : text.toLower()) {
    if (c.isLetterOrNumber()) {
      token.append(c);
    } else {
      flush();
    }
  }
  flush();
  // Sorted as strings, so a rewrite may move its numbers around but not add, drop or change one.
  std::sort(found.begin(), found.end());
  return found;
}

QStringList capitalisedNames(const QString& text) {
  QStringList names;
  // Skips a capitalised word at the start of the text or right after a sentence mark and one
  // blank, where the capital says nothing about a name. At least one small letter must follow the
  // capital, so «I» and «NASA» are not taken.
  const CompiledRegex pattern = RegexCache::expression(QStringLiteral("(?<![.!?]\\s)(?<!^)\\b\\p{Lu}[\\p{Ll}]+\\b"));
  for (const Regex::RegexMatch& match : Regex::allMatches(pattern, text)) {
    names.append(text.mid(match.whole.start, match.whole.end - match.whole.start));
  }
  return names;
}

bool accepts(const QString& original, const QString& candidate) {
  const QString trimmed = candidate.trimmed();
  if (trimmed.isEmpty()) return false;
  if (numbers(original) != numbers(trimmed)) return false;

  // Counts negations instead of comparing words, so «don't» and «do not» both count one and may
  // replace each other.
  const QString negation = QStringLiteral("\\b(not|cannot|never|no|nobody|nothing|neither|nor)\\b|n't\\b");
  if (matchCount(negation, apostrophesStraightened(original)) != matchCount(negation, apostrophesStraightened(trimmed))) return false;

  const CompiledRegex refusal = RegexCache::expression(QStringLiteral(
      "^(i (cannot|can't|am unable to|'m unable to) (help|assist|provide|answer|determine|comply|fulfill|do that|rewrite)|i'm sorry|"
      "i am sorry|sorry, but|as an ai|here is|here's)"));
  if (Regex::containsMatch(refusal, trimmed.toLower()) && !Regex::containsMatch(refusal, original.toLower())) return false;

  const double words = static_cast<double>(spacing::wordCount(original));
  const double rewritten = static_cast<double>(spacing::wordCount(trimmed));
  // Ten words may become 5 to 24. The added 4 gives short texts room: one word may become up to
  // six.
  if (rewritten < words * 0.5 || rewritten > words * 2 + 4) return false;

  if (trimmed.count(QLatin1Char('?')) < original.count(QLatin1Char('?'))) return false;

  const QString lowered = trimmed.toLower();
  // Names are looked for without regard to case and as part of a longer word, so «Anna's» still
  // keeps «Anna».
  for (const QString& name : capitalisedNames(original)) {
    if (!lowered.contains(name.toLower())) return false;
  }
  return true;
}

}  // namespace pellumar::ToneRewriteGuard
