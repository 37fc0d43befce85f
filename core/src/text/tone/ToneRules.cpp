/*
 * Changes the tone of a text by fixed English rules, without a model. The casual tones take away
 * final full stops, and the more casual one also lowers sentence starts and drops the comma after
 * a greeting or filler word. The professional tone expands slang and contractions from a table,
 * then tidies punctuation, blanks and the first capital. Edits within a text run from its last
 * match to its first, so that the positions of matches still to come stay valid.
 */
#include "pellumar/core/text/tone/ToneRules.h"

#include <QSet>
#include <QStringList>

#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/text/cleanup/CleanupWords.h"
#include "text/formatting/SpacingText.h"

namespace pellumar::ToneRules {

namespace {

// One professional replacement. A match is left as it is when the word before it is one of
// `notAfter` or the word after it one of `notBefore`: there the spoken form means something the
// replacement would not («many thanks», «it's been»).
struct Replacement {
  const char* pattern;
  const char* replacement;
  QSet<QString> notAfter;
  QSet<QString> notBefore;
};

// "thanks" as a noun: after these words "thank you" does not read.
const QSet<QString> thanksAsNoun{"many", "with", "special", "big", "huge", "warm", "warmest", "sincere", "heartfelt",
                                 "my", "our", "his", "her", "their", "your"};
// "'s" and "'d" before a participle are "has" and "had", not "is" and "would".
const QSet<QString> participle{"been"};

// The rows run in order, each on the result of the one before. Patterns are compiled caseless, and
// the rows for «u» and «ur» switch that off so that a capital «U» stays. The look-ahead after «u»
// also leaves «u.s.» alone.
const QList<Replacement>& replacements() {
  static const QList<Replacement> rows{
      {"^(hey|hi there|yo|hiya)\\b", "Hello", {}, {}},
      {"\\bgonna\\b", "going to", {}, {}},
      {"\\bwanna\\b", "want to", {}, {}},
      {"\\bgotta\\b", "have to", {}, {}},
      {"\\bkinda\\b", "somewhat", {}, {}},
      {"\\bsorta\\b", "somewhat", {}, {}},
      {"\\b(yeah|yep|yup)\\b", "yes", {}, {}},
      {"\\bnope\\b", "no", {}, {}},
      {"\\b(thx|thanks)\\b", "thank you", thanksAsNoun, {}},
      {"\\btmrw\\b", "tomorrow", {}, {}},
      {"\\bcuz\\b", "because", {}, {}},
      {"(?-i)\\bu\\b(?!\\.\\p{L})", "you", {}, {}},
      {"(?-i)\\bur\\b", "your", {}, {}},
      {"\\bcan't\\b", "cannot", {}, {}},
      {"\\bwon't\\b", "will not", {}, {}},
      {"\\bdon't\\b", "do not", {}, {}},
      {"\\bdoesn't\\b", "does not", {}, {}},
      {"\\bdidn't\\b", "did not", {}, {}},
      {"\\bisn't\\b", "is not", {}, {}},
      {"\\baren't\\b", "are not", {}, {}},
      {"\\bwasn't\\b", "was not", {}, {}},
      {"\\bweren't\\b", "were not", {}, {}},
      {"\\bhaven't\\b", "have not", {}, {}},
      {"\\bhasn't\\b", "has not", {}, {}},
      {"\\bshouldn't\\b", "should not", {}, {}},
      {"\\bwouldn't\\b", "would not", {}, {}},
      {"\\bcouldn't\\b", "could not", {}, {}},
      {"\\bI'm\\b", "I am", {}, {}},
      {"\\bI've\\b", "I have", {}, {}},
      {"\\bI'll\\b", "I will", {}, {}},
      {"\\bI'd\\b", "I would", {}, participle},
      {"\\byou're\\b", "you are", {}, {}},
      {"\\bwe're\\b", "we are", {}, {}},
      {"\\bthey're\\b", "they are", {}, {}},
      {"\\bit's\\b", "it is", {}, participle},
      {"\\bthat's\\b", "that is", {}, participle},
      {"\\bthere's\\b", "there is", {}, participle},
      {"\\bwhat's\\b", "what is", {}, participle},
      {"\\bwho's\\b", "who is", {}, participle},
      {"\\bwhere's\\b", "where is", {}, participle},
      {"\\bhow's\\b", "how is", {}, participle},
  };
  return rows;
}

// Both apostrophes belong to a word, so a neighbour such as «it's» is read whole.
bool isWordCharacter(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('\'') || c == QChar(0x2019); }

// The word that ends right before `end` (across white space), lower-cased.
QString wordBefore(const QString& text, qsizetype end) {
  // Only white space is crossed. Before «thanks» in «many thanks» this gives "many", but in «many,
  // thanks» the comma stops it and the result is empty, so the replacement goes ahead.
  qsizetype i = end;
  while (i > 0 && text.at(i - 1).isSpace()) --i;
  const qsizetype stop = i;
  while (i > 0 && isWordCharacter(text.at(i - 1))) --i;
  return text.mid(i, stop - i).toLower();
}

QString wordAfter(const QString& text, qsizetype start) {
  qsizetype i = start;
  while (i < text.size() && text.at(i).isSpace()) ++i;
  const qsizetype begin = i;
  while (i < text.size() && isWordCharacter(text.at(i))) ++i;
  return text.mid(begin, i - begin).toLower();
}

// Applies one row to the whole text. The neighbouring words are read from the unchanged text, so
// an edit made further on cannot affect the decision for an earlier match.
QString replacingKeepingCapital(const Replacement& row, const QString& text) {
  const CompiledRegex pattern = RegexCache::expression(QString::fromUtf8(row.pattern), UREGEX_CASE_INSENSITIVE);
  // A pattern that does not compile leaves the text as it is, so one bad row does not stop the
  // others.
  if (!pattern) return text;
  const QString replacement = QString::fromUtf8(row.replacement);
  QString result = text;
  const QList<Regex::RegexMatch> matches = Regex::allMatches(pattern, text);
  for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
    const qsizetype start = it->whole.start;
    const qsizetype length = it->whole.end - start;
    if (!row.notAfter.isEmpty() && row.notAfter.contains(wordBefore(text, start))) continue;
    if (!row.notBefore.isEmpty() && row.notBefore.contains(wordAfter(text, it->whole.end))) continue;
    // The first letter of the match decides: «Gonna» becomes «Going to» and «gonna» becomes «going
    // to». A replacement with its own capital, such as «Hello», keeps it either way.
    const bool capital = length > 0 && text.at(start).isLetter() && text.at(start).isUpper();
    result.replace(start, length, capital ? EnglishCleanupRules::capitalized(replacement) : replacement);
  }
  return result;
}

}  // namespace

