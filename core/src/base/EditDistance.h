#pragma once

// The Levenshtein distance (insertion, deletion and substitution cost 1) that the word check and
// Dictionary repair share, given up early once it is sure to exceed a limit.

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace pellumar::editdistance {

// The distance of `a` and `b` (any two sequences with size() and operator[] of comparable
// elements), or limit + 1 when their lengths differ by more than `limit` or a whole row of the
// table exceeds it. Otherwise the last entry, which can itself exceed the limit; callers compare.
// Two rows are the only storage, on the stack for short sequences. `cut`, when given, tells
// whether the answer is the short cut rather than the last entry.
template <typename Sequence>
int bounded(const Sequence& a, const Sequence& b, int limit, bool* cut = nullptr) {
  if (cut) *cut = false;
  const size_t n = static_cast<size_t>(a.size());
  const size_t k = static_cast<size_t>(b.size());
  const size_t difference = n > k ? n - k : k - n;
  if (limit < 0 || difference > static_cast<size_t>(limit)) {
    if (cut) *cut = true;
    return limit + 1;
  }
  if (n == 0) return static_cast<int>(k);
  if (k == 0) return static_cast<int>(n);

  constexpr size_t stackColumns = 64;
  std::array<int, 2 * stackColumns> stack;
  std::vector<int> heap;
  int* previous = stack.data();
  int* current = stack.data() + stackColumns;
  if (k + 1 > stackColumns) {
    heap.resize(2 * (k + 1));
    previous = heap.data();
    current = heap.data() + k + 1;
  }
  for (size_t column = 0; column <= k; ++column) previous[column] = static_cast<int>(column);
  for (size_t row = 1; row <= n; ++row) {
    current[0] = static_cast<int>(row);
    int smallest = current[0];
    for (size_t column = 1; column <= k; ++column) {
      const int substitution = previous[column - 1] + (a[row - 1] == b[column - 1] ? 0 : 1);
      current[column] = std::min({previous[column] + 1, current[column - 1] + 1, substitution});
      smallest = std::min(smallest, current[column]);
    }
    if (smallest > limit) {
      if (cut) *cut = true;
      return limit + 1;
    }
    std::swap(previous, current);
  }
  return previous[k];
}

}  // namespace pellumar::editdistance
