// The Review side of learned vocabulary: the words of the text as dictated and as the user
// confirmed it are aligned, and each small change between aligned words becomes a fix.
#include <QHash>
#include <algorithm>

#include "learning/CommonSubsequenceTable.h"
#include "learning/ReviewWords.h"
#include "learning/VocabularyText.h"
#include "pellumar/core/learning/LearnedVocabulary.h"
#include "pellumar/core/text/CommonWords.h"

namespace pellumar::LearnedVocabulary {

namespace vt = vocabularytext;

namespace {

// Aligning longer changed middles would cost more than a confirmation may spend.
constexpr qsizetype largestAlignment = 250'000;
// An edit that leaves more than this share of the words unmatched is a rewrite, not a fix.
constexpr double modestShare = 0.4;
constexpr qsizetype longestGap = 3;
constexpr qsizetype shortText = 4;

// Word indices of two aligned words, one in each text.
struct Pair {
  qsizetype original;
  qsizetype edited;
};

// A longest common subsequence of two key lists; on a tie the word of the original is skipped.
void appendMatchingOffsets(const ReviewWords& original, const ReviewWords& edited, qsizetype from,
                           qsizetype originalEnd, qsizetype editedEnd, std::vector<Pair>& pairs) {
  const qsizetype originalCount = originalEnd - from;
  const qsizetype editedCount = editedEnd - from;
  if (originalCount <= 0 || editedCount <= 0) return;
  // The equal leading words have been cut off, so both middles start at the same index. Offsets
  // within the spans need from added back to become word indices.
  const std::span<const QString> left(original.keys.constData() + from, static_cast<size_t>(originalCount));
  const std::span<const QString> right(edited.keys.constData() + from, static_cast<size_t>(editedCount));
  const CommonSubsequenceTable common(left, right);
  qsizetype i = 0;
  qsizetype j = 0;
  while (i < originalCount && j < editedCount) {
    if (left[static_cast<size_t>(i)] == right[static_cast<size_t>(j)]) {
      pairs.push_back(Pair{from + i, from + j});
      ++i;
      ++j;
    } else if (common.at(i + 1, j) < common.at(i, j + 1)) {
      ++j;
    } else {
      // For "a b" against "b a" both skips leave one common word, so the tie drops "a" of the
      // original and pairs the two "b"s.
      ++i;
    }
  }
}

// Deleting it after a word is worth learning: a real word that says nothing on its own.
bool canBeExtraWord(const QString& key) {
  return vt::characterCount(key) > 2 && vt::isAllLetters(key) && !vt::fillers().contains(key) &&
         !vt::calendarWords().contains(key) && !vt::protectedWords().contains(key);
}

// Judges single changes by how much of the whole text changed. measure() must run before
// acceptsReplacement() or isSmall(), which otherwise see zero counts and refuse too much. It holds
// references to both word lists, so they must outlive it.
class EditReading {
 public:
  EditReading(const ReviewWords& original, const ReviewWords& edited, const QStringList& knownTerms)
      : original_(original), edited_(edited) {
    for (const QString& term : knownTerms) known_.insert(vt::wordKey(term));
  }

  // Known to the user, or one word that would be learned anyway.
  bool isWanted(const QString& written) const {
    if (known_.contains(vt::wordKey(written))) return true;
    // Passing true for the sentence start means a capital alone does not make the word wanted, as
    // it may only open a sentence.
    return !written.contains(QLatin1Char(' ')) && isDistinctive(written, true, CommonWords::english());
  }

