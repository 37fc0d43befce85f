/*
 * Adds capitals, a comma before a closing "please" and final marks to English text, choosing
 * between a full stop and a question mark from fixed word lists. Text goes line by line through
 * apply, is cut into sentences, and each sentence is corrected on its own before they are joined
 * again with single spaces. The question test looks at lower-case words only, so capitals and
 * commas added earlier do not change its answer. The word lists are constant, and their entries
 * must be lower case with straight apostrophes to match.
 */
#include "pellumar/core/text/PunctuationRules.h"

#include "base/LastCharacter.h"
#include "pellumar/core/base/RegexCache.h"

#include <QSet>

#include <algorithm>

namespace pellumar::PunctuationRules {

namespace {

using WordSet = QSet<QString>;

const WordSet& questionWords() {
  static const WordSet words{"what", "when", "where", "who", "whom", "whose", "why", "how", "which"};
  return words;
}

const WordSet& auxiliaries() {
  static const WordSet words{"is",     "are",     "am",       "was",     "were",    "do",       "does",
                             "did",    "can",     "could",    "will",    "would",   "should",   "shall",
                             "may",    "might",   "have",     "has",     "had",     "isn't",    "aren't",
                             "wasn't", "weren't", "don't",    "doesn't", "didn't",  "can't",    "couldn't",
                             "won't",  "wouldn't", "shouldn't", "haven't", "hasn't"};
  return words;
}

// Consulted only for auxiliaries outside openAuxiliaries: "can you" opens a question, while "will
// call tomorrow" does not because "call" is no subject here.
const WordSet& subjects() {
  static const WordSet words{"i",    "you",    "we",      "they",   "he",      "she",      "it",       "there",
                             "this", "that",   "these",   "those",  "the",     "our",      "your",     "my",
                             "his",  "her",    "their",   "its",    "anyone",  "anybody",  "someone",  "somebody",
                             "everyone", "everybody", "a", "an", "any", "all", "both", "either"};
  return words;
}

const WordSet& leadIns() {
  static const WordSet words{"so", "and", "but", "hey", "ok", "okay", "well", "also", "oh", "um", "uh"};
  return words;
}

// Each entry keeps its final full stop, because the piece looked up by splitSentences includes it.
const WordSet& abbreviations() {
  static const WordSet words{"e.g.", "i.e.", "vs.", "mr.", "mrs.", "ms.", "dr.", "prof.", "etc.", "approx.", "cf.",
                             "a.m.", "p.m."};
  return words;
}

// Openings that the later tests could take for questions, such as "do the dishes", where "the"
// counts as a subject. They are compared as whole words: the trailing space in "what a "
// disappears in the split, and the entry matches "what a day" but not "what about".
const QList<QStringList>& notQuestions() {
  static const QList<QStringList> phrases = [] {
    const QStringList entries{"what a ",  "what an ",  "how nice",       "how cool", "how great", "how lovely",
                              "how about that", "do not ", "do the ", "have a seat", "have a look"};
    QList<QStringList> split;
    for (const QString& entry : entries) split.append(entry.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    return split;
  }();
  return phrases;
}

const QStringList& weekdays() {
  static const QStringList names{"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
  return names;
}

// After a question word these open a statement or a fragment: "how to start" and "what i want" get
// no question mark.
const WordSet clauseOpeners{"to", "i", "we", "you", "he", "she", "it", "they"};
const WordSet subjectPronouns{"i", "we", "you", "he", "she", "it", "they"};
// Verbs that can directly follow a question word acting as the subject, as in "who wrote this".
const WordSet subjectVerbs{"happened", "changed", "failed", "broke",  "works",   "matters", "caused",
                           "owns",     "wrote",   "knows",  "needs",  "wants",   "said",    "sent",
                           "deleted",  "built",   "approved", "added", "made",   "asked",   "called",
                           "updated",  "went",    "makes",  "comes",  "remains"};
const WordSet statementVerbs{"is", "are", "was", "were", "depends"};
const WordSet formsOfBe{"is", "are", "was", "were"};
const WordSet whatFollowers{"about", "if", "else"};
const WordSet howFollowers{"much", "many", "long", "often", "soon", "far", "about"};
const WordSet haveForms{"have", "has", "had"};
const WordSet haveStatementFollowers{"a", "an", "been", "being"};
// Nearly any word may be the subject after these, so "is lunch ready" counts as a question
// although "lunch" is not in subjects().
const WordSet openAuxiliaries{"is", "are", "am", "was", "were", "does", "did", "has", "had"};
const WordSet participlesOfBe{"been", "being"};

// Apostrophes are left out on purpose of this test, since one match makes apply skip the whole
// line and contractions are common.
bool isQuoteOrBacktick(QChar c) {
  return c == QChar(0x0022) || c == QChar(0x201C) || c == QChar(0x201D) || c == QChar(0x0060);
}

bool isKeptFinalMark(QChar c) {
  return c == QLatin1Char('.') || c == QLatin1Char('?') || c == QLatin1Char('!') || c == QChar(0x2026) ||
         c == QLatin1Char(':') || c == QLatin1Char(';');
}

// Whitespace other than line breaks, from both ends.
QString trimmedKeepingNewlines(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  const auto trims = [](QChar c) { return c.isSpace() && c != QLatin1Char('\n'); };
  while (begin < end && trims(text[begin])) ++begin;
  while (end > begin && trims(text[end - 1])) --end;
  return text.mid(begin, end - begin);
}

// Callers must advance by the returned length, 2 for a surrogate pair, or they would read its
// second half as a separate character. An unpaired surrogate comes back as its own value with
// length 1.
char32_t codePointAt(const QString& text, qsizetype i, qsizetype* length) {
  if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
    *length = 2;
    return QChar::surrogateToUcs4(text[i], text[i + 1]);
  }
  *length = 1;
  return text[i].unicode();
}

QStringList questionWordsOf(const QString& sentence) {
  // A curly apostrophe becomes a straight one so that both spellings of "don't" find the same list
  // entry.
  const QString lowered = sentence.toLower().replace(QChar(0x2019), QLatin1Char('\''));
  // A word is a run of letters and apostrophes, cut from the text once it ends: building it a
  // character at a time cost an allocation per character of every sentence checked.
  QStringList words;
  qsizetype wordStart = -1;
  for (qsizetype i = 0; i < lowered.size();) {
    qsizetype length = 1;
    const char32_t c = codePointAt(lowered, i, &length);
    if (QChar::isLetter(c) || c == U'\'') {
      if (wordStart < 0) wordStart = i;
    } else if (wordStart >= 0) {
      words.append(lowered.mid(wordStart, i - wordStart));
      wordStart = -1;
    }
    i += length;
  }
  // A word that runs to the end of the text has no separator after it to close it in the loop.
  if (wordStart >= 0) words.append(lowered.mid(wordStart));
  return words;
}

}  // namespace

// Leading digits and punctuation are skipped, so "(hello" becomes "(Hello". A first word with a
// capital after its first letter, such as "iPhone", is taken as deliberate spelling and the text
// is returned unchanged. The check ends at the first non-letter, so capitals in later words do not
// matter.
QString capitalizingFirstLetter(const QString& text) {
  for (qsizetype i = 0; i < text.size();) {
    qsizetype length = 1;
    const char32_t c = codePointAt(text, i, &length);
    if (!QChar::isLetter(c)) {
      i += length;
      continue;
    }
    for (qsizetype j = i + length; j < text.size();) {
      qsizetype next = 1;
      const char32_t d = codePointAt(text, j, &next);
      if (!QChar::isLetter(d)) break;
      if (QChar::isUpper(d)) return text;
      j += next;
    }
    return text.left(i) + text.mid(i, length).toUpper() + text.mid(i + length);
  }
  return text;
}

QString capitalizingWeekdays(const QString& text) {
  QString result = text;
  for (const QString& day : weekdays()) {
    // The pattern matches the name as written: a sentence without it is left as it is unsearched.
    if (!result.contains(day)) continue;
    const QString written = day.left(1).toUpper() + day.mid(1);
    // The word boundaries keep longer words intact: "mondays" passes the substring check above but
    // is not replaced.
    result = Regex::replacingMatches(RegexCache::expression(QStringLiteral("\\b") + day + QStringLiteral("\\b")), result,
                                    written);
  }
  return result;
}

bool isAbbreviation(const QString& lowerCaseWord) { return abbreviations().contains(lowerCaseWord); }

// A mark ends a sentence only before a space, a line break or the end of the text, so "3.5" stays
// whole and "Wait..." ends at its last dot. In "Ask dr. Smith. Thanks." the piece "dr." is an
// abbreviation and the first cut comes after "Smith.".
QStringList splitSentences(const QString& text) {
  QStringList sentences;
  // The sentence so far is text[start, i]; its last space-separated piece, the one an
  // abbreviation is looked up by, begins after `lastSpace`. Keeping both as positions (instead of
  // re-splitting the sentence at every full stop) keeps a run of abbreviations linear.
  qsizetype start = 0;
  qsizetype lastSpace = -1;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char(' ')) lastSpace = i;
    // The end of the text counts as a space, which lets a final mark close its sentence.
    const QChar next = i + 1 < text.size() ? text[i + 1] : QLatin1Char(' ');
    if ((c == QLatin1Char('.') || c == QLatin1Char('?') || c == QLatin1Char('!')) &&
        (next == QLatin1Char(' ') || next == QLatin1Char('\n'))) {
      if (c == QLatin1Char('.')) {
        // When a sentence starts after a line break, the last space can lie before it; the maximum
        // keeps the piece from reaching back into the previous sentence.
        const qsizetype pieceStart = std::max(start, lastSpace + 1);
        if (abbreviations().contains(text.mid(pieceStart, i + 1 - pieceStart).toLower())) continue;
      }
      sentences.append(trimmedKeepingNewlines(text.mid(start, i + 1 - start)));
      start = i + 1;
    }
  }
  const QString rest = trimmedKeepingNewlines(text.mid(start));
  if (!rest.isEmpty()) sentences.append(rest);
  return sentences;
}

