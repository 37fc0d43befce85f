/*
 * Turns running text into a list with an optional header, writes such a list as bullets or
 * numbers, and checks a rewritten list against its source. A single sentence is cut at its commas,
 * semicolons or conjunctions, while several sentences become one item each. The strict reading,
 * the looser clause reading and the clean-up of an already listed answer all end in the same
 * header-and-items value, which the formatter turns into lines. Each of them gives up with no
 * result when the text does not fit, so a caller must be ready for none.
 */
#include "pellumar/core/text/edit/ListRules.h"

#include <QRegularExpression>
#include <QSet>
#include <unicode/uregex.h>

#include "base/Graphemes.h"
#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/text/PunctuationRules.h"
#include "pellumar/core/text/edit/EditFacts.h"
#include "text/edit/EditText.h"
#include "text/formatting/SpacingText.h"

namespace pellumar::ListRules {

namespace listrules {

// These limits count words. One item above its limit rejects the whole list instead of dropping
// out alone, because a long piece suggests prose and not an enumeration.
constexpr qsizetype longestSeriesItemWords = 12;
constexpr qsizetype longestAnnouncementWords = 12;
constexpr qsizetype longestSentenceItemWords = 25;
constexpr qsizetype longestSinglePointWords = 15;
// At least four in five of the source's content words.
constexpr qsizetype keptContentNumerator = 4;
constexpr qsizetype keptContentDenominator = 5;
// A control character not expected in ordinary text. It replaces every comma or semicolon break in
// clauses(), so that one plain split handles both.
const QChar unitSeparator(0x1F);

// The white space after the conjunction is required, so "Andrew" does not lose its "And".
CompiledRegex finalConjunction() {
  return RegexCache::expression(QStringLiteral("^(?:and|or|aur|ya)\\s+"), UREGEX_CASE_INSENSITIVE);
}
// The lookahead rejects a conjunction that has another one after it, which leaves the last: "salt
// and pepper and oil" is cut before "oil".
CompiledRegex lastInnerConjunction() {
  return RegexCache::expression(QStringLiteral("\\s(?:and|or|aur)\\s(?!.*\\s(?:and|or|aur)\\s)"), UREGEX_CASE_INSENSITIVE);
}
CompiledRegex anyPartConjunction() {
  return RegexCache::expression(QStringLiteral("^(?:and|or|aur)\\s+"), UREGEX_CASE_INSENSITIVE);
}
// Has no case flag, so it must be given lowered text. It wants a verb, later a number word or
// digits, and then a word ending in "s", as in "we need three things".
CompiledRegex announcedCount() {
  return RegexCache::expression(
      QStringLiteral("\\b(?:has|have|had|are|were|need|needs|include|includes|there are)\\b.*\\b(?:") +
      QStringLiteral("two|three|four|five|six|seven|eight|nine|ten|few|several|\\d+") + QStringLiteral(")\\s+\\w+s\\b"));
}
// White space must follow the mark, which keeps "1,200" in one piece.
CompiledRegex clauseSeparator() { return RegexCache::expression(QStringLiteral("[,;]\\s+")); }
// The outer repetition removes stacked markers: "- 1. Milk" becomes "Milk".
CompiledRegex lineMarker() { return RegexCache::expression(QStringLiteral("^(?:(?:[-*•–·]|\\d+[.)])\\s*)+")); }

const QSet<QString>& stopWords() {
  static const QSet<QString> words{"the",  "and",  "for",   "with",  "that", "this", "are",  "was",
                                   "were", "you",  "our",   "your",  "their", "from", "about", "just",
                                   "what", "have", "has",   "will",  "can",  "into"};
  return words;
}

QString trimmedOfSpacesAndTabs(const QString& text) { return spacing::trimmedOf(text, QStringLiteral(" \t")); }

// The text without the first match of an anchored pattern.
QString withoutLeading(const CompiledRegex& pattern, const QString& text) {
  const QList<Regex::RegexMatch> matches = Regex::allMatches(pattern, text);
  // Returns the text unchanged when nothing matches at its start; series() and normalised()
  // compare the result with their input to learn whether something was removed.
  if (matches.isEmpty() || matches.first().whole.start != 0) return text;
  return text.mid(matches.first().whole.end);
}

// The sentences of a selection read as one paragraph, each trimmed of spaces and tabs.
QStringList sentencesOf(const QString& text) {
  QString paragraph = text;
  paragraph.replace(QLatin1Char('\n'), QLatin1Char(' '));
  QStringList sentences;
  for (const QString& sentence : PunctuationRules::splitSentences(paragraph.trimmed())) {
    const QString trimmed = trimmedOfSpacesAndTabs(sentence);
    if (!trimmed.isEmpty()) sentences.append(trimmed);
  }
  return sentences;
}

QString asHeader(const QString& lead) { return lead.endsWith(QLatin1Char(':')) ? lead : lead + QLatin1Char(':'); }

// Words under three characters and stop words say little about whether content survived. Numbers
// are kept if long enough, and repeated words count once.
QSet<QString> contentWords(const QString& text) {
  QSet<QString> words;
  for (const QString& word : edittext::runs(text.toLower(), graphemes::isLetterOrNumber)) {
    if (edittext::characterCount(word) >= 3 && !stopWords().contains(word)) words.insert(word);
  }
  return words;
}

}  // namespace listrules

QString stripStop(const QString& text) {
  QString stripped = listrules::trimmedOfSpacesAndTabs(text);
  while (!stripped.isEmpty() && QStringLiteral(".;,").contains(stripped.back())) stripped.chop(1);
  return stripped;
}

// Works on the first grapheme, which may take several UTF-16 units; the rest is therefore taken
// from `first.size()` and not from 1. Text starting with a digit, a mark or a capital comes back
// as it is.
QString capitalised(const QString& text) {
  const QString first = graphemes::leading(text, 1);
  if (first.isEmpty() || !graphemes::isLetter(first) || !graphemes::isLower(first)) return text;
  return first.toUpper() + text.mid(first.size());
}

// Semicolons win if they give at least three parts; otherwise the commas are used and the last
// part must hold a conjunction. "milk, eggs and bread" splits into "milk" and "eggs and bread",
// the latter is cut at "and", and the result is Milk, Eggs, Bread.
std::optional<QStringList> series(const QString& text) {
  QStringList parts = text.split(QStringLiteral("; "));
  if (parts.size() < 3) {
    parts = text.split(QStringLiteral(", "));
    if (parts.size() < 2) return std::nullopt;
    QString& last = parts.last();
    const QString withoutConjunction = listrules::withoutLeading(listrules::finalConjunction(), last);
    if (withoutConjunction != last) {
      last = withoutConjunction;
    } else {
      const QList<Regex::RegexMatch> inner = Regex::allMatches(listrules::lastInnerConjunction(), last);
      // Commas without any conjunction in the last part may just separate clauses, so "milk, eggs"
      // is no series.
      if (inner.isEmpty()) return std::nullopt;
      const QString before = last.left(inner.first().whole.start);
      const QString after = last.mid(inner.first().whole.end);
      last = before;
      parts.append(after);
    }
  }
  QStringList items;
  for (const QString& part : parts) {
    // Removes the conjunction from every part, which also covers the semicolon form "a; b; and c",
    // where the last part was not treated above.
    const QString bare = listrules::withoutLeading(listrules::anyPartConjunction(), listrules::trimmedOfSpacesAndTabs(part));
    if (bare.isEmpty()) continue;
    items.append(capitalised(stripStop(bare)));
  }
  if (items.size() < 2) return std::nullopt;
  for (const QString& item : items) {
    if (edittext::blankWords(item).size() > listrules::longestSeriesItemWords) return std::nullopt;
  }
  return items;
}

// The word limit comes first, so even a sentence ending in a colon announces nothing when it is
// too long.
bool announcesList(const QString& sentence) {
  const QString lowered = sentence.toLower();
  if (edittext::blankWords(lowered).size() > listrules::longestAnnouncementWords) return false;
  if (lowered.endsWith(QLatin1Char(':'))) return true;
  if (lowered.contains(QLatin1String("the following"))) return true;
  return Regex::containsMatch(listrules::announcedCount(), lowered);
}

std::optional<List> list(const QString& text) {
  QStringList sentences = listrules::sentencesOf(text);
  if (sentences.isEmpty()) return std::nullopt;
  if (sentences.size() == 1) {
    const QString bare = stripStop(sentences.first());
    // With a lead before a colon two items are enough: "Buy: milk, and eggs" gives the header
    // "Buy:" and two items. If the part after the colon is no series, the whole sentence is tried
    // below.
    if (const qsizetype colon = bare.indexOf(QLatin1String(": ")); colon >= 0) {
      if (auto items = series(bare.mid(colon + 2))) return List{bare.left(colon) + QLatin1Char(':'), *items};
    }
    auto items = series(bare);
    // Without a header three items are needed, as two things joined in a sentence are common in
    // plain prose.
    if (!items || items->size() < 3) return std::nullopt;
    return List{std::nullopt, *items};
  }
  std::optional<QString> header;
  // An announcing sentence becomes the header and leaves the items, so at least two more sentences
  // must follow it.
  if (announcesList(sentences.first())) {
    header = listrules::asHeader(stripStop(sentences.first()));
    sentences.removeFirst();
  }
  if (sentences.size() < 2) return std::nullopt;
  QStringList items;
  for (const QString& sentence : sentences) {
    if (edittext::blankWords(sentence).size() > listrules::longestSentenceItemWords) return std::nullopt;
    items.append(capitalised(stripStop(sentence)));
  }
  return List{header, items};
}

// Looser than list(): it cuts one sentence at every comma or semicolon and needs no conjunction.
// "call Anna, book the room; and send the invite" gives "Call Anna", "Book the room" and "Send the
// invite".
std::optional<List> clauses(const QString& text) {
  const QStringList sentences = listrules::sentencesOf(text);
  if (sentences.size() != 1) return std::nullopt;
  const QString bare = stripStop(sentences.first());
  std::optional<QString> header;
  QString body = bare;
  if (const qsizetype colon = bare.indexOf(QLatin1String(": ")); colon >= 0) {
    header = bare.left(colon) + QLatin1Char(':');
    body = bare.mid(colon + 2);
  }
  const QString separated =
      Regex::replacingMatches(listrules::clauseSeparator(), body, QString(listrules::unitSeparator));
  QStringList items;
  for (const QString& part : separated.split(listrules::unitSeparator)) {
    const QString clause = listrules::withoutLeading(listrules::finalConjunction(), listrules::trimmedOfSpacesAndTabs(part));
    if (!clause.isEmpty()) items.append(clause);
  }
  if (items.size() < 2) return std::nullopt;
  for (QString& item : items) {
    // A one-word piece is no clause, and a single such piece rejects the whole result.
    if (edittext::blankWords(item).size() < 2) return std::nullopt;
    item = capitalised(item);
  }
  return List{header, items};
}

QString format(const List& list, bool numbered) {
  QStringList lines;
  if (list.header) lines.append(*list.header);
  for (qsizetype i = 0; i < list.items.size(); ++i) {
    lines.append((numbered ? QString::number(i + 1) + QStringLiteral(". ") : QStringLiteral("- ")) + list.items[i]);
  }
  return lines.join(QLatin1Char('\n'));
}

// Reads a list written with any mix of markers and writes it in one style. "To do:", "* call
// Anna", "* pay rent" on three lines become "To do:", "1. Call Anna", "2. Pay rent" when numbered.
std::optional<QString> normalised(const QString& answer, bool numbered) {
  static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]"));
  List list;
  for (const QString& rawLine : answer.split(lineBreak)) {
    const QString line = listrules::trimmedOfSpacesAndTabs(rawLine);
    if (line.isEmpty()) continue;
    const QString rest = listrules::withoutLeading(listrules::lineMarker(), line);
    // Only an unmarked line ending in a colon, before any item, can be the header; a later one
    // becomes an item. A line holding nothing but a marker leaves `rest` empty and is skipped.
    if (list.items.isEmpty() && !list.header && rest == line && line.endsWith(QLatin1Char(':'))) {
      list.header = line;
    } else if (!rest.isEmpty()) {
      list.items.append(capitalised(stripStop(rest)));
    }
  }
  if (list.items.size() < 2) return std::nullopt;
  return format(list, numbered);
}

bool keepsWording(const QString& list, const QString& source) {
  // The counts must be equal, so a negation that was added is refused just like one that was lost.
  if (EditFacts::negationCount(list) != EditFacts::negationCount(source)) return false;
  const QSet<QString> sourceWords = listrules::contentWords(source);
  if (sourceWords.isEmpty()) return true;
  // intersect() changes the set it is called on, hence the copy; `sourceWords` is still needed for
  // its size.
  const qsizetype kept = QSet<QString>(sourceWords).intersect(listrules::contentWords(list)).size();
  // Multiplying out avoids fractions: 4 of 5 words kept gives 20 >= 20 and passes, 4 of 6 gives 20
  // >= 24 and fails. Words the list adds are not counted against it.
  return kept * listrules::keptContentDenominator >= sourceWords.size() * listrules::keptContentNumerator;
}

bool isSinglePoint(const QString& text) {
  const QString trimmed = text.trimmed();
  return PunctuationRules::splitSentences(trimmed).size() == 1 &&
         edittext::whitespaceWords(trimmed).size() <= listrules::longestSinglePointWords;
}

}  // namespace pellumar::ListRules