  // The first of the rules that decides; a short text is judged more leniently, since a few
  // words are all it has.
  bool acceptsReplacement(qsizetype originalFrom, qsizetype originalTo, qsizetype editedGap, const QString& heard,
                          const QString& written) const {
    const qsizetype originalGap = originalTo - originalFrom;
    if (longest_ <= shortText) {
      // One word exchanged for one word beside at least one unchanged word is clear enough, even
      // when the two sound nothing alike.
      if (matched_ >= 1 && originalGap == 1 && editedGap == 1) return true;
      if (vt::resembles(vt::wordKey(heard), vt::wordKey(written))) return true;
      if (originalGap >= 2 && isWanted(written)) {
        // Covers a replacement that equals the heard phrase without its last word. Unless the edit
        // is modest, that word must be one that can be dropped.
        const auto trimmed = original_.phrase(originalFrom, originalTo - 1);
        if (trimmed && vt::wordKey(*trimmed) == vt::wordKey(written))
          return modest_ || canBeExtraWord(original_.keys[originalTo - 1]);
      }
    }
    return modest_;
  }

  void measure(qsizetype matched) {
    matched_ = matched;
    longest_ = std::max(original_.count(), edited_.count());
    const qsizetype unmatched = longest_ - matched_;
    modest_ = static_cast<double>(unmatched) <= modestShare * static_cast<double>(longest_);
    // One changed word in a text of two is half of it, above the modest share, yet still a small
    // edit. Without the second test such short texts would teach nothing by deletion or
    // respelling.
    small_ = modest_ || unmatched == 1;
  }

  bool isSmall() const { return small_; }

