/*
 * Turns raw samples into smoothed bar heights from 0 to 1. The bars are peaks of consecutive time
 * slices of a ring buffer, oldest first, not frequency bands. Each bar mixes its own slice's level
 * with the overall level, and a call that brings no samples returns the previous bars unchanged.
 */
#include "pellumar/core/audio/AudioSpectrumMeter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pellumar {

namespace {

// Built once on first use (a function-local static is initialised thread-safely) and only read.
const std::array<double, AudioSpectrumMeter::barCount>& weights() {
  static const auto table = [] {
    std::array<double, AudioSpectrumMeter::barCount> values{};
    for (int k = 0; k < AudioSpectrumMeter::barCount; ++k) {
      // Bar 8 is the centre with weight 1.0; bar 0 lies at distance 1 and gets 0.42.
      const double distance = std::abs(k - 8) * 0.125;
      values[k] = 0.42 + 0.58 * (1.0 - distance * distance);
    }
    return values;
  }();
  return table;
}

double displayLevel(float peak) {
  // The floor avoids log10 of zero; silence becomes -120 dB and is clamped to 0.
  const float decibels = 20.0f * std::log10(std::max(peak, 0.000001f));
  return std::clamp((static_cast<double>(decibels) + 55.0) / 49.0, 0.0, 1.0);
}

}  // namespace

double AudioSpectrumMeter::weight(int bar) { return weights()[static_cast<std::size_t>(bar)]; }

const AudioSpectrumMeter::Bars& AudioSpectrumMeter::update(const float* samples, std::ptrdiff_t count) {
  if (count <= 0 || samples == nullptr) return lastBars_;
  for (std::ptrdiff_t i = 0; i < count; ++i) {
    ring_[static_cast<std::size_t>(writeIndex_)] = samples[i];
    if (filled_ < ringSize) ++filled_;
    writeIndex_ = (writeIndex_ + 1) % ringSize;
  }
  if (filled_ < barCount) return lastBars_;

  // The division rounds down, so up to barCount - 1 of the newest samples are left out.
  const int sliceLength = filled_ / barCount;
  // In a full ring the next slot to overwrite holds the oldest sample.
  const int oldest = filled_ == ringSize ? writeIndex_ : 0;
  std::array<float, barCount> peaks{};
  float overallPeak = 0;
  for (int bar = 0; bar < barCount; ++bar) {
    float peak = 0;
    const int start = oldest + bar * sliceLength;
    for (int i = 0; i < sliceLength; ++i) {
      peak = std::max(peak, std::fabs(ring_[static_cast<std::size_t>((start + i) % ringSize)]));
    }
    peaks[static_cast<std::size_t>(bar)] = peak;
    overallPeak = std::max(overallPeak, peak);
  }
  const double overall = displayLevel(overallPeak) * 0.42;
  const auto& bell = weights();
  for (std::size_t bar = 0; bar < barCount; ++bar) {
    const double target = std::min(displayLevel(peaks[bar]) * 0.58 + overall * bell[bar], 1.0);
    double& s = smoothed_[bar];
    // A bar at 0 with target 1 jumps to 0.82; with target 0 it then falls to about 0.56. The step
    // is per call, so the speed depends on how often samples arrive.
    s += (target - s) * (s < target ? 0.82 : 0.32);
  }
  lastBars_ = smoothed_;
  return lastBars_;
}

}  // namespace pellumar
