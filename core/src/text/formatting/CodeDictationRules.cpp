/*
 * Turns spoken dashes into command-line flags. apply writes long flags for every destination, and
 * only for the terminal does terminalShape go on to short flags, the final full stop and the first
 * capital. Long flags must come first: in "dash dash v", shortFlags would otherwise take the
 * second "dash" and leave "dash -v".
 */
#include "pellumar/core/text/formatting/CodeDictationRules.h"

#include "pellumar/core/base/RegexCache.h"

namespace pellumar::CodeDictationRules {

namespace {

QString shortFlags(const QString& text) {
  // Takes one to four single letters: "dash l a file" becomes "-la file", because the lookahead
  // refuses the "f" of a longer word.
  const CompiledRegex flag = RegexCache::expression(QStringLiteral("(?i)\\bdash\\s+([a-z](?:\\s+[a-z]){0,3})(?![\\w])"));
  if (!flag) return text;
  QString result = text;
  const QList<Regex::RegexMatch> matches = Regex::allMatches(flag, text);
  // From the last match back, so that the ranges still to come stay where they were found.
  for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
    const Regex::RegexSpan letters = it->groups.value(0);
    QString written;
    for (QChar c : text.mid(letters.start, letters.end - letters.start)) {
      if (!c.isSpace()) written.append(c);
    }
    result.replace(it->whole.start, it->whole.end - it->whole.start, QLatin1Char('-') + written);
  }
  return result;
}

bool isAsciiLetter(QChar c) { return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')); }

// «Git» or «Ls», but not «I», «NPM» or a word with a letter outside ASCII.
bool isCapitalisedAsciiWord(const QString& word) {
  if (word.size() < 2) return false;
  for (qsizetype i = 0; i < word.size(); ++i) {
    const QChar c = word.at(i);
    if (!isAsciiLetter(c)) return false;
    if (i == 0 ? !c.isUpper() : !c.isLower()) return false;
  }
  return true;
}

QString terminalShape(const QString& text) {
  QString result = shortFlags(text).trimmed();
  // A final full stop comes from dictation and is dropped, but the dots of "cd .." are part of the
  // command.
  if (result.endsWith(QLatin1Char('.')) && !result.endsWith(QLatin1String(".."))) result.chop(1);
  const qsizetype space = result.indexOf(QLatin1Char(' '));
  // An empty result fails the test for two letters, so its first character is not touched.
  if (isCapitalisedAsciiWord(space < 0 ? result : result.left(space))) result[0] = result.at(0).toLower();
  return result;
}

}  // namespace

QString apply(const QString& text, DictationDestination destination) {
  QString result = Regex::replacingMatches(
      RegexCache::expression(QStringLiteral("(?i)\\b(?:dash\\s+dash|double\\s+dash)\\s+([A-Za-z0-9][\\w-]*)")), text,
      QStringLiteral("--$1"));
  // Covers a dash already written as a character: "git —help" becomes "git --help", with $1
  // putting back the space.
  result = Regex::replacingMatches(RegexCache::expression(QStringLiteral("(^|\\s)[\u2014\u2013]\\s?([A-Za-z][\\w-]*)")),
                                   result, QStringLiteral("$1--$2"));
  if (destination == DictationDestination::terminal) return terminalShape(result);
  return result;
}

}  // namespace pellumar::CodeDictationRules