 private:
  const ReviewWords& original_;
  const ReviewWords& edited_;
  QSet<QString> known_;
  qsizetype matched_ = 0;
  qsizetype longest_ = 0;
  bool modest_ = false;
  bool small_ = false;
};

bool hasLetter(const QString& text) {
  const QList<uint> scalars = text.toUcs4();
  return std::any_of(scalars.begin(), scalars.end(), [](uint s) { return QChar::isLetter(s); });
}

// Two passes are needed because a fix without a source can come before the one that has a source
// for the same replacement. The bare one is dropped, since the fuller fix already names the term.
QList<LearnedFix> keptFixes(const QList<LearnedFix>& found) {
  QSet<QString> replaced;
  for (const LearnedFix& fix : found) {
    if (!fix.source.isEmpty()) replaced.insert(fix.replacement.toLower());
  }
  QList<LearnedFix> kept;
  QSet<std::pair<QString, QString>> seen;
  for (const LearnedFix& fix : found) {
    if (!fix.isLearnable()) continue;
    if (fix.source.isEmpty() && replaced.contains(fix.replacement.toLower())) continue;
    // Fixes that differ only in case are the same, and the first spelling found is kept.
    const std::pair<QString, QString> identity{fix.source.toLower(), fix.replacement.toLower()};
    if (seen.contains(identity)) continue;
    seen.insert(identity);
    kept.append(fix);
  }
  return kept;
}

}  // namespace

// Pairs the equal words at both ends first and aligns only the middle, which keeps the costly
// table small. The gaps between neighbouring pairs are then read as replacements or deletions, and
// the pairs themselves as possible respellings.
QList<LearnedFix> substitutions(const QString& originalText, const QString& editedText, const QStringList& knownTerms) {
  const ReviewWords original(originalText);
  const ReviewWords edited(editedText);
  const qsizetype originalCount = original.count();
  const qsizetype editedCount = edited.count();
  if (originalCount == 0 || editedCount == 0) return {};
  qsizetype leading = 0;
  while (leading < std::min(originalCount, editedCount) && original.keys[leading] == edited.keys[leading]) ++leading;
  qsizetype trailing = 0;
  // Subtracting leading keeps a word from being matched from both ends: with "go go" against "go",
  // the single edited word is already used.
  while (trailing < std::min(originalCount, editedCount) - leading &&
         original.keys[originalCount - 1 - trailing] == edited.keys[editedCount - 1 - trailing]) {
    ++trailing;
  }
  const qsizetype originalMiddle = originalCount - leading - trailing;
  const qsizetype editedMiddle = editedCount - leading - trailing;
  // Middles of 500 by 500 words are still aligned; anything larger yields no fixes at all.
  if (originalMiddle * editedMiddle > largestAlignment) return {};
  std::vector<Pair> pairs;
  for (qsizetype i = 0; i < leading; ++i) pairs.push_back(Pair{i, i});
  appendMatchingOffsets(original, edited, leading, originalCount - trailing, editedCount - trailing, pairs);
  for (qsizetype k = 0; k < trailing; ++k) pairs.push_back(Pair{originalCount - trailing + k, editedCount - trailing + k});

  EditReading reading(original, edited, knownTerms);
  reading.measure(static_cast<qsizetype>(pairs.size()));
  // An end marker past both texts lets the loop read the gap after the last match. It is added
  // after measure(), so that it does not count as a matched word.
  pairs.push_back(Pair{originalCount, editedCount});
  QList<LearnedFix> found;
  // Starting at -1 makes the first gap begin at word 0.
  Pair previous{-1, -1};
  for (const Pair& pair : pairs) {
    const qsizetype originalFrom = previous.original + 1;
    const qsizetype editedFrom = previous.edited + 1;
    const qsizetype originalGap = pair.original - originalFrom;
    const qsizetype editedGap = pair.edited - editedFrom;
    if (originalGap >= 1 && originalGap <= longestGap && editedGap >= 1 && editedGap <= longestGap) {
      const auto heard = original.phrase(originalFrom, pair.original);
      const auto written = edited.phrase(editedFrom, pair.edited);
      bool onlyFillers = true;
      // Replacing nothing but fillers says nothing about how a term was misheard.
      for (qsizetype i = originalFrom; i < pair.original; ++i) onlyFillers = onlyFillers && vt::fillers().contains(original.keys[i]);
      if (heard && written && !onlyFillers && hasLetter(*heard) &&
          reading.acceptsReplacement(originalFrom, pair.original, editedGap, *heard, *written)) {
        found.append(LearnedFix{*heard, *written});
      }
    } else if (originalGap == 1 && editedGap == 0 && pair.edited > 0) {
      // A lone deletion has no replacement text, so the unchanged words before it are included. If
      // "open Postgres thing" becomes "open Postgres", the fix is "Postgres thing" to "Postgres",
      // provided "thing" may be dropped and "Postgres" is wanted.
      const qsizetype deleted = originalFrom;
      if (canBeExtraWord(original.keys[deleted]) && reading.isSmall()) {
        // One preceding word is tried before two; a two-word result is wanted only if it is among
        // the known terms.
        for (qsizetype n = 1; n <= 2 && n <= pair.edited && n <= deleted; ++n) {
          bool same = true;
          // The pair before the gap vouches for one word only, so the second has to be compared
          // here.
          for (qsizetype k = 1; k <= n; ++k) same = same && original.keys[deleted - k] == edited.keys[pair.edited - k];
          if (!same) continue;
          const auto heard = original.phrase(deleted - n, deleted + 1);
          const auto written = edited.phrase(pair.edited - n, pair.edited);
          if (heard && written && reading.isWanted(*written)) {
            found.append(LearnedFix{*heard, *written});
            break;
          }
        }
      }
    }
    // The words match by key but may be written differently, which teaches the spelling alone,
    // hence the empty source. The end marker is kept out because no word stands there.
    if (pair.original < originalCount && reading.isSmall()) {
      const auto before = original.phrase(pair.original, pair.original + 1);
      const auto after = edited.phrase(pair.edited, pair.edited + 1);
      // isWanted() also lets known terms and words with inner capitals through, so common words
      // need this separate test.
      if (before && after && *before != *after && reading.isWanted(*after) &&
          !vt::isCommon(after->toLower(), CommonWords::english())) {
        found.append(LearnedFix{QString(), *after});
      }
    }
    previous = pair;
  }
  return keptFixes(found);
}

}  // namespace pellumar::LearnedVocabulary
