/*
 * Collects ranges of speech, but only once speech has lasted long enough. Until the onset is
 * reached ranges wait in a pending list, which a long gap discards.
 */
#include "pellumar/core/audio/SustainedSpeechTracker.h"

#include <algorithm>

namespace pellumar {

void SustainedSpeechTracker::observe(bool isSpeech, long long frames, long long endIndex) {
  if (frames <= 0 || endIndex < frames) return;
  if (!isSpeech) {
    gap_ += frames;
    // Shorter gaps keep the run, so speech on both sides adds up. Ranges already confirmed survive
    // a long gap.
    if (gap_ > maximumGapSamples) {
      run_ = 0;
      pendingRanges_.clear();
    }
    return;
  }
  gap_ = 0;
  run_ += frames;
  pendingRanges_.push_back({endIndex - frames, endIndex});
  if (run_ < onsetSamples) return;
  for (const SampleRange& pending : pendingRanges_) {
    // Touching or overlapping ranges are merged into one.
    if (!ranges_.empty() && ranges_.back().upper >= pending.lower) {
      ranges_.back() = {std::min(ranges_.back().lower, pending.lower), pending.upper};
    } else {
      ranges_.push_back(pending);
    }
  }
  pendingRanges_.clear();
}

void SustainedSpeechTracker::discardSpeech(long long from) {
  std::vector<SampleRange> kept;
  kept.reserve(ranges_.size());
  for (const SampleRange& range : ranges_) {
    if (range.upper <= from) {
      kept.push_back(range);
    } else if (range.lower < from) {
      // A range across the cut is shortened: 100 to 300 cut at 200 leaves 100 to 200.
      kept.push_back({range.lower, from});
    }
  }
  ranges_ = std::move(kept);
  pendingRanges_.clear();
  run_ = 0;
}

double SustainedSpeechTracker::speechSeconds(SampleRange range) const {
  long long total = 0;
  for (const SampleRange& speech : ranges_) {
    const long long overlap = std::min(speech.upper, range.upper) - std::max(speech.lower, range.lower);
    if (overlap > 0) total += overlap;
  }
  // Positions count samples at 16000 per second, so 8000 overlapping samples are 0.5 seconds.
  return static_cast<double>(total) / 16000.0;
}

}  // namespace pellumar
