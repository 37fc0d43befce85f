/*
 * Cuts the samples into buffers of 1600, feeds each one's RMS and loudest sample in decibels to a
 * single meter in recorded order, and keeps the highest level it returns.
 */
#include "flow/recovery/RecordingPeakLevel.h"

#include <algorithm>
#include <cmath>

#include "pellumar/core/audio/AudioLevelMeter.h"

namespace pellumar::app {

namespace {

constexpr size_t bufferFrames = 1600;

// The floor keeps log10 away from zero: digital silence gives -120 dB instead of minus infinity.
float decibels(double amplitude) { return 20.0f * std::log10(std::max(static_cast<float>(amplitude), 0.000001f)); }

}  // namespace

double recordingPeakLevel(const std::vector<float>& samples) {
  AudioLevelMeter meter;
  double peak = 0;
  for (size_t start = 0; start < samples.size(); start += bufferFrames) {
    const size_t end = std::min(samples.size(), start + bufferFrames);
    double sumOfSquares = 0;
    double loudest = 0;
    for (size_t i = start; i < end; ++i) {
      sumOfSquares += static_cast<double>(samples[i]) * samples[i];
      loudest = std::max(loudest, static_cast<double>(std::fabs(samples[i])));
    }
    // Divides by the real length, since the last buffer may be short: 4000 samples give 1600, 1600
    // and 800.
    const double rms = std::sqrt(sumOfSquares / static_cast<double>(end - start));
    peak = std::max(peak, meter.update(decibels(rms), decibels(loudest)));
  }
  return peak;
}

}  // namespace pellumar::app
