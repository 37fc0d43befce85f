#pragma once

#include <QString>
#include <span>
#include <vector>

namespace pellumar {

// The lengths of the longest common subsequences of every pair of suffixes of two word lists,
// words compared exactly: the table that the word alignments of a stored dictation and of a Review
// edit walk. It holds (left + 1) × (right + 1) cells, so callers bound the two lengths first.
class CommonSubsequenceTable {
 public:
  CommonSubsequenceTable(std::span<const QString> left, std::span<const QString> right);

  // The common length of left[a...] and right[i...].
  int at(qsizetype a, qsizetype i) const { return cells_[static_cast<size_t>(a * width_ + i)]; }

 private:
  qsizetype width_;
  std::vector<int> cells_;
};

}  // namespace pellumar
