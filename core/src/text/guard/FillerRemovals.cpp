/*
 * Decides whether the words missing from a cleaned-up transcript were all fillers. One entry point
 * aligns the candidate text with the original words to get a removed flag for each word; the other
 * starts from such flags. Both then put each flagged word to a judge that sees the whole word list
 * and the whole set of flags, since a word often counts as filler only when certain neighbours go
 * with it. One refusal rejects the whole edit. The rules mostly look at the nearest kept word in
 * the same sentence, so sentence bounds are worked out before any word is judged.
 */
#include "pellumar/core/text/PunctuationRules.h"
#include "pellumar/core/text/cleanup/CleanupWords.h"
#include "pellumar/core/text/cleanup/EnglishFillerContext.h"
#include "pellumar/core/text/guard/TranscriptSemanticGuard.h"

namespace pellumar::TranscriptSemanticGuard {

namespace {

using EnglishCleanupRules::core;
using EnglishCleanupRules::trailing;

using EnglishCleanupRules::isOneOf;

// Closing marks are walked over first, so a word like «done.")» still ends on its full stop. An
// empty word, or one of closing marks alone, leaves `end` at 0 and ends nothing.
bool endsSentence(const QString& word) {
  // A sentence mark at the end, optionally followed by closing quotes and parentheses.
  qsizetype end = word.size();
  while (end > 0 && QStringLiteral("\"\u201d\u2019)").contains(word[end - 1])) --end;
  return end > 0 && QStringLiteral(".!?").contains(word[end - 1]);
}

// The speaker's words with the sentence each belongs to, judged one removal at a time.
class Judge {
 public:
  // Gives each word the inclusive bounds of its sentence. For "Yes. We go" the starts are 0, 1, 1
  // and the ends 0, 2, 2; words after the last sentence mark run to the end of the list.
  Judge(const QStringList& words, const QList<bool>& removed) : words_(words), removed_(removed) {
    qsizetype start = 0;
    for (qsizetype k = 0; k < words.size(); ++k) {
      sentenceStart_.append(start);
      if (endsSentence(words[k])) start = k + 1;
    }
    for (qsizetype k = words.size() - 1, end = words.size() - 1; k >= 0; --k) {
      if (endsSentence(words[k])) end = k;
      sentenceEnd_.prepend(end);
    }
  }

  // Expects a `k` that is flagged as removed. The order of the tests matters: hesitations and
  // stutters pass wherever they stand, words with nothing kept before them get the opening rules,
  // and only words inside a sentence reach the rest. A word that no rule names is refused.
  bool removable(qsizetype k) const {
    const QString w = coreAt(k);
    if (isOneOf(w, {"um", "uh", "uhm", "erm", "hmm", "ah"})) return true;
    if (isStutter(k)) return true;
    // An opening word is decided by the opening rules alone («like I said» keeps its "like").
    if (opensSentence(k)) return opensAsFiller(k);
    if (w == QLatin1String("like")) return hedges(k);
    if (w == QLatin1String("you") || w == QLatin1String("know")) return pausesWithYouKnow(k);
    if (w == QLatin1String("basically")) {
      // "It was, basically, done" passes because the kept word "was," carries a comma; "it was
      // basically done" does not.
      const qsizetype before = keptBefore(k);
      return before >= 0 && trailing(words_[before]).contains(QLatin1Char(','));
    }
    if (w == QLatin1String("so")) return danglesAtEnd(k);
    return false;
  }

 private:
  // An index outside the list gives an empty string, so callers may look a word or two past either
  // end without checking.
  QString coreAt(qsizetype k) const { return k >= 0 && k < words_.size() ? core(words_[k]) : QString(); }
  bool isRemoved(qsizetype k) const { return k >= 0 && k < removed_.size() && removed_[k]; }

  // Stays inside the sentence and skips removed words. In "well so we go" with the first two
  // flagged, "we" has nothing kept before it and so opens the sentence.
  qsizetype keptBefore(qsizetype k) const {
    for (qsizetype j = k - 1; j >= sentenceStart_[k]; --j) {
      if (!isRemoved(j)) return j;
    }
    return -1;
  }
  qsizetype keptAfter(qsizetype k) const {
    for (qsizetype j = k + 1; j <= sentenceEnd_[k]; ++j) {
      if (!isRemoved(j)) return j;
    }
    return -1;
  }
  QString prevKept(qsizetype k) const { return coreAt(keptBefore(k)); }

  bool opensSentence(qsizetype k) const { return keptBefore(k) < 0; }

