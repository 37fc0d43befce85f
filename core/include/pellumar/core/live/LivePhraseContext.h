#pragma once

#include "pellumar/core/audio/SustainedSpeechTracker.h"
#include "pellumar/core/engine/TranscriptionResult.h"

namespace pellumar::LivePhraseContext {

inline constexpr double seconds = 2.5;

// The audio decoded before a phrase as context: up to 2.5 seconds ending at the index.
SampleRange range(long long before, double sampleRate);

// The result without the words of the leading context: a word whose midpoint lies before the
// context's end is dropped, the rest move back by its length. Zero (or a bad) length changes nothing.
TranscriptionResult removingContext(const TranscriptionResult& result, double contextSeconds);

}  // namespace pellumar::LivePhraseContext
