#pragma once

#include <QHashFunctions>
#include <QString>

namespace pellumar {

// One replacement found by learning: what was heard and what to write instead. An empty source
// asks only to add the replacement as a Dictionary word.
struct LearnedFix {
  QString source;
  QString replacement;

  // False when the fix is about numbers or times: it writes one, replaces one, or trades one
  // spoken or written number for another ("five" → "four", "twenty" → "20"). A homophone of a
  // number ("to" → "two") is learnable.
  bool isLearnable() const;

  friend bool operator==(const LearnedFix&, const LearnedFix&) = default;
};

inline size_t qHash(const LearnedFix& fix, size_t seed = 0) { return qHashMulti(seed, fix.source, fix.replacement); }

}  // namespace pellumar
