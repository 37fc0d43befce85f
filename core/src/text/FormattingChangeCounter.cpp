#include "pellumar/core/text/FormattingChangeCounter.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <vector>

#include "pellumar/core/base/RegexCache.h"

namespace pellumar::FormattingChangeCounter {

namespace {

std::optional<QStringList> tokens(const QString& text) {
  if (text.size() > maximumLength) return std::nullopt;
  static const CompiledRegex pattern = RegexCache::expression(QStringLiteral("[\\p{L}\\p{M}\\p{N}_]+|\\s+|[^\\p{L}\\p{M}\\p{N}_\\s]"));
  QStringList found;
  for (const auto& match : Regex::allMatches(pattern, text)) {
    found.append(text.mid(match.whole.start, match.whole.end - match.whole.start));
    if (found.size() > maximumTokens) return std::nullopt;
  }
  return found;
}

}  // namespace

std::optional<int> changedSpanCount(const QString& before, const QString& after) {
  if (before == after) return 0;
  const auto a = tokens(before);
  if (!a) return std::nullopt;
  const auto b = tokens(after);
  if (!b) return std::nullopt;
  const qsizetype n = a->size();
  const qsizetype m = b->size();
  // Each distinct token as a number, so that the table below compares integers, not strings.
  QHash<QString, int> numbers;
  const auto numbered = [&numbers](const QStringList& list) {
    std::vector<int> result;
    result.reserve(list.size());
    for (const QString& token : list) {
      auto found = numbers.constFind(token);
      if (found == numbers.constEnd()) found = numbers.insert(token, static_cast<int>(numbers.size()));
      result.push_back(found.value());
    }
    return result;
  };
  const std::vector<int> x = numbered(*a);
  const std::vector<int> y = numbered(*b);
  // Longest common subsequence from the back, so the walk below can go forwards; one flat table
  // of (n + 1) x (m + 1) entries.
  const qsizetype width = m + 1;
  std::vector<int> table(static_cast<std::size_t>((n + 1) * width), 0);
  const auto common = [&table, width](qsizetype i, qsizetype j) -> int& { return table[static_cast<std::size_t>(i * width + j)]; };
  for (qsizetype i = n - 1; i >= 0; --i) {
    for (qsizetype j = m - 1; j >= 0; --j) {
      common(i, j) = x[i] == y[j] ? common(i + 1, j + 1) + 1 : std::max(common(i + 1, j), common(i, j + 1));
    }
  }
  std::vector<bool> removed(n, true);
  std::vector<bool> inserted(m, true);
  for (qsizetype i = 0, j = 0; i < n && j < m;) {
    if (x[i] == y[j]) {
      removed[i++] = false;
      inserted[j++] = false;
    } else if (common(i + 1, j) >= common(i, j + 1)) {
      ++i;
    } else {
      ++j;
    }
  }
  int spans = 0;
  qsizetype i = 0;
  qsizetype j = 0;
  while (i < n || j < m) {
    const bool changedHere = (i < n && removed[i]) || (j < m && inserted[j]);
    if (changedHere) {
      ++spans;
      while (i < n && removed[i]) ++i;
      while (j < m && inserted[j]) ++j;
    } else {
      ++i;
      ++j;
    }
  }
  return spans;
}

}  // namespace pellumar::FormattingChangeCounter