// Works by elimination on the opening words, and the first rule that applies decides. An ambiguous
// opening falls through to false, which means a full stop.
bool looksLikeQuestion(const QString& sentence) {
  const QStringList words = questionWordsOf(sentence);
  if (words.isEmpty()) return false;
  // Lead-ins are skipped but the last word is always kept, so clause[0] exists even when the
  // sentence is just "okay".
  qsizetype start = 0;
  while (start < words.size() - 1 && leadIns().contains(words[start])) ++start;
  const QStringList clause = words.mid(start);
  for (const QStringList& phrase : notQuestions()) {
    if (clause.size() >= phrase.size() && std::equal(phrase.begin(), phrase.end(), clause.begin())) return false;
  }
  const QString& first = clause[0];
  const QString second = clause.size() > 1 ? clause[1] : QString();
  const QString third = clause.size() > 2 ? clause[2] : QString();
  const qsizetype apostrophe = first.indexOf(QLatin1Char('\''));
  // "what's" is looked up as "what". The auxiliary test further down uses the uncut word, because
  // "don't" is listed whole.
  const QString key = apostrophe >= 0 ? first.left(apostrophe) : first;

  if (questionWords().contains(key)) {
    if (clause.size() == 1) return true;
    // The contraction already holds the verb: "what's next" is a question, but in "what's missing
    // is time" the third word shows a statement.
    if (apostrophe >= 0) return clause.size() == 2 || !formsOfBe.contains(third);
    if (clauseOpeners.contains(second)) return false;
    if (auxiliaries().contains(second)) return true;
    if (subjectVerbs.contains(second)) {
      if (clause.size() == 2) return true;
      // "what matters is speed" has a second main verb and is a statement; "what caused this" has
      // none and is a question.
      return std::none_of(clause.begin() + 2, clause.end(), [](const QString& w) { return statementVerbs.contains(w); });
    }
    // Looks for the first auxiliary a few words on, and only that one decides. "which file did you
    // open" has "did" with no pronoun before it, so it asks; in "what time we will leave" the "we"
    // before "will" marks a statement.
    for (qsizetype p = 2; p <= 5 && p < clause.size(); ++p) {
      if (!auxiliaries().contains(clause[p])) continue;
      return std::none_of(clause.begin() + 1, clause.begin() + p,
                          [](const QString& w) { return subjectPronouns.contains(w); });
    }
    if ((key == QLatin1String("what") || key == QLatin1String("which")) && whatFollowers.contains(second)) return true;
    if (key == QLatin1String("why") && second == QLatin1String("not")) return true;
    if (key == QLatin1String("how") && howFollowers.contains(second)) {
      // "how much" alone asks, while "how much we paid" is a statement.
      return clause.size() == 2 || !subjectPronouns.contains(third);
    }
    return false;
  }

  if (!auxiliaries().contains(first) || clause.size() < 2) return false;
  if (second == QLatin1String("not")) return false;
  if (haveForms.contains(first) && haveStatementFollowers.contains(second)) return false;
  if (openAuxiliaries.contains(first)) {
    // Without a subject in between, as in "is working on it", the sentence is a fragment and not a
    // question.
    if (second.endsWith(QLatin1String("ing"))) return false;
    return !participlesOfBe.contains(second);
  }
  return subjects().contains(second);
}

