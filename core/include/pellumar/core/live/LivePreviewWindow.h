#pragma once

#include "pellumar/core/audio/SustainedSpeechTracker.h"

#include <optional>
#include <span>
#include <vector>

namespace pellumar::LivePreviewWindow {

inline constexpr double maximumSeconds = 30;
inline constexpr double trailingSilenceSeconds = 0.5;

// Everything since the last commit, but at most the last 30 seconds; nothing while fewer than
// minimumSamples are there.
std::optional<SampleRange> range(long long committedSampleIndex, long long totalSamples, long long minimumSamples,
                                 double sampleRate);
// The samples followed by half a second of zeros, which helps decoders finish the last word.
std::vector<float> withTrailingSilence(std::span<const float> samples, double sampleRate);

}  // namespace pellumar::LivePreviewWindow
