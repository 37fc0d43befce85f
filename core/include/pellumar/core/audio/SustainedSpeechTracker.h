#pragma once

#include "pellumar/core/audio/SpeechInputMode.h"

#include <vector>

namespace pellumar {

// A half-open range of sample indices.
struct SampleRange {
  long long lower = 0;
  long long upper = 0;
  friend bool operator==(const SampleRange&, const SampleRange&) = default;
};

// Keeps the ranges of speech that lasted at least a quarter of a second with gaps of at most a
// tenth of a second, so that a click or a cough does not count as having spoken. Indices count
// samples at 16,000 per second from the start of the recording.
class SustainedSpeechTracker {
 public:
  static constexpr long long onsetSamples = 4000;
  static constexpr long long maximumGapSamples = 1600;

  // The gap allowance is the same in both modes; the mode is taken so callers build every
  // speech-activity piece the same way.
  explicit SustainedSpeechTracker(SpeechInputMode = SpeechInputMode::standard) {}

  void observe(bool isSpeech, long long frames, long long endIndex);
  // Forgets the speech from an index on (ranges are cut there) and the pending run.
  void discardSpeech(long long from);

  bool heardSpeech() const { return !ranges_.empty(); }
  double speechSeconds(SampleRange range) const;
  const std::vector<SampleRange>& ranges() const { return ranges_; }

 private:
  long long run_ = 0;
  long long gap_ = 0;
  std::vector<SampleRange> pendingRanges_;
  std::vector<SampleRange> ranges_;
};

}  // namespace pellumar
