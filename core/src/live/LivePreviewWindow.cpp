/*
 * Chooses the uncommitted audio for the next preview pass and pads audio with silence at its end.
 * The range is capped at the newest maximumSeconds, and there is none while too little audio is
 * waiting.
 */
#include "pellumar/core/live/LivePreviewWindow.h"

#include "pellumar/core/live/LivePreviewSamples.h"

#include <algorithm>

namespace pellumar {

namespace LivePreviewWindow {

std::optional<SampleRange> range(long long committedSampleIndex, long long totalSamples, long long minimumSamples,
                                 double sampleRate) {
  long long start = std::max(0LL, std::min(committedSampleIndex, totalSamples));
  if (totalSamples - start < minimumSamples) return std::nullopt;
  start = std::max(start, totalSamples - live::samplesFor(sampleRate, maximumSeconds));
  return SampleRange{start, totalSamples};
}

std::vector<float> withTrailingSilence(std::span<const float> samples, double sampleRate) {
  // The floor of zero protects the casts below, where a negative count would turn into a huge
  // size.
  const long long silence = std::max(0LL, live::samplesFor(sampleRate, trailingSilenceSeconds));
  std::vector<float> padded;
  padded.reserve(samples.size() + static_cast<std::size_t>(silence));
  padded.assign(samples.begin(), samples.end());
  padded.resize(samples.size() + static_cast<std::size_t>(silence), 0.0f);
  return padded;
}

}  // namespace LivePreviewWindow

}  // namespace pellumar
