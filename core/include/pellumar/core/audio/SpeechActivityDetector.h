#pragma once

#include "pellumar/core/audio/NoiseFloorEstimator.h"
#include "pellumar/core/audio/SpeechInputMode.h"

#include <cstddef>
#include <utility>

namespace pellumar {

// Judges one buffer at a time as speech when it stands out from the noise floor by a margin. A
// loud sound that stays within a 6 dB band for 3 seconds (a fan, a hum, music) becomes background
// instead, and the detector tells its caller how many seconds it had wrongly called speech. The
// buffer a loud stretch opens with counts toward those seconds but, when it is the quieter one (the
// sound began inside it), not toward the band.
class SpeechActivityDetector {
 public:
  static constexpr double steadyNoiseSeconds = 3;
  static constexpr float steadyNoiseRangeDecibels = 6;

  explicit SpeechActivityDetector(SpeechInputMode mode = SpeechInputMode::standard) : mode_(mode) {}

  // (average, peak) in dB relative to full scale; (-120, -120) for no samples.
  static std::pair<float, float> levels(const float* samples, std::size_t count);

  bool isSpeech(float averageDecibels, float peakDecibels, double bufferSeconds);
  // The seconds of earlier buffers reclassified as noise since the last call; zeroes them.
  double takeReclassifiedSeconds();

  float noiseFloor() const { return estimator_.floor(); }
  SpeechInputMode mode() const { return mode_; }

 private:
  NoiseFloorEstimator estimator_;
  SpeechInputMode mode_;
  bool wasSpeech_ = false;
  double steadySeconds_ = 0;
  float steadyMinimum_ = 0;
  float steadyMaximum_ = 0;
  double reclassifiedSeconds_ = 0;
  // The current loud stretch is only its opening buffer (the one after a quiet one).
  bool openingOnly_ = false;
};

}  // namespace pellumar
