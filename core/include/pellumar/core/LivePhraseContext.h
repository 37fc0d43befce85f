#pragma once

#include "pellumar/core/SustainedSpeechTracker.h"

namespace pellumar::LivePhraseContext {

inline constexpr double seconds = 2.5;

// The audio decoded before a phrase as context: up to 2.5 seconds ending at the index.
SampleRange range(long long before, double sampleRate);

}  // namespace pellumar::LivePhraseContext
