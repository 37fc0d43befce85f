/*
 * Rewrites paragraphs that count their points aloud ("first ..., second ...") as numbered lists.
 * apply picks the language and hands each paragraph to list, which uses sequence to find the
 * longest run of markers 1, 2, 3 and so on, and cutItems to slice the text between them. Positions
 * in a Marker are offsets into the very string that was searched, so the same string has to be
 * cut. English has an extra path for text whose markers lack punctuation, guarded by stricter
 * checks. An empty optional means that the text is to stay as it is.
 */
#include "pellumar/core/text/lists/CountedLists.h"

#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/text/Hesitations.h"
#include "pellumar/core/text/PunctuationRules.h"
#include "pellumar/core/text/lists/SpokenLists.h"
#include "text/TextTrimming.h"
#include "text/formatting/SpacingText.h"

namespace pellumar::CountedLists {

namespace {

// Used in place of a word boundary. Combining marks and digits count as part of a word too, so
// "step 1" is not found inside "step 10".
const QString noLetterBefore = QStringLiteral("(?<![\\p{L}\\p{M}\\p{N}])");
const QString noLetterAfter = QStringLiteral("(?![\\p{L}\\p{M}\\p{N}])");

// The counting words are the first capture group, and the separator lies outside it. Callers take
// the start of the marker from the group and the start of the item from the end of the whole
// match. Alternatives are tried from left to right, so a longer form has to come before a shorter
// one that begins it: "first of all" before "first".
QString markerPattern(const Language& language, const QStringList& forms) {
  const QString group = QStringLiteral("(?:") + forms.join(QLatin1Char('|')) + QLatin1Char(')');
  if (language.unspaced) return QLatin1Char('(') + group + QLatin1Char(')') + language.separator;
  // The attached part, such as a particle, sits before the letter check; otherwise its letters
  // would make the check fail.
  return QStringLiteral("(?i)") + noLetterBefore + QLatin1Char('(') + group + QLatin1Char(')') + language.attached +
         noLetterAfter + language.separator;
}

// The conjunction table serves as the language test, so "and" must stay in the English entry and
// out of the others.
bool isEnglish(const Language& language) { return language.conjunctions.contains(QStringLiteral("and")); }

// «first aid», «second hand», «third party»: the ordinal names a thing and counts nothing.
bool isEnglishOrdinalName(const QString& word, const QString& following) {
  const QString lowered = word.toLower();
  QString nouns;
  if (lowered == QLatin1String("first")) {
    nouns = QStringLiteral("aid|class|degree|edition|impressions?|time|place|name|order|floor");
  } else if (lowered == QLatin1String("second")) {
    nouns = QStringLiteral("hand|chances?|opinion|degree|thoughts?|time|place|name|order|floor");
  } else if (lowered == QLatin1String("third")) {
    nouns = QStringLiteral("party|world|degree|time|place|order|floor");
  } else {
    return false;
  }
  // Only white space may stand between the ordinal and the noun. "first time" is a name, but
  // "First, time the run" still counts as a marker.
  return Regex::containsMatch(RegexCache::expression(QStringLiteral("^\\s+(?:") + nouns + QStringLiteral(")\\b"), UREGEX_CASE_INSENSITIVE),
                              following);
}

// Tells whether a marker stands where a new point can begin. `conjunction` is the offset at which
// a joining word before the marker starts, so that the previous item can end ahead of it.
struct Boundary {
  bool found = false;
  std::optional<qsizetype> conjunction;
};

// Where the white space at the end of `text[0, end)` begins, counting every character that a
// pattern's "\\s" or the Unicode white space property takes as space (so never later than where
// a pattern sees it begin).
qsizetype trailingSpaceStart(const QString& text, qsizetype end) {
  while (end > 0) {
    const QChar c = text.at(end - 1);
    if (!c.isSpace() && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\f') &&
        c != QLatin1Char('\r') && c.category() != QChar::Separator_Space && c.category() != QChar::Separator_Line &&
        c.category() != QChar::Separator_Paragraph) {
      break;
    }
    --end;
  }
  return end;
}

Boundary boundary(qsizetype position, const QString& text, const Language& language) {
  static const QString stops = QStringLiteral(".!?;:,\u2014\u2013\u3002\uff01\uff1f\uff1b\uff1a\uff0c\u3001");
  qsizetype last = position;
  while (last > 0 && text::isPlainSpaceOrTab(text.at(last - 1))) --last;
  // The start of the text or a punctuation mark is enough, and there is then no conjunction to cut
  // away.
  if (last == 0 || stops.contains(text.at(last - 1))) return {true, std::nullopt};
  // Only the end of the text before the marker can hold a conjunction that ends it. A marker sits
  // at every number word of a long dictation, so the search reads a short window: the white space
  // at the end, the conjunction (three times its length, as a caseless match may fold one
  // character to three) and two units more for the letter check before it.
  const qsizetype spaceStart = trailingSpaceStart(text, position);
  // The first conjunction that matches wins, so the table lists "and then" before "then"; the cut
  // then falls before the whole phrase.
  for (const QString& conjunction : language.conjunctions) {
    const qsizetype windowStart = std::max<qsizetype>(0, spaceStart - 3 * conjunction.size() - 2);
    const QString before = text.mid(windowStart, position - windowStart);
    const QString pattern = (language.unspaced ? QString() : QStringLiteral("(?i)") + noLetterBefore) +
                            Regex::escapedPattern(conjunction) + QStringLiteral("\\s*$");
    const QList<Regex::RegexMatch> matches = Regex::allMatches(RegexCache::expression(pattern), before);
    // The match is relative to the window, so the window's start is added to get an offset into
    // `text`.
    if (!matches.isEmpty()) return {true, windowStart + matches.first().whole.start};
  }
  // Without spaces between words there is no edge to test, so a marker counts wherever it stands.
  if (language.unspaced) return {true, std::nullopt};
  return {};
}

// Returns the offset just after the stop, or the length of the text if there is none. In a spaced
// language an ASCII stop needs white space or the end of the text after it, so the dot in "3.5"
// ends nothing.
qsizetype sentenceEnd(const QString& text, qsizetype from, bool unspaced) {
  static const QString wideStops = QStringLiteral("\u3002\uff01\uff1f");
  static const QString stops = QStringLiteral(".!?");
  for (qsizetype i = from; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (wideStops.contains(c)) return i + 1;
    if (stops.contains(c) && (i + 1 == text.size() || text.at(i + 1).isSpace() || unspaced)) return i + 1;
  }
  return text.size();
}

QString cleanedItem(const QString& item, const Language& language) {
  static const QString edges = QStringLiteral(",;:\u2014\u2013\u3001\uff0c\uff1b\uff1a.\u3002 ");
  QString text = text::trimmedOfPlainSpacesAndTabs(item);
  if (text.isEmpty()) return text;
  QString previous;
  // Trimming can uncover a conjunction and removing that can uncover a comma, so both repeat until
  // nothing changes: "milk, and," becomes "milk, and", then "milk," and finally "milk".
  while (previous != text) {
    previous = text;
    text = spacing::trimmedOf(text, edges);
    for (const QString& conjunction : language.conjunctions) {
      // The required white space keeps words that merely end in the same letters, such as "brand".
      const QString pattern = language.unspaced ? Regex::escapedPattern(conjunction) + QLatin1Char('$')
                                                : QStringLiteral("(?i)\\s+") + Regex::escapedPattern(conjunction) + QLatin1Char('$');
      text = Regex::replacingMatches(RegexCache::expression(pattern), text, QString());
    }
  }
  return PunctuationRules::capitalizingFirstLetter(text);
}

QString leadIn(const QString& text, const Language& language) {
  QString result = text::trimmedOfPlainSpacesAndTabs(text);
  if (result.isEmpty()) return result;
  result = spacing::trimmedOf(result, QStringLiteral(",;\u2014\u2013\u3001\uff0c\uff1b "));
  if (result.isEmpty()) return result;
  const QString colon = language.unspaced ? QStringLiteral("\uff1a") : QStringLiteral(":");
  const QChar last = result.back();
  if (QStringLiteral(":\uff1a?!\uff1f\uff01").contains(last)) return result;
  if (last == QLatin1Char('.') || last == QChar(0x3002)) {
    result.chop(1);
  }
  return result + colon;
}

// Items cut between markers; the last ends at its sentence end, or at the end of the text when
// `toEnd` is set. Nothing when an item would end before it begins.
std::optional<QList<QString>> cutItems(const QString& text, const QList<Marker>& markers, const Language& language, bool toEnd,
                                       qsizetype* lastEnd) {
  QList<QString> items;
  for (qsizetype i = 0; i < markers.size(); ++i) {
    const qsizetype start = markers.at(i).contentStart;
    qsizetype end = 0;
    if (i + 1 < markers.size()) {
      // An item ends where the conjunction before the next marker begins, or at that marker if
      // there is none.
      end = markers.at(i + 1).joinStart.value_or(markers.at(i + 1).start);
    } else {
      end = toEnd ? text.size() : sentenceEnd(text, start, language.unspaced);
      if (lastEnd) *lastEnd = end;
    }
    if (end < start) return std::nullopt;
    items.append(cleanedItem(text.mid(start, end - start), language));
  }
  return items;
}

// Without punctuation a counting word may be part of normal speech, so the result is accepted only
// if the body starts with a marker and the items are short. Another counting word inside an item,
// or a sentence break, shows that the text was no plain list.
std::optional<QStringList> unpunctuatedItems(const QString& body, const QList<Marker>& markers, const Language& language) {
  if (markers.size() < 2) return std::nullopt;
  if (!body.left(markers.first().start).trimmed().isEmpty()) return std::nullopt;
  const auto items = cutItems(body, markers, language, true, nullptr);
  if (!items) return std::nullopt;
  const CompiledRegex sentenceBreak = RegexCache::expression(QStringLiteral("[.!?]\\s+\\p{L}"));
  for (const QString& item : *items) {
    if (item.isEmpty() || spacing::wordCount(item) > 12 || containsEnglishMarker(item) || Regex::containsMatch(sentenceBreak, item)) {
      return std::nullopt;
    }
  }
  return QStringList(*items);
}

std::optional<QString> list(const QString& paragraph, const Language& language) {
  // A paragraph that already has line breaks keeps its layout.
  if (paragraph.contains(QLatin1Char('\n'))) return std::nullopt;
  if (isEnglish(language)) {
    if (const auto introduction = SpokenLists::introduction(paragraph)) {
      const QList<Marker> markers = sequence(introduction->body, language, true);
      if (const auto items = unpunctuatedItems(introduction->body, markers, language)) {
        return SpokenLists::render(introduction->header, *items);
      }
    }
  }
  const QList<Marker> markers = sequence(paragraph, language, false);
  if (markers.size() < 2) return std::nullopt;
  qsizetype lastEnd = 0;
  const auto items = cutItems(paragraph, markers, language, false, &lastEnd);
  if (!items) return std::nullopt;
  // One empty item cancels the whole list; dropping it would shift the numbers the speaker gave.
  for (const QString& item : *items) {
    if (item.isEmpty()) return std::nullopt;
  }
  const Marker& first = markers.first();
  const QString lead = leadIn(paragraph.left(first.joinStart.value_or(first.start)), language);
  const QString tail = text::trimmedOfPlainSpacesAndTabs(paragraph.mid(lastEnd));
  QStringList lines;
  if (!lead.isEmpty()) lines.append(lead);
  for (qsizetype i = 0; i < items->size(); ++i) lines.append(QString::number(i + 1) + QStringLiteral(". ") + items->at(i));
  QString result = lines.join(QLatin1Char('\n'));
  if (!tail.isEmpty()) result += QStringLiteral("\n\n") + PunctuationRules::capitalizingFirstLetter(tail);
  return result;
}

// Matches of number 1 of each English family that are not ordinal names, by start of the marker.
QList<qsizetype> englishMarkerStarts(const QString& text, bool onlyFirst) {
  // Relies on the table having an "en" entry, since the pointer is used without a test. The starts
  // come out grouped by family and number, not sorted by position.
  const Language& english = *language(QStringLiteral("en"));
  QList<qsizetype> starts;
  for (qsizetype f = 0; f < english.families.size(); ++f) {
    const QList<QStringList>& numbers = english.families.at(f).numbers;
    const qsizetype count = onlyFirst ? 1 : numbers.size();
    for (qsizetype n = 0; n < count; ++n) {
      for (const Regex::RegexMatch& match : Regex::allMatches(RegexCache::expression(markerPattern(english, numbers.at(n))), text)) {
        const Regex::RegexSpan words = match.groups.value(0);
        if (f == 0 && isEnglishOrdinalName(text.mid(words.start, words.end - words.start), text.mid(words.end))) continue;
        starts.append(words.start);
      }
    }
  }
  return starts;
}

}  // namespace

// Builds chains within one family, so "first" is never followed by "step two". For each marker of
// number 1 it takes the nearest later 2, then the nearest later 3, until a number is missing. The
// longest chain wins, and a result may hold one marker or none, so callers check the size.
QList<Marker> sequence(const QString& text, const Language& language, bool allowsUnpunctuated) {
  const bool english = isEnglish(language);
  QList<Marker> best;
  for (qsizetype f = 0; f < language.families.size(); ++f) {
    const QList<QStringList>& numbers = language.families.at(f).numbers;
    QList<QList<Marker>> candidates;
    for (qsizetype n = 0; n < std::min<qsizetype>(numbers.size(), 10); ++n) {
      QList<Marker> found;
      for (const Regex::RegexMatch& match : Regex::allMatches(RegexCache::expression(markerPattern(language, numbers.at(n))), text)) {
        const Regex::RegexSpan words = match.groups.value(0);
        // Relies on the ordinals being the first family of the English entry.
        if (english && f == 0 && isEnglishOrdinalName(text.mid(words.start, words.end - words.start), text.mid(words.end))) continue;
        const Boundary edge = boundary(words.start, text, language);
        if (!edge.found && !allowsUnpunctuated) continue;
        found.append(Marker{static_cast<int>(f), static_cast<int>(n + 1), words.start, edge.conjunction, match.whole.end});
      }
      candidates.append(found);
    }
    if (candidates.isEmpty() || candidates.first().isEmpty()) continue;
    for (const Marker& opening : candidates.first()) {
      QList<Marker> chain{opening};
      for (qsizetype n = 1; n < candidates.size(); ++n) {
        const Marker* next = nullptr;
        for (const Marker& candidate : candidates.at(n)) {
          // Candidates are in text order, so the first one past the previous marker's content is
          // the nearest. The strict comparison leaves at least one character between the two
          // markers.
          if (candidate.start > chain.back().contentStart) {
            next = &candidate;
            break;
          }
        }
        if (!next) break;
        chain.append(*next);
      }
      // On equal length the earlier chain is kept, which favours the earlier family and then the
      // earlier opening.
      if (chain.size() > best.size()) best = chain;
    }
  }
  return best;
}

std::optional<QString> apply(const QString& text, const QString& languageCode, const LanguageRecognizer* recognizer) {
  const Language* counting = language(Hesitations::baseCode(Hesitations::resolvedLanguage(languageCode, text, recognizer)));
  if (!counting) return std::nullopt;
  // Each paragraph is treated alone, so a count that runs across a blank line is not joined into
  // one list.
  QStringList paragraphs = text.split(QStringLiteral("\n\n"));
  bool changed = false;
  for (QString& paragraph : paragraphs) {
    if (const auto rewritten = list(paragraph, *counting)) {
      paragraph = *rewritten;
      changed = true;
    }
  }
  if (!changed) return std::nullopt;
  return paragraphs.join(QStringLiteral("\n\n"));
}

bool containsEnglishMarker(const QString& text) { return !englishMarkerStarts(text, false).isEmpty(); }

// True only if a marker for number 1 has nothing but spaces and tabs before it.
bool beginsEnglishCounting(const QString& text) {
  for (qsizetype start : englishMarkerStarts(text, true)) {
    if (text::trimmedOfPlainSpacesAndTabs(text.left(start)).isEmpty()) return true;
  }
  return false;
}

}  // namespace pellumar::CountedLists
