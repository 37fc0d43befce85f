/*
 * Blends average and peak decibels into a smoothed level that rises faster than it falls.
 */
#include "pellumar/core/audio/AudioLevelMeter.h"

#include <algorithm>

namespace pellumar {

double AudioLevelMeter::normalize(float decibels) {
  // -55 dB maps to 0, -30.5 dB to 0.5, -6 dB to 1.
  return std::clamp((static_cast<double>(decibels) + 55.0) / 49.0, 0.0, 1.0);
}

double AudioLevelMeter::update(float averageDecibels, float peakDecibels) {
  const double target = 0.68 * normalize(averageDecibels) + 0.32 * normalize(peakDecibels);
  const double rate = level_ < target ? 0.58 : 0.16;
  level_ += (target - level_) * rate;
  return level_;
}

}  // namespace pellumar
