/*
 * Computes the whole table in the constructor, so that a walk from the front of both lists can ask
 * in constant time which side to skip next.
 */
#include "learning/CommonSubsequenceTable.h"

#include <algorithm>

namespace pellumar {

CommonSubsequenceTable::CommonSubsequenceTable(std::span<const QString> left, std::span<const QString> right)
    : width_(static_cast<qsizetype>(right.size()) + 1),
      cells_(static_cast<size_t>((static_cast<qsizetype>(left.size()) + 1) * width_), 0) {
  const auto leftCount = static_cast<qsizetype>(left.size());
  const auto rightCount = static_cast<qsizetype>(right.size());
  auto cell = [this](qsizetype a, qsizetype i) -> int& { return cells_[static_cast<size_t>(a * width_ + i)]; };
  // Both loops run backwards because a cell needs its lower, right and diagonal neighbours. The
  // extra zero row and column stand for an empty suffix.
  for (qsizetype a = leftCount - 1; a >= 0; --a) {
    for (qsizetype i = rightCount - 1; i >= 0; --i) {
      cell(a, i) = left[static_cast<size_t>(a)] == right[static_cast<size_t>(i)]
                       ? cell(a + 1, i + 1) + 1
                       : std::max(cell(a + 1, i), cell(a, i + 1));
    }
  }
}

}  // namespace pellumar
