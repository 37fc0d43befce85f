/*
 * Finds the runs of words in a transcript that may be read as filler, and returns them as a map
 * from word position to possible run lengths. The text is first reduced to its tokens without
 * hesitation words, and positions in the map count in that reduced list, not in the full one.
 * Filler phrases and single filler words are looked for at each position whatever the language
 * code; for English codes, further passes add the clean-up's own removals, clause openers and
 * immediate repeats. All passes write to one shared map, so spans may overlap and a position may
 * carry several lengths.
 */
#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/text/Hesitations.h"
#include "pellumar/core/text/cleanup/CleanupWords.h"
#include "pellumar/core/text/cleanup/EnglishFillerContext.h"
#include "pellumar/core/text/cleanup/FillerEdit.h"
#include "pellumar/core/text/cleanup/LeadingFillers.h"
#include "pellumar/core/text/guard/TranscriptSemanticGuard.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"

#include "text/guard/TokenReadings.h"

namespace pellumar::TranscriptSemanticGuard {

namespace {

using Spans = QHash<qsizetype, QList<qsizetype>>;

using EnglishCleanupRules::isOneOf;
const QSet<QString>& spokenNumbers() { return EnglishCleanupRules::spokenNumberWords(); }


// Anything that starts with a digit counts, such as "5th". The empty check must come before
// `word[0]`, since `Reading::word` gives an empty string past either end.
bool isNumberLike(const QString& word) {
  return spokenNumbers().contains(word) || (!word.isEmpty() && word[0].isNumber());
}

const QSet<QString>& clauseOpeners() {
  static const QSet<QString> words{"so", "yeah", "okay", "ok", "well", "alright", "like", "honestly"};
  return words;
}

const QSet<QString>& clauseStarts() {
  static const QSet<QString> words{"the", "our", "my",  "your", "their", "his", "her", "its",  "this", "these",
                                   "those", "we", "i", "you",  "he",    "she", "they", "it", "there"};
  return words;
}

// Several passes can find the same span, so a length is stored once per position, while different
// lengths stay side by side.
void add(Spans& spans, qsizetype position, qsizetype length) {
  QList<qsizetype>& lengths = spans[position];
  if (!lengths.contains(length)) lengths.append(length);
}

// The mark may stand anywhere between the two words, and a line break ends a sentence too.
bool endsSentenceGap(const QString& gap) {
  return gap.contains(QLatin1Char('.')) || gap.contains(QLatin1Char('?')) || gap.contains(QLatin1Char('!')) ||
         gap.contains(QLatin1Char('\n'));
}

// The words without hesitations, together with the raw text between them. A phrase broken up by a
// hesitation still matches, while the punctuation around that hesitation stays visible through
// `gap`.
class Reading {
 public:
  // `tokensOfText` are `tokens(text)`.
  Reading(const QString& text, const QList<Token>& tokensOfText, const QString& languageCode) : text_(text) {
    const Hesitations::HesitationWords hesitations(languageCode);
    for (const Token& token : tokensOfText) {
      if (hesitations.contains(token.text)) continue;
      words_.append(token);
    }
  }

  qsizetype size() const { return words_.size(); }
  QString word(qsizetype p) const { return p >= 0 && p < words_.size() ? words_[p].text : QString(); }
  const Token& token(qsizetype p) const { return words_[p]; }

  // `p` may run from 0 to `size()`: 0 gives the text before the first word, `size()` the tail
  // after the last. Dropped hesitations fall inside the gap, so if "um" is one, the gap before
  // "so" in "well, um, so" is ", um, ".
  QString gap(qsizetype p) const {
    const qsizetype start = p == 0 ? 0 : words_[p - 1].location + words_[p - 1].length;
    const qsizetype end = p < words_.size() ? words_[p].location : text_.size();
    return text_.mid(start, end - start);
  }
  // The text after the span of `length` words at `p`.
  QString after(qsizetype p, qsizetype length) const { return gap(p + length); }
  bool opensSentence(qsizetype p) const { return p == 0 || endsSentenceGap(gap(p)); }