  // One copy may go only if the copy beside it is kept, so a pair cannot vanish whole, and only if
  // no mark follows the first copy. Both sides are tested because either copy may be the flagged
  // one: `dropsOnlyFillers` matches "the the cat" to "the cat" by flagging the second "the".
  bool isStutter(qsizetype k) const {
    static const QSet<QString> shortWords{"i",  "the", "a",  "we", "he", "she", "it", "they", "to",
                                          "and", "so", "my", "our", "is", "in", "on", "of",  "you"};
    const QString w = coreAt(k);
    if (!shortWords.contains(w)) return false;
    const bool repeatsNext = k + 1 < words_.size() && !isRemoved(k + 1) && coreAt(k + 1) == w && trailing(words_[k]).isEmpty();
    const bool repeatsPrevious = k > 0 && !isRemoved(k - 1) && coreAt(k - 1) == w && trailing(words_[k - 1]).isEmpty();
    return repeatsNext || repeatsPrevious;
  }

  // An opening word with no content of its own: the shared opening-word decision, or a word in a
  // removed run of fillers, or part of a spoken pause phrase.
  bool opensAsFiller(qsizetype k) const {
    const QString w = coreAt(k);
    const qsizetype end = sentenceEnd_[k];
    if (w == QLatin1String("i") && coreAt(k + 1) == QLatin1String("mean") && isRemoved(k + 1)) {
      return !isOneOf(coreAt(k + 2), {"it", "what", "that", "this", "business"});
    }
    if (w == QLatin1String("mean") && coreAt(k - 1) == QLatin1String("i") && isRemoved(k - 1)) {
      return !isOneOf(coreAt(k + 1), {"it", "what", "that", "this", "business"});
    }
    if (isOneOf(w, {"you", "know"})) return pausesWithYouKnow(k);
    if (isOneOf(w, {"let", "me", "think"})) return partOfLetMeThink(k);
    if (isOneOf(w, {"the", "thing", "is"})) return partOfTheThingIs(k);
    if (!EnglishFillerContext::cues().contains(w) &&
        !isOneOf(w, {"right", "yep", "anyway", "anyways", "honestly", "actually", "literally"})) {
      return false;
    }
    // At the sentence's last word this is -1, which makes `nextCore` empty and `isRemoved(next)`
    // false, so the word cannot lean on the next sentence.
    const qsizetype next = k + 1 <= end ? k + 1 : -1;
    const QString nextCore = coreAt(next);
    if (w == QLatin1String("like") &&
        (EnglishCleanupRules::numberWords().contains(nextCore) || isOneOf(nextCore, {"this", "that", "these", "those"}))) {
      return false;
    }
    if (w == QLatin1String("honestly")) return isRemoved(next) || trailing(words_[k]).contains(QLatin1Char(','));
    const bool paused = trailing(words_[k]).contains(QLatin1Char(','));
    // Only words with nothing kept before them get here, so `k > sentenceStart_[k]` means that
    // removed words precede this one.
    if (EnglishFillerContext::canDropOpening(w, nextCore, coreAt(k + 2), paused, k > sentenceStart_[k])) return true;
    // A run of openers removed together («yeah so we go»): each leans on the one after it.
    return isRemoved(next) && removable(next);
  }

  bool partOfLetMeThink(qsizetype k) const {
    // `k` may be any of the three words, so each start that could cover it is tried: for "me" at
    // index 1 these are -1, 0 and 1, and 0 matches. The phrase must go whole.
    for (qsizetype start = k - 2; start <= k; ++start) {
      if (start < 0 || coreAt(start) != QLatin1String("let") || coreAt(start + 1) != QLatin1String("me") ||
          coreAt(start + 2) != QLatin1String("think")) {
        continue;
      }
      if (isRemoved(start) && isRemoved(start + 1) && isRemoved(start + 2) && keptBefore(start) < 0) return true;
    }
    return false;
  }

  bool partOfTheThingIs(qsizetype k) const {
    for (qsizetype start = k - 2; start <= k; ++start) {
      if (start < 0 || coreAt(start) != QLatin1String("the") || coreAt(start + 1) != QLatin1String("thing") ||
          coreAt(start + 2) != QLatin1String("is")) {
        continue;
      }
      const bool all = isRemoved(start) && isRemoved(start + 1) && isRemoved(start + 2);
      // Being removed whole is not enough here: without a comma or a cue word after it, "is" may
      // be the verb of the sentence.
      const bool paused = trailing(words_[start + 2]).contains(QLatin1Char(',')) ||
                          EnglishFillerContext::cues().contains(coreAt(start + 3));
      if (all && paused && keptBefore(start) < 0) return true;
    }
    return false;
  }

  // «you know,» as a pause: both words go, "know" is followed by a mark, and it is not a question
  // or an object clause («do you know what», «you know it works»).
  bool pausesWithYouKnow(qsizetype k) const {
    // A "know" at index 0 makes `you` -1; `coreAt` then returns an empty string and the next test
    // leaves before `words_` is indexed.
    const qsizetype you = coreAt(k) == QLatin1String("you") ? k : k - 1;
    if (coreAt(you) != QLatin1String("you") || coreAt(you + 1) != QLatin1String("know")) return false;
    if (!isRemoved(you) || !isRemoved(you + 1)) return false;
    if (trailing(words_[you + 1]).isEmpty()) return false;
    const QString before = prevKept(you);
    return !isOneOf(before, {"do", "did", "don't", "didn't", "if", "as", "would", "will", "can", "could", "should",
                             "what", "how", "whether", "because", "let", "i", "we", "might", "may", "to", "have", "does"});
  }

