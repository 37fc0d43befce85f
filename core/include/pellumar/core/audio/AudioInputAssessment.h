#pragma once

#include <QString>
#include <optional>

namespace pellumar {

// Frames, peak and energy of a stretch of input: the microphone check takes one over a background
// stretch and one over a spoken phrase and turns the two into a one-sentence verdict.
struct AudioInputAssessment {
  long long frames = 0;
  float peakDecibels = -120;
  // Sum over the observed buffers of mean power times frames (average capped at 0 dB).
  double energy = 0;

  void observe(float averageDecibels, float peakDecibels, long long frames);
  // Mean level of what was observed; nothing before the first frame.
  std::optional<double> averageDecibels() const;

  static QString diagnosis(const AudioInputAssessment& background, const AudioInputAssessment& phrase);

  friend bool operator==(const AudioInputAssessment&, const AudioInputAssessment&) = default;
};

}  // namespace pellumar