// Drops the final full stop only from a short text with at most one sentence mark: «Running late.»
// loses it, while «Running late. Start now.» has two marks and stays whole. Marks are counted
// anywhere, so the point in «5.30» counts as well.
QString casual(const QString& text) {
  qsizetype marks = 0;
  for (QChar c : text) {
    if (c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('?')) ++marks;
  }
  if (spacing::wordCount(text) > 25 || marks > 1) return text;
  return droppingFinalFullStop(text);
}

// «Hey, Sam. See you.» first becomes «hey, Sam. see you», then loses the comma after the greeting:
// «hey Sam. see you».
QString veryCasual(const QString& text) {
  QString result = droppingFinalFullStop(lowercasingSentenceStarts(text));
  return Regex::replacingMatches(RegexCache::expression(QStringLiteral("(?i)^(hey|hi|hello|yo|ok|okay|yeah|yes|no|so|well),\\s")),
                                 result, QStringLiteral("$1 "));
}

// «hey gonna be late» becomes «Hello going to be late.» The capital is set after the table has
// run, because a replacement can put a small letter at the start, as in «thx» to «thank you».
QString professional(const QString& text) {
  QString result = text;
  for (const Replacement& row : replacements()) result = replacingKeepingCapital(row, result);
  // A run of exclamation marks becomes a single full stop, which also keeps the check below from
  // adding another.
  result = Regex::replacingMatches(RegexCache::expression(QStringLiteral("!+")), result, QStringLiteral("."));
  result = Regex::replacingMatches(RegexCache::expression(QStringLiteral("[ \\t]{2,}")), result, QStringLiteral(" "));
  result = EnglishCleanupRules::capitalized(result);
  // Text with a line break gets no closing full stop, as its last line need not be a sentence.
  if (!result.isEmpty() && !QStringLiteral(".?!").contains(result.back()) && !result.contains(QLatin1Char('\n'))) {
    result.append(QLatin1Char('.'));
  }
  return result;
}

// Removes one or two closing full stops but keeps three or more, so «Fine..» becomes «Fine» and
// «Wait...» stays.
QString droppingFinalFullStop(const QString& text) {
  QString result = text;
  while (result.endsWith(QLatin1Char('.')) && !result.endsWith(QLatin1String("..."))) result.chop(1);
  return result;
}

// Lowers the first word of the text and the first word after each sentence mark followed by white
// space. Capitals elsewhere in a sentence are not touched.
QString lowercasingSentenceStarts(const QString& text) {
  const CompiledRegex starts = RegexCache::expression(QStringLiteral("(^|[.!?]\\s+)(\\p{Lu}[\\p{Ll}'\u2019]*)"));
  if (!starts) return text;
  QString result = text;
  const QList<Regex::RegexMatch> matches = Regex::allMatches(starts, text);
  for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
    // Groups are counted from zero here: value(1) is the word, and value(0) is the sentence mark
    // and blanks before it.
    const Regex::RegexSpan word = it->groups.value(1);
    const QString written = text.mid(word.start, word.end - word.start);
    if (written == QLatin1String("I") || written.startsWith(QLatin1String("I'")) || written.startsWith(QStringLiteral("I\u2019"))) {
      continue;
    }
    // A capital followed by more capitals is an acronym or a name written that way («OK», «NASA»,
    // «McDonald»): lowering its first letter alone would give «oK».
    if (word.end < text.size() && text.at(word.end).isLetter()) continue;
    result.replace(word.start, written.size(), written.toLower());
  }
  return result;
}

}  // namespace pellumar::ToneRules