  // A hedging "like"; the "like" of comparison, taste, quantity or a question stays.
  bool hedges(qsizetype k) const {
    // These are kept neighbours, not adjacent ones: in "about like um 5 people" with "um" removed,
    // the next word is "5", so "like" stays as part of a quantity.
    const QString before = prevKept(k);
    const qsizetype nextIndex = keptAfter(k);
    const QString next = coreAt(nextIndex);
    const QString mark = trailing(words_[k]);
    if (EnglishCleanupRules::numberWords().contains(next) || (!next.isEmpty() && next[0].isNumber()) ||
        next.startsWith(QLatin1Char('$')) || EnglishCleanupRules::weekdays().contains(next) ||
        EnglishCleanupRules::months().contains(next)) {
      return false;
    }
    if (isOneOf(before, {"looks", "look", "looked", "seems", "seem", "feel", "feels", "felt", "sounds", "sound", "would",
                         "do", "don't", "didn't", "does", "i", "we", "you", "they", "he", "she", "to", "i'd", "we'd",
                         "you'd", "they'd", "whatever", "what", "might", "really", "also", "if"})) {
      return false;
    }
    if (nextIndex < 0) {
      // The last word: a question about what something is like keeps it.
      QStringList sentence = words_.mid(sentenceStart_[k], sentenceEnd_[k] - sentenceStart_[k] + 1);
      if (mark.contains(QLatin1Char('?')) || PunctuationRules::looksLikeQuestion(sentence.join(QLatin1Char(' ')))) {
        return false;
      }
      // With no kept word after it, "like" needs a mark of its own or removed words behind it in
      // the sentence.
      return !mark.isEmpty() || k < sentenceEnd_[k];
    }
    // "She was like, no way" introduces speech, so this comma does not mark a pause.
    if (isOneOf(before, {"it's", "is", "was", "that's"}) && mark.contains(QLatin1Char(','))) return false;
    if (isOneOf(next, {"this", "that", "these", "those"}) && !EnglishCleanupRules::beforeObject().contains(before)) {
      return false;
    }
    static const QSet<QString> be{"is", "are", "was", "were", "be", "been", "being", "am", "it's", "that's", "he's",
                                  "she's", "we're", "they're", "i'm", "you're", "there's"};
    // "It's like a dream" is a comparison and stays; "it's like really late" falls through and may
    // lose the word.
    if (be.contains(before) && isOneOf(next, {"a", "an", "the", "it", "him", "her", "them", "me", "us", "you", "to",
                                              "what", "how", "my", "our", "your", "his", "their"})) {
      return false;
    }
    return true;
  }

  bool danglesAtEnd(qsizetype k) const {
    if (keptAfter(k) >= 0) return false;
    if (k - sentenceStart_[k] < 3) return false;
    return !isOneOf(prevKept(k), {"think", "hope", "guess", "said", "do", "not", "believe", "and", "or", "suppose", "say"});
  }

  // Both lists are held by reference and must outlive the judge.
  const QStringList& words_;
  const QList<bool>& removed_;
  QList<qsizetype> sentenceStart_;
  QList<qsizetype> sentenceEnd_;
};

}  // namespace

// An edit that removes nothing passes. `removed` may be shorter than `original`; words without a
// flag count as kept.
bool removesOnlyFillers(const QStringList& original, const QList<bool>& removed) {
  const Judge judge(original, removed);
  for (qsizetype k = 0; k < original.size(); ++k) {
    if (k < removed.size() && removed[k] && !judge.removable(k)) return false;
  }
  return true;
}

// Aligns greedily from the left: a word takes the next candidate tokens if all its own match them,
// and is flagged otherwise.
bool dropsOnlyFillers(const QStringList& original, const QString& candidate) {
  const QStringList wanted = normalizedTokens(candidate);
  QList<bool> removed(original.size(), false);
  qsizetype next = 0;
  for (qsizetype k = 0; k < original.size(); ++k) {
    const QStringList own = normalizedTokens(original[k]);
    // A word without tokens, such as a lone dash, is never flagged, so its loss is not judged
    // here.
    if (own.isEmpty()) continue;
    // A word matches in full or not at all. "well-known" against "known" is flagged whole, and the
    // unused "known" then fails the count below.
    bool matches = next + own.size() <= wanted.size();
    for (qsizetype t = 0; matches && t < own.size(); ++t) matches = wanted[next + t] == own[t];
    if (matches) {
      next += own.size();
    } else {
      removed[k] = true;
    }
  }
  // Candidate tokens left over mean that something was added, changed or moved, which removals
  // alone cannot explain.
  if (next != wanted.size()) return false;
  return removesOnlyFillers(original, removed);
}

}  // namespace pellumar::TranscriptSemanticGuard
