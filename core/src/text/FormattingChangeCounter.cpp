#include "pellumar/core/text/FormattingChangeCounter.h"

#include <QHash>
#include <QStringList>

#include <bit>
#include <cstdint>
#include <vector>

#include "base/TextRuns.h"

namespace pellumar::FormattingChangeCounter {

namespace {

std::optional<QStringList> tokens(const QString& text) {
  if (text.size() > maximumLength) return std::nullopt;
  const QList<Regex::RegexSpan> runs = textruns::wordBlankOtherRuns(text, maximumTokens + 1);
  if (runs.size() > maximumTokens) return std::nullopt;
  QStringList found;
  found.reserve(runs.size());
  for (const Regex::RegexSpan& run : runs) found.append(text.mid(run.start, run.end - run.start));
  return found;
}

// The length of the longest common subsequence of every pair of suffixes x[i..] and y[j..], which
// the walk below asks for along its path. A table of (n + 1) x (m + 1) numbers costs a step per
// entry; this keeps each row as a bit vector over y instead (the bit-parallel form of the same
// recurrence), 64 entries a step. With x and y read backwards, suffixes become prefixes: after
// k tokens of reversed x, a bit of row k is clear where the common length of those k tokens and
// the prefix of reversed y grows by one, so a common length is a count of clear bits.
class CommonLengths {
 public:
  CommonLengths(const std::vector<int>& x, const std::vector<int>& y)
      : n_(static_cast<qsizetype>(x.size())), m_(static_cast<qsizetype>(y.size())), words_((m_ + 63) / 64 + 1) {
    // Where each token stands in reversed y.
    QHash<int, std::vector<std::uint64_t>> positions;
    for (qsizetype j = 0; j < m_; ++j) {
      auto& bits = positions[y[static_cast<std::size_t>(m_ - 1 - j)]];
      if (bits.empty()) bits.assign(static_cast<std::size_t>(words_), 0);
      bits[static_cast<std::size_t>(j / 64)] |= std::uint64_t{1} << (j % 64);
    }
    const std::vector<std::uint64_t> none(static_cast<std::size_t>(words_), 0);
    rows_.assign(static_cast<std::size_t>((n_ + 1) * words_), ~std::uint64_t{0});
    for (qsizetype k = 1; k <= n_; ++k) {
      const auto found = positions.constFind(x[static_cast<std::size_t>(n_ - k)]);
      const std::vector<std::uint64_t>& match = found == positions.constEnd() ? none : found.value();
      const std::uint64_t* previous = row(k - 1);
      std::uint64_t* current = row(k);
      std::uint64_t carry = 0;
      for (qsizetype w = 0; w < words_; ++w) {
        const std::uint64_t v = previous[w];
        const std::uint64_t u = v & match[static_cast<std::size_t>(w)];
        const std::uint64_t sum = v + u;
        const std::uint64_t withCarry = sum + carry;
        carry = (sum < v || withCarry < sum) ? 1 : 0;
        current[w] = withCarry | (v & ~match[static_cast<std::size_t>(w)]);
      }
    }
  }

  // The common length of x[i..] and y[j..].
  int operator()(qsizetype i, qsizetype j) const {
    const qsizetype k = n_ - i;
    const qsizetype prefix = m_ - j;
    const std::uint64_t* bits = row(k);
    int set = 0;
    for (qsizetype w = 0; w < prefix / 64; ++w) set += std::popcount(bits[w]);
    if (const qsizetype rest = prefix % 64; rest > 0) {
      set += std::popcount(bits[prefix / 64] & ((std::uint64_t{1} << rest) - 1));
    }
    return static_cast<int>(prefix) - set;
  }

 private:
  const std::uint64_t* row(qsizetype k) const { return rows_.data() + k * words_; }
  std::uint64_t* row(qsizetype k) { return rows_.data() + k * words_; }

  qsizetype n_;
  qsizetype m_;
  qsizetype words_;
  std::vector<std::uint64_t> rows_;
};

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
  const CommonLengths common(x, y);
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
