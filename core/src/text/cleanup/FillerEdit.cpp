/*
 * Removes filler words from one sentence and can report the same removals as ranges in a text.
 * fillerEdit() first peels opening fillers off the front, one span at a time, until openerSpan()
 * answers 0. It then passes the rest to removeInnerFillers(), which fills the output.
 * fillerRanges() cuts a text into sentences, runs fillerEdit() on them and maps the removed word
 * positions back to characters.
 */
#include "pellumar/core/text/cleanup/FillerEdit.h"

#include "pellumar/core/base/RegexCache.h"
#include "pellumar/core/text/cleanup/CleanupWords.h"
#include "pellumar/core/text/cleanup/EnglishFillerContext.h"
#include "text/cleanup/InnerFillers.h"

#include "base/TextRuns.h"

#include <algorithm>
#include <memory>

namespace pellumar::EnglishCleanupRules {

namespace {


// The first match wins, so «let me think so» has to stand before «let me think»; otherwise its
// «so» would be left behind.
const QList<QStringList>& openerPhrases() {
  static const QList<QStringList> phrases{{"i", "mean"}, {"you", "know"}, {"let", "me", "think", "so"}, {"let", "me", "think"}};
  return phrases;
}

// A single word outside this set ends the opening stage, apart from «honestly», which openerSpan()
// handles on its own.
const WordSet& openers() {
  static const WordSet words{"yeah", "yep",   "okay",    "ok",    "so",     "well",   "like",
                             "basically", "um", "uh", "alright", "right", "anyway", "anyways"};
  return words;
}

// Opening words that carry meaning before the word after them («so much», «like five»).
bool keepsOpener(const QStringList& words, qsizetype i, const QString& w, const QString& next, const QString& following) {
  // A bare «basically» stays unless another filler stands beside it: «basically done» keeps it,
  // «so basically done» does not.
  if (w == QLatin1String("basically") && trailing(words[i]).isEmpty() &&
      !isOneOf(next, {"so", "um", "uh", "like", "yeah", "okay", "ok"}) &&
      (i == 0 || !isOneOf(core(words[i - 1]), {"yeah", "okay", "ok", "so", "um", "uh"}))) {
    return true;
  }
  if (w == QLatin1String("well") && isOneOf(next, {"done", "said", "played", "known", "enough"})) return true;
  if (w == QLatin1String("so") && isOneOf(next, {"far", "much", "many", "long", "good", "great", "glad", "sorry", "yeah",
                                                  "true", "cool", "close", "fast", "happy", "proud", "excited"})) {
    return true;
  }
  if (w == QLatin1String("like")) {
    if (isOneOf(next, {"this", "that", "a", "an"}) || numberWords().contains(next) ||
        (!next.isEmpty() && next[0].isNumber()) || weekdays().contains(next) || months().contains(next)) {
      return true;
    }
    if (isOneOf(next, {"i", "you", "we", "they", "he", "she"}) && reported().contains(following)) return true;
  }
  // These form a phrase with the next word, as in «right now» or «okay with», and removal would
  // break it.
  return isOneOf(w, {"right", "alright", "okay", "ok"}) &&
         isOneOf(next, {"now", "here", "there", "away", "then", "with", "to", "for"});
}

// How many opening words at `i` are a filler; 0 when the leading stage ends there.
qsizetype openerSpan(const QStringList& words, qsizetype i) {
  // Expects that the words before `i` were already taken as fillers, because a position above 0 is
  // passed on below as «follows a filler».
  const qsizetype n = words.size();
  auto coreAt = [&](qsizetype k) { return k < n ? core(words[k]) : QString(); };
  for (const QStringList& phrase : openerPhrases()) {
    const qsizetype length = phrase.size();
    if (i + length > n) continue;
    bool equal = true;
    for (qsizetype k = 0; k < length && equal; ++k) equal = core(words[i + k]) == phrase[k];
    if (!equal) continue;
    const QString after = coreAt(i + length);
    // Without the comma the phrase may be the statement itself, as in «you know the answer».
    if (phrase == QStringList{"you", "know"} && !trailing(words[i + 1]).contains(QLatin1Char(','))) continue;
    if (phrase == QStringList{"i", "mean"} && isOneOf(after, {"it", "what", "that", "this", "business"})) continue;
    return length;
  }
  const QString w = coreAt(i);
  const QString next = coreAt(i + 1);
  const QString following = coreAt(i + 2);
  // «honestly» opens with a filler only when another one follows it: it goes from «honestly so we
  // left» and stays in «honestly we left».
  if (!openers().contains(w)) {
    if (w == QLatin1String("honestly") && i + 1 < n && isOneOf(next, {"so", "like", "um", "basically"})) return 1;
    return 0;
  }
  if (keepsOpener(words, i, w, next, following)) return 0;
  const bool paused = trailing(words[i]).contains(QLatin1Char(','));
  return EnglishFillerContext::canDropOpening(w, next, following, paused, i > 0) ? 1 : 0;
}

}  // namespace

FillerEditResult fillerEdit(const QStringList& words) {
  FillerEditResult result;
  const qsizetype n = words.size();
  if (n == 0) return result;
  const bool startsUpper = !words.front().isEmpty() && words.front()[0].isUpper();
  bool changed = false;
  qsizetype i = 0;
  bool heldBack = false;
  while (true) {
    const qsizetype span = openerSpan(words, i);
    if (span == 0) break;
    // At least two words must remain. In «um okay» dropping «um» would leave one, so it is held
    // back and the inner pass is told to keep it.
    if (n - (i + span) < 2) {
      heldBack = true;
      break;
    }
    result.deleted.append({i, i + span});
    changed = true;
    i += span;
  }
  // The call has to stand before `||`. The other way round, an opening removal would skip it, and
  // the output would stay empty because the kept words are added there.
  changed = detail::removeInnerFillers(words, i, heldBack, result) || changed;
  if (changed && !result.output.isEmpty()) {
    // The capital is restored before stray commas are cut from the front of the first word.
    if (startsUpper) result.output.front() = capitalized(result.output.front());
    while (result.output.front().startsWith(QLatin1Char(','))) result.output.front().remove(0, 1);
  }
  // A final «so» is recorded after the other removals even when it stands before one of them: «we
  // can go so um» yields 4 to 5 and then 3 to 4. fillerRanges() passes on the order it finds here.
  std::stable_sort(result.deleted.begin(), result.deleted.end(),
                   [](const WordRange& a, const WordRange& b) { return a.begin < b.begin; });
  return result;
}

// A double quote or backtick anywhere gives no ranges for the whole text.
QList<TextRange> fillerRanges(const QString& text) {
  QList<TextRange> ranges;
  if (text.contains(QLatin1Char('"')) || text.contains(QChar(0x201C)) || text.contains(QChar(0x201D)) ||
      text.contains(QLatin1Char('`'))) {
    return ranges;
  }
  QList<TextRange> pending;
  auto close = [&] {
    QStringList words;
    for (const TextRange& range : pending) words.append(text.mid(range.location, range.length));
    for (const WordRange& removed : fillerEdit(words).deleted) {
      // A range runs from the start of its first word to the end of its last, blanks between them
      // included: «You know, we left» gives location 0 and length 9. `end` is exclusive, hence the
      // minus one.
      const TextRange& first = pending[removed.begin];
      const TextRange& last = pending[removed.end - 1];
      ranges.append({first.location, last.location + last.length - first.location});
    }
    pending.clear();
  };
  for (const Regex::RegexSpan& run : textruns::nonBlankRuns(text)) {
    const qsizetype start = run.start;
    const qsizetype end = run.end;
    if (!pending.isEmpty()) {
      const qsizetype gapStart = pending.last().location + pending.last().length;
      // A line break ends a sentence even without a closing mark. It lies in the gap between two
      // runs, so the gap is what gets searched.
      if (text.mid(gapStart, start - gapStart).contains(QLatin1Char('\n'))) close();
    }
    pending.append({start, end - start});
    if (closesSentence(text.mid(start, end - start))) close();
  }
  // Takes the last sentence when no mark closed it; with nothing pending it adds nothing.
  close();
  return ranges;
}

}  // namespace pellumar::EnglishCleanupRules
