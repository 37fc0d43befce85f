#include "pellumar/parakeetruntime/longaudio/LongAudioPlan110M.h"

#include <algorithm>
#include <cmath>

#include "pellumar/parakeetruntime/encoder/ParakeetEncoderModel.h"

namespace pellumar::parakeetruntime::longaudio110m {

namespace longaudioplan {

// The nearest and farthest hand-over frame into a window, counted from its first frame, for an
// overlap of `overlap` frames with the window before it: the middle half of the overlap, or the
// whole overlap when that half is empty.
struct HandOverRange {
  int64_t nearest = 0;
  int64_t farthest = 0;
};

HandOverRange handOverRange(int64_t overlap) {
  const int64_t margin = overlap > 3 ? overlap / 4 : 1;
  if (overlap - margin > margin) return {margin, overlap - margin - 1};
  return {0, std::max<int64_t>(overlap, 1) - 1};
}

}  // namespace longaudioplan

int64_t overlapFrames(double overlapSeconds) {
  return static_cast<int64_t>(std::round(overlapSeconds * static_cast<double>(sampleRate) / static_cast<double>(frameSamples)));
}

int64_t strideSamples(int64_t windowSamples, int64_t overlapFrames) {
  return (windowSamples - overlapFrames * frameSamples) / frameSamples * frameSamples;
}

Plan plan(const PlanSettings& settings, int64_t policySampleCount) {
  Plan result;
  result.adaptive = settings.adaptiveLongAudio && policySampleCount >= adaptiveFromSamples;
  if (settings.ctcOnly && settings.ctcLongWindowSamples) {
    result.ctcLong = true;
    result.windowSamples = *settings.ctcLongWindowSamples;
    // fmax takes the other operand when one is NaN.
    result.overlapSeconds = settings.ctcLongOverlapSeconds.value_or(std::fmax(settings.overlapSeconds, longOverlapSeconds));
  } else {
    result.windowSamples = settings.longWindowSamples;
    result.overlapSeconds = result.adaptive ? std::fmax(settings.overlapSeconds, longOverlapSeconds) : settings.overlapSeconds;
  }
  result.overlapFrames = overlapFrames(result.overlapSeconds);
  result.stride = strideSamples(result.windowSamples, result.overlapFrames);
  return result;
}

std::vector<Plan> possiblePlans(const PlanSettings& settings) {
  std::vector<Plan> plans{plan(settings, 0)};
  const Plan adaptive = plan(settings, adaptiveFromSamples);
  if (!(adaptive == plans.front())) plans.push_back(adaptive);
  return plans;
}

bool handOversStayInOrder(const Plan& plan) {
  const int64_t strideFrames = plan.stride / frameSamples;
  if (strideFrames < 1) return false;
  // Every window but the last is whole, so the overlap between two windows is always this.
  const int64_t overlap = EncoderWindow::validEncoderFrames(plan.windowSamples) - strideFrames;
  const auto range = longaudioplan::handOverRange(overlap);
  // The hand-over into window k lies at most `farthest` past its first frame; the one out of it
  // at least `nearest` past the next window's first frame, a stride later.
  return range.farthest <= strideFrames + range.nearest;
}

}  // namespace pellumar::parakeetruntime::longaudio110m