 private:
  // Held by reference, so the text must outlive the reading; the token locations index into it.
  const QString& text_;
  QList<Token> words_;
};

// Each phrase is tried on its own, so nested ones are both recorded: "So, the thing is, we left"
// gives length 4 at position 0 and length 3 at position 1.
void fillerPhrases(const Reading& r, qsizetype p, Spans& spans) {
  static const QList<QStringList> phrases{{"so", "the", "thing", "is"}, {"the", "thing", "is"}, {"you", "know"},
                                          {"i", "mean"},                {"kind", "of"},          {"sort", "of"}};
  const qsizetype n = r.size();
  for (const QStringList& phrase : phrases) {
    const qsizetype k = phrase.size();
    if (p + k > n) continue;
    bool equal = true;
    for (qsizetype j = 0; j < k && equal; ++j) equal = r.word(p + j) == phrase[j];
    if (!equal) continue;
    const bool commaAfter = r.after(p, k).contains(QLatin1Char(','));
    // A comma after the phrase must be paired with a comma or a sentence start before it, as in
    // "it was, kind of, late". "kind of" and "sort of" have no other way to qualify.
    const bool setOff = commaAfter && (r.opensSentence(p) || r.gap(p).contains(QLatin1Char(',')));
    const QString behind = r.word(p + k);
    const QString prev = r.word(p - 1);
    // Without such commas the neighbours must show the pause. "It is you know hard" passes, since
    // "is" stands before the phrase and "hard" is not a listed word that could begin what is
    // known.
    const bool removable =
        setOff ||
        (phrase == QStringList{"you", "know"} && isOneOf(prev, {"is", "are", "was", "were", "be"}) &&
         !isOneOf(behind, {"the", "a", "an", "it", "that", "what", "how", "who", "where", "if"})) ||
        (phrase == QStringList{"i", "mean"} && r.opensSentence(p) &&
         !isOneOf(behind, {"it", "what", "that", "this", "business"})) ||
        (phrase.contains(QStringLiteral("thing")) && r.opensSentence(p) &&
         (commaAfter || EnglishFillerContext::cues().contains(behind) || clauseStarts().contains(behind)));
    if (removable) add(spans, p, k);
  }
}

// A word that opens a sentence is left wholly to `canDropOpening`. Inside a sentence, "so", "yeah"
// and "okay" add nothing here.
void singleFiller(const Reading& r, qsizetype p, Spans& spans) {
  const QString w = r.word(p);
  if (!isOneOf(w, {"like", "basically", "actually", "literally", "so", "well", "yeah", "okay"})) return;
  const QString prev = r.word(p - 1);
  const QString next = r.word(p + 1);
  const bool commaAfter = r.after(p, 1).contains(QLatin1Char(','));
  const bool commaBefore = r.gap(p).contains(QLatin1Char(','));
  if (r.opensSentence(p)) {
    bool followsFiller = p > 0;
    // Runs from the first word of the text, not of the sentence, so one earlier word that is not a
    // cue makes this false.
    for (qsizetype j = 0; j < p && followsFiller; ++j) followsFiller = EnglishFillerContext::cues().contains(r.word(j));
    if (EnglishFillerContext::canDropOpening(w, next, r.word(p + 2), commaAfter, followsFiller)) add(spans, p, 1);
    return;
  }
  if (isOneOf(w, {"basically", "actually", "literally", "well"})) {
    // "It was, actually, fine" gives a span; "it was actually fine" does not.
    if (commaBefore && commaAfter) add(spans, p, 1);
    return;
  }
  if (w != QLatin1String("like")) return;
  if (isNumberLike(next)) return;
  if (isOneOf(prev, {"i", "we", "you", "they", "he", "she", "would", "do", "don't", "didn't", "really", "also", "to",
                     "if", "looks", "look", "sounds", "feels", "seems", "felt"})) {
    return;
  }
  // By now the listed verbs and pronouns before "like" are ruled out, so what remains needs a
  // comma before it or a fixed pair of neighbours, such as "prefer like if".
  const bool removable =
      (commaBefore && (commaAfter || EnglishFillerContext::subjects().contains(next))) ||
      (next == QLatin1String("if") && isOneOf(prev, {"prefer", "preferred", "want", "wanted"})) ||
      (EnglishCleanupRules::beforeQuestionWord().contains(prev) && EnglishCleanupRules::questionWords().contains(next)) ||
      (EnglishCleanupRules::beforeObject().contains(prev) &&
       isOneOf(next, {"the", "a", "an", "some", "this", "these", "those", "our", "my", "your", "their"}));
  if (removable) add(spans, p, 1);
}

// The clean-up's own filler removals, admitted only where the guard's judgement of the speaker's
// words agrees: a pass must not be able to vouch for its own mistakes.
void englishFillerRanges(const QString& text, const Reading& r, Spans& spans) {
  const QList<EnglishCleanupRules::TextRange> ranges = EnglishCleanupRules::fillerRanges(text);
  if (ranges.isEmpty()) return;
  const QStringList spaced = EnglishCleanupRules::splitWords(text);
  QList<qsizetype> starts;
  for (qsizetype from = 0, k = 0; k < spaced.size(); ++k) {
    // Searching on from the end of the previous word keeps repeats apart: "the the cat" gives 0, 4
    // and 8, where a search from 0 would find the first "the" twice.
    const qsizetype at = text.indexOf(spaced[k], from);
    starts.append(at);
    from = at + spaced[k].size();
  }
  // Turns character ranges into the flags that `removesOnlyFillers` expects: a word is flagged
  // when it begins inside a range, whose end is exclusive.
  auto maskOf = [&](const QList<EnglishCleanupRules::TextRange>& chosen) {
    QList<bool> removed(spaced.size(), false);
    for (qsizetype k = 0; k < spaced.size(); ++k) {
      for (const auto& range : chosen) {
        if (starts[k] >= range.location && starts[k] < range.location + range.length) removed[k] = true;
      }
    }
    return removed;
  };
  // All ranges are judged together first, because a filler may qualify only when its neighbour
  // goes too, as in a run of openers. If that fails, each range must pass with every other word
  // kept.
  const bool allAgreed = removesOnlyFillers(spaced, maskOf(ranges));
  for (const auto& range : ranges) {
    if (!allAgreed && !removesOnlyFillers(spaced, maskOf({range}))) continue;
    // Translates the character range into positions of the reading. Hesitations have no position
    // there, so a range over "um, you know" counts 2 words if "um" is one, and a range of
    // hesitations alone adds nothing.
    qsizetype first = -1;
    qsizetype count = 0;
    for (qsizetype p = 0; p < r.size(); ++p) {
      const qsizetype start = r.token(p).location;
      if (start >= range.location && start < range.location + range.length) {
        if (first < 0) first = p;
        ++count;
      }
    }
    if (count > 0) add(spans, first, count);
  }
}

void clauseOpenersAndRepeats(const Reading& r, Spans& spans) {
  const qsizetype n = r.size();
  qsizetype s = 0;
  for (qsizetype p = 0; p < n; ++p) {
    // `s` is the first position of the current sentence; an opener qualifies only if every word
    // from `s` up to it is an opener or a cue as well.
    if (p > 0 && endsSentenceGap(r.gap(p))) s = p;
    const QString w = r.word(p);
    if (!clauseOpeners().contains(w) || p + 1 >= n) continue;
    bool onlyOpenersBefore = true;
    for (qsizetype j = s; j < p && onlyOpenersBefore; ++j) {
      onlyOpenersBefore = clauseOpeners().contains(r.word(j)) || EnglishFillerContext::cues().contains(r.word(j));
    }
    if (!onlyOpenersBefore) continue;
    const QString next = r.word(p + 1);
    // `keeps()` maps an opener to the following words that hold it in place.
    const auto kept = LeadingFillers::keeps().constFind(w);
    if (kept != LeadingFillers::keeps().constEnd() && kept->contains(next)) continue;
    if (w == QLatin1String("like")) {
      if (isOneOf(next, {"a", "an", "father", "mother"}) || isNumberLike(next)) continue;
      if (isOneOf(next, {"i", "we", "you", "he", "she", "they"}) && EnglishCleanupRules::reported().contains(r.word(p + 2))) {
        continue;
      }
      bool commaInRest = false;
      // Looks for a comma from "like" to the end of its sentence, the tail of the text included.
      // "Like the others, we left" has one after "others", so "like" stays as a comparison.
      for (qsizetype j = p + 1; j <= n && !commaInRest; ++j) {
        const QString gap = r.gap(j);
        const qsizetype stop = [&] {
          for (qsizetype c = 0; c < gap.size(); ++c) {
            if (QStringLiteral(".?!\n").contains(gap[c])) return c;
          }
          return gap.size();
        }();
        // A comma behind the sentence mark belongs to the next sentence and is cut off.
        commaInRest = gap.left(stop).contains(QLatin1Char(','));
        if (stop < gap.size()) break;
      }
      if (commaInRest) continue;
    }
    // "Honestly we left" does not qualify through its "we", but in "so honestly we left" the word
    // is no longer first in its sentence and the same "we" is enough.
    const bool startsClause = clauseStarts().contains(next) && !(w == QLatin1String("honestly") && p == s);
    if (clauseOpeners().contains(next) || EnglishFillerContext::cues().contains(next) || startsClause) add(spans, p, 1);
  }
  for (qsizetype p = 0; p < n; ++p) {
    // Records the first copy of a run of one to four words that is repeated at once: "we can we
    // can go" gives length 2 at position 0. The bound keeps both copies inside the list, and
    // punctuation between them makes no difference.
    for (qsizetype k = 1; k <= 4 && p + 2 * k <= n; ++k) {
      bool repeated = true;
      for (qsizetype j = 0; j < k && repeated; ++j) repeated = r.word(p + j) == r.word(p + k + j);
      if (repeated) add(spans, p, k);
    }
  }
}

}  // namespace

QHash<qsizetype, QList<qsizetype>> contextualFillerLengths(const QString& text, const QString& languageCode) {
  return tokenreadings::contextualFillerLengths(text, tokens(text), languageCode);
}

// Spares a caller that already has the tokens a second walk over the text. They must come from
// this same `text`, because their locations are used to cut the gaps from it.
QHash<qsizetype, QList<qsizetype>> tokenreadings::contextualFillerLengths(const QString& text, const QList<Token>& tokensOfText,
                                                                          const QString& languageCode) {
  Spans spans;
  const Reading reading(text, tokensOfText, languageCode);
  for (qsizetype p = 0; p < reading.size(); ++p) {
    fillerPhrases(reading, p, spans);
    singleFiller(reading, p, spans);
  }
  // A prefix test, so "en-GB" counts as well; an empty code gets only the two passes above.
  if (languageCode.startsWith(QLatin1String("en"))) {
    englishFillerRanges(text, reading, spans);
    clauseOpenersAndRepeats(reading, spans);
  }
  return spans;
}

}  // namespace pellumar::TranscriptSemanticGuard
