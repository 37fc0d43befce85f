#pragma once

#include "pellumar/core/audio/SpeechActivityDetector.h"

#include <array>
#include <span>
#include <vector>

namespace pellumar {

// Finds natural pauses in a stream of samples fed in slices of any size, judging blocks of 1,024
// samples with a speech-activity detector of its own. Positions count samples from the first
// sample ever appended; the list of boundaries only grows.
class PauseBoundaryTracker {
 public:
  static constexpr int blockSize = 1024;

  explicit PauseBoundaryTracker(double sampleRate = 16000) : sampleRate_(sampleRate) {}

  // Answers the boundaries found during this call (usually none).
  std::vector<long long> append(std::span<const float> samples);
  const std::vector<long long>& boundaries() const { return boundaries_; }

 private:
  bool analyseBlock();

  double sampleRate_;
  SpeechActivityDetector detector_{SpeechInputMode::standard};
  std::array<float, blockSize> pending_{};
  int pendingCount_ = 0;
  long long total_ = 0;
  long long committed_ = 0;
  long long lastSpeechSample_ = 0;
  std::vector<long long> boundaries_;
};

}  // namespace pellumar
