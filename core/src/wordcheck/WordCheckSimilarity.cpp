#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "base/Graphemes.h"
#include "pellumar/core/wordcheck/WordCheck.h"
#include "wordcheck/WordCheckText.h"

namespace pellumar::WordCheck {

QString normalized(const QString& text) {
  QString result;
  for (const QString& character : graphemes::split(wordchecktext::lowerCased(text))) {
    const char32_t scalar = graphemes::base(character);
    if (wordchecktext::isLetter(scalar) || wordchecktext::isNumeric(scalar) || scalar == U'\'' || scalar == U'-') {
      result.append(character);
    } else if (wordchecktext::isWhitespace(scalar)) {
      if (!result.isEmpty() && !result.endsWith(u' ')) result.append(u' ');
    }
  }
  while (result.endsWith(u' ')) result.chop(1);
  return result;
}

namespace {

// Levenshtein distance of a and b in two rows, or -1 once a whole row lies above `allowance`: the
// distance can only grow from there.
int boundedDistance(std::u32string_view a, std::u32string_view b, int allowance, int* previous, int* current) {
  const size_t columns = b.size() + 1;
  for (size_t column = 0; column < columns; ++column) previous[column] = static_cast<int>(column);
  for (size_t row = 1; row <= a.size(); ++row) {
    current[0] = static_cast<int>(row);
    int smallest = current[0];
    const char32_t scalar = a[row - 1];
    for (size_t column = 1; column < columns; ++column) {
      const int substitution = previous[column - 1] + (scalar == b[column - 1] ? 0 : 1);
      const int value = std::min({previous[column] + 1, current[column - 1] + 1, substitution});
      current[column] = value;
      smallest = std::min(smallest, value);
    }
    if (smallest > allowance) return -1;
    std::swap(previous, current);
  }
  return previous[b.size()];
}

}  // namespace

float similarity(std::u32string_view a, std::u32string_view b, float minimum) {
  const size_t n = a.size();
  const size_t k = b.size();
  const size_t longest = std::max(n, k);
  if (longest == 0) return 1.0f;
  if (n == 0 || k == 0) return 0.0f;
  const float allowanceValue = (1.0f - minimum) * static_cast<float>(longest);
  // A minimum far above 1 allows less than nothing, and so does a minimum that is no number (its
  // conversion would be undefined): no pair passes.
  if (!(allowanceValue > -1.0f)) return 0.0f;
  const int allowance = static_cast<int>(std::min(allowanceValue, 1e9f));
  const size_t difference = n > k ? n - k : k - n;
  if (difference > static_cast<size_t>(allowance)) return 0.0f;

  // Terms and words are short: their rows fit on the stack.
  constexpr size_t stackColumns = 64;
  int distance;
  if (k + 1 <= stackColumns) {
    std::array<int, stackColumns> first;
    std::array<int, stackColumns> second;
    distance = boundedDistance(a, b, allowance, first.data(), second.data());
  } else {
    std::vector<int> first(k + 1);
    std::vector<int> second(k + 1);
    distance = boundedDistance(a, b, allowance, first.data(), second.data());
  }
  if (distance < 0) return 0.0f;
  return 1.0f - static_cast<float>(distance) / static_cast<float>(longest);
}

}  // namespace pellumar::WordCheck