// For "could you call me please" the steps give "Could you call me, please" and then a question
// mark, since "could" is followed by a subject.
QString fixSentence(const QString& sentence) {
  QString result = capitalizingWeekdays(capitalizingFirstLetter(sentence));
  if (result.contains(QLatin1String(" please"))) {
    result = Regex::replacingMatches(RegexCache::expression(QStringLiteral("(\\w) please([.?!]?)$")), result,
                                    QStringLiteral("$1, please$2"));
  }
  const bool question = looksLikeQuestion(result);
  if (result.isEmpty()) return result;
  const QChar last = result.back();
  if (isKeptFinalMark(last) || last == QChar(0x0022) || last == QChar(0x201D) || last == QLatin1Char(')')) {
    // A full stop is corrected to a question mark, but an ellipsis written as three dots is kept.
    if (last == QLatin1Char('.') && question && !result.endsWith(QLatin1String("..."))) {
      result.back() = QLatin1Char('?');
    }
    return result;
  }
  const char32_t code = detail::lastCharacterBase(result);
  // Text ending in anything else, such as a comma or a dash, gets no mark.
  if (QChar::isLetterOrNumber(code) || code == U'%' || code == U'\'' || code == U'\u2019') {
    return result + (question ? QLatin1Char('?') : QLatin1Char('.'));
  }
  return result;
}

QString apply(const QString& text, const QString& languageCode) {
  if (!languageCode.startsWith(QLatin1String("en"))) return text;
  if (text.contains(QLatin1Char('\n'))) {
    QStringList lines = text.split(QLatin1Char('\n'));
    // Each line is free of line breaks, so the recursion goes one level deep; blank lines come
    // back unchanged and keep their place.
    for (QString& line : lines) line = apply(line, languageCode);
    return lines.join(QLatin1Char('\n'));
  }
  if (std::any_of(text.begin(), text.end(), isQuoteOrBacktick)) return text;
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty() || std::none_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isLetter(); })) {
    return text;
  }
  QStringList sentences = splitSentences(trimmed);
  for (QString& sentence : sentences) sentence = fixSentence(sentence);
  return sentences.join(QLatin1Char(' '));
}

}  // namespace pellumar::PunctuationRules
