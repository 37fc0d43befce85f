/*
 * Joins the tokens of neighbouring windows on a common timeline counted in samples. join looks
 * near the seam for a run of equal tokens that both windows place at about the same time and
 * switches windows just after it; without such a run it cuts both by position at the seam. The
 * append methods copy the chosen tokens into one track, shifting their frames by the window's
 * offset.
 */
#include "pellumar/parakeetruntime/longaudio/v3/V3TokenTrack.h"

#include <cstdlib>
#include <limits>

#include "pellumar/parakeetruntime/longaudio/v3/V3WindowPlan.h"

namespace pellumar::parakeetruntime::ParakeetV3LongAudio {

namespace v3tokentrack {

constexpr int64_t searchReach = 48000;  // 3 s: where a matching run may start
constexpr int64_t endReach = 32000;     // 2 s: where its last token must lie
constexpr int64_t pairReach = 16000;    // 1 s: how far the two windows' times may differ
constexpr size_t longestRun = 8;
constexpr int64_t bonusPerToken = 80;

int64_t position(const ParakeetTdtV3Result& result, int64_t start, size_t index) {
  return start + static_cast<int64_t>(result.emissionFrames[index]) * frameSamples;
}

// Gives the token count when every token lies before the seam, which as a range end means all of
// them and as a start means none.
size_t firstAtOrAfter(const ParakeetTdtV3Result& result, int64_t start, int64_t seam) {
  for (size_t i = 0; i < result.tokenIDs.size(); ++i) {
    if (position(result, start, i) >= seam) return i;
  }
  return result.tokenIDs.size();
}

}  // namespace v3tokentrack

void TokenTrack::append(const ParakeetTdtV3Result& result, size_t index, int frameOffset) {
  tokenIDs.push_back(result.tokenIDs[index]);
  emissionFrames.push_back(result.emissionFrames[index] + frameOffset);
  durations.push_back(result.durations[index]);
  confidences.push_back(result.confidences[index]);
}

void TokenTrack::append(const ParakeetTdtV3Result& result, size_t from, size_t to, int frameOffset) {
  for (size_t i = from; i < to; ++i) append(result, i, frameOffset);
}

SeamJoin join(const ParakeetTdtV3Result& previous, int64_t previousStart, size_t previousFirst,
              const ParakeetTdtV3Result& next, int64_t nextStart, int64_t seam) {
  using namespace v3tokentrack;
  const size_t previousCount = previous.tokenIDs.size();
  const size_t nextCount = next.tokenIDs.size();
  if (previousCount == 0) return {0, 0};
  if (nextCount == 0) return {previousCount, 0};

  bool found = false;
  int64_t bestCost = std::numeric_limits<int64_t>::max();
  SeamJoin best;
  for (size_t i = previousFirst; i < previousCount; ++i) {
    const int64_t p = position(previous, previousStart, i);
    if (std::llabs(p - seam) > searchReach) continue;
    for (size_t j = 0; j < nextCount; ++j) {
      const int64_t q = position(next, nextStart, j);
      if (std::llabs(q - seam) > searchReach || std::llabs(q - p) > pairReach) continue;
      for (size_t k = 0; k < longestRun && i + k < previousCount && j + k < nextCount; ++k) {
        if (previous.tokenIDs[i + k] != next.tokenIDs[j + k]) break;
        // Runs of three to eight tokens qualify. Each length is scored separately, so the switch
        // can fall on whichever token of a long match suits the seam best.
        if (k < 2) continue;
        const int64_t pk = position(previous, previousStart, i + k);
        const int64_t qk = position(next, nextStart, j + k);
        // Skips this length but keeps extending, since a longer run may end closer to the seam.
        if (std::llabs(pk - seam) > endReach || std::llabs(qk - seam) > endReach || std::llabs(pk - qk) > pairReach) continue;
        // Distance from the seam in both windows, less 80 samples a token: a run of three ending
        // 1280 samples away in each costs 2560 - 240 = 2320.
        const int64_t cost = std::llabs(pk - seam) + std::llabs(qk - seam) - bonusPerToken * static_cast<int64_t>(k + 1);
        if (!found || cost < bestCost) {
          found = true;
          bestCost = cost;
          // Both ends lie past the matched run, so its tokens come from the previous window and
          // are not repeated from the next.
          best = {i + k + 1, j + k + 1};
        }
      }
    }
  }
  if (found) return best;
  size_t previousEnd = firstAtOrAfter(previous, previousStart, seam);
  // Tokens before previousFirst already came from the window before that, so the range must not
  // end ahead of its start.
  if (previousEnd < previousFirst) previousEnd = previousFirst;
  return {previousEnd, firstAtOrAfter(next, nextStart, seam)};
}

}  // namespace pellumar::parakeetruntime::ParakeetV3LongAudio
