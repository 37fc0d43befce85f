/*
 * Reduces text to a comparable lower-case form and scores two code point strings from 0 to 1 by
 * edit distance. A pair that can't reach the caller's minimum scores 0 instead of its true value.
 */
#include <algorithm>

#include "base/EditDistance.h"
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
      // Skipping a space at the start or after another keeps single spaces between words; the loop
      // below drops the trailing one.
      if (!result.isEmpty() && !result.endsWith(u' ')) result.append(u' ');
    }
  }
  while (result.endsWith(u' ')) result.chop(1);
  return result;
}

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
  // Truncation rounds down: minimum 0.75 with 8 characters allows 2 edits, with 7 only 1. The cap
  // keeps the conversion within int.
  const int allowance = static_cast<int>(std::min(allowanceValue, 1e9f));
  const size_t difference = n > k ? n - k : k - n;
  // The distance is at least the length difference.
  if (difference > static_cast<size_t>(allowance)) return 0.0f;
  bool cut = false;
  const int distance = editdistance::bounded(a, b, allowance, &cut);
  if (cut) return 0.0f;
  return 1.0f - static_cast<float>(distance) / static_cast<float>(longest);
}

}  // namespace pellumar::WordCheck
