/*
 * Finds words of plain ASCII letters and counts the edits between two texts. The search relies on
 * a cached pattern and stops at the caller's limit, while the distance gives up once its cap is
 * passed, so a result above the cap means "too far" and not the true distance.
 */
#include "learning/LatinWords.h"

#include <algorithm>
#include <vector>

#include "pellumar/core/base/RegexCache.h"

namespace pellumar::latinwords {

namespace {

bool isAsciiLetter(QChar c) {
  const char16_t unit = c.unicode();
  return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z');
}

}  // namespace

bool isSingleLatinWord(const QString& text) {
  return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), isAsciiLetter);
}

QList<LatinWord> matches(const QString& text, qsizetype limit) {
  // Without the lookarounds a run of 70 letters would yield its first 64 as a word.
  static const QString pattern = QStringLiteral("(?<![A-Za-z])[A-Za-z]{5,64}(?![A-Za-z])");
  QList<LatinWord> words;
  const CompiledRegex regex = RegexCache::expression(pattern);
  if (!regex) return words;
  for (const Regex::RegexMatch& match : Regex::allMatches(regex, text)) {
    if (words.size() >= limit) break;
    const qsizetype length = match.whole.end - match.whole.start;
    words.append({text.mid(match.whole.start, length), match.whole.start, length});
  }
  return words;
}

int editDistance(const QString& a, const QString& b, int cap) {
  const qsizetype rows = a.size();
  const qsizetype columns = b.size();
  // Each edit changes the length by at most one, so texts further apart in length are too far.
  if (std::abs(rows - columns) > cap) return cap + 1;
  if (rows == 0) return static_cast<int>(columns);
  if (columns == 0) return static_cast<int>(rows);
  // Two rows are enough, since an entry depends only on the row above and the entry to its left.
  std::vector<int> previous(columns + 1);
  std::vector<int> current(columns + 1);
  for (qsizetype j = 0; j <= columns; ++j) previous[j] = static_cast<int>(j);
  for (qsizetype i = 1; i <= rows; ++i) {
    current[0] = static_cast<int>(i);
    int rowBest = current[0];
    for (qsizetype j = 1; j <= columns; ++j) {
      const int substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
      rowBest = std::min(rowBest, current[j]);
    }
    // A row's smallest entry never shrinks further down, so once it exceeds the cap the answer does.
    if (rowBest > cap) return cap + 1;
    std::swap(previous, current);
  }
  // The swap has left the last finished row in previous.
  return std::min(previous[columns], cap + 1);
}

}  // namespace pellumar::latinwords
