#pragma once

namespace pellumar {

// One smoothed input level between 0 and 1 for the voice drawing: it jumps up with a syllable
// (fast attack) and sinks back over several buffers (slow release).
class AudioLevelMeter {
 public:
  double level() const { return level_; }
  void setLevel(double level) { level_ = level; }

  // Smooths toward the buffer's target level and answers the new level.
  double update(float averageDecibels, float peakDecibels);

  // Decibels relative to full scale on the display scale: (dB + 55) / 49 clamped to 0...1.
  static double normalize(float decibels);

 private:
  double level_ = 0;
};

}  // namespace pellumar
