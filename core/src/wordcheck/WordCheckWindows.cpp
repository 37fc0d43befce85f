#include <algorithm>

#include "pellumar/core/wordcheck/WordCheck.h"

namespace pellumar::WordCheck {

namespace {

// Stretches closer than this are examined as one: the model needs context, and one longer window
// costs less than two that overlap in their margins.
constexpr double mergeGapSeconds = 1.0;

}  // namespace

std::vector<Window> windows(const std::vector<Candidate>& candidates, std::span<const TranscriptWord> words,
                            double duration, double context, double margin) {
  const double pad = context + margin;
  std::vector<Window> found;
  for (const Candidate& candidate : candidates) {
    const WordRange range = candidate.words;
    if (range.isEmpty() || range.lowerBound < 0 || range.upperBound > static_cast<qint64>(words.size())) continue;
    double start = words[static_cast<size_t>(range.lowerBound)].startSeconds - pad;
    double end = words[static_cast<size_t>(range.upperBound - 1)].endSeconds + pad;
    if (start < 0) start = 0;
    if (end > duration) end = duration;
    // Written as a test that fails for a time that is no number, so such a word gives no window.
    if (!(start < end)) continue;
    found.push_back(Window{start, end});
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const Window& left, const Window& right) { return left.startSeconds < right.startSeconds; });

  std::vector<Window> merged;
  for (const Window& window : found) {
    if (!merged.empty() && window.startSeconds <= merged.back().endSeconds + mergeGapSeconds) {
      merged.back().endSeconds = std::max(merged.back().endSeconds, window.endSeconds);
    } else {
      merged.push_back(window);
    }
  }
  return merged;
}

}  // namespace pellumar::WordCheck
