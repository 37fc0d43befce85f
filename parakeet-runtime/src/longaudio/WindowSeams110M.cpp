/*
 * Chooses the frame where two overlapping windows are cut, so that tokens can come from the
 * earlier window before it and from the later window after it. Candidates lie in the overlap with
 * a margin trimmed off each side, and the highest sum of both windows' blank log probabilities
 * wins. ctcBoundary also requires that the spliced classes around the cut read like one of the
 * windows alone, and falls back to boundary when no candidate does.
 */
#include "pellumar/parakeetruntime/longaudio/WindowSeams110M.h"

#include <algorithm>
#include <optional>

namespace pellumar::parakeetruntime::longaudio110m {

namespace windowseams {

// Frames each side of a candidate cut that the consistency test compares.
constexpr int64_t span = 12;

struct Overlap {
  int64_t earlierEnd = 0;
  int64_t frames = 0;
  int64_t margin = 0;
};

Overlap overlapOf(const Window& earlier, const Window& later) {
  const int64_t end = earlier.firstFrame + earlier.frames;
  const int64_t frames = end - later.firstFrame;
  // A quarter of the overlap, but at least 1: 40 shared frames give 10, 3 give 1. The frame count
  // ignores the later window's length, and is zero or negative when the windows do not meet.
  return {end, frames, frames > 3 ? frames / 4 : 1};
}

// Guards the indexing in score: a short later window can end before the earlier one, so a frame
// inside the computed overlap may still be missing from it.
bool bothHold(const Window& earlier, const Window& later, int64_t frame) {
  return frame >= earlier.firstFrame && frame < earlier.firstFrame + earlier.frames && frame >= later.firstFrame &&
         frame < later.firstFrame + later.frames;
}

float score(const Window& earlier, const Window& later, int64_t frame) {
  return earlier.blankLogProbs[static_cast<size_t>(frame - earlier.firstFrame)] +
         later.blankLogProbs[static_cast<size_t>(frame - later.firstFrame)];
}

// The first of the best-scoring frames among those `accept` admits in [from, to); absent when it
// admits none.
template <typename Accept>
std::optional<int64_t> best(const Window& earlier, const Window& later, int64_t from, int64_t to, const Accept& accept) {
  std::optional<int64_t> chosen;
  float chosenScore = 0;
  for (int64_t t = from; t < to; ++t) {
    if (!bothHold(earlier, later, t) || !accept(t)) continue;
    const float value = score(earlier, later, t);
    // Log probabilities sum to zero or less, so the first candidate must enter through the empty
    // check, not by beating the initial 0.
    if (!chosen || value > chosenScore) {
      chosen = t;
      chosenScore = value;
    }
  }
  return chosen;
}

std::span<const int64_t> classes(const Window& window, int64_t from, int64_t to) {
  return std::span<const int64_t>(window.ctcTokens).subspan(static_cast<size_t>(from - window.firstFrame),
                                                              static_cast<size_t>(to - from));
}

}  // namespace windowseams

std::vector<int64_t> collapse(std::span<const int64_t> classes, int64_t blankId) {
  std::vector<int64_t> tokens;
  int64_t previous = blankId;
  for (const int64_t c : classes) {
    if (c != previous && c != blankId) tokens.push_back(c);
    // Blanks are remembered too, so they separate repeats: with blank 0, the classes 5 5 0 5
    // collapse to 5 5.
    previous = c;
  }
  return tokens;
}

int64_t boundary(const Window& earlier, const Window& later) {
  using namespace windowseams;
  const Overlap overlap = overlapOf(earlier, later);
  int64_t from = later.firstFrame + overlap.margin;
  int64_t to = std::max(overlap.earlierEnd - overlap.margin, later.firstFrame + overlap.margin);
  // An overlap of 2 has margin 1, which leaves nothing between the margins, so the whole overlap
  // is searched instead.
  if (from >= to) {
    from = later.firstFrame;
    to = std::max(overlap.earlierEnd, later.firstFrame + 1);
  }
  // No frame held by both (a last window shorter than the margin): the range's first frame, which
  // the merge keeps inside the windows.
  return best(earlier, later, from, to, [](int64_t) { return true; }).value_or(from);
}

int64_t ctcBoundary(const Window& earlier, const Window& later, int64_t blankId) {
  using namespace windowseams;
  const Overlap overlap = overlapOf(earlier, later);
  if (overlap.frames <= 2 * overlap.margin) return boundary(earlier, later);
  const int64_t laterEnd = later.firstFrame + later.frames;
  // Compares up to 12 frames each side of t. With blank 0, earlier 0 7 0 0 and later 0 0 0 7 cut
  // in the middle give 7 7, while each window alone gives 7, so that cut would double a token and
  // is refused.
  const auto consistent = [&](int64_t t) {
    const int64_t lo = std::max(later.firstFrame, t - span);
    const int64_t hi = std::min({t + span, overlap.earlierEnd, laterEnd});
    std::vector<int64_t> joined(classes(earlier, lo, t).begin(), classes(earlier, lo, t).end());
    const auto after = classes(later, t, hi);
    joined.insert(joined.end(), after.begin(), after.end());
    const auto cut = collapse(joined, blankId);
    return cut == collapse(classes(earlier, lo, hi), blankId) || cut == collapse(classes(later, lo, hi), blankId);
  };
  const auto chosen =
      best(earlier, later, later.firstFrame + overlap.margin, overlap.earlierEnd - overlap.margin, consistent);
  return chosen ? *chosen : boundary(earlier, later);
}

}  // namespace pellumar::parakeetruntime::longaudio110m
