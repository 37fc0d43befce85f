/*
 * Judges buffer by buffer whether sound is speech, by comparing its average and peak level with a
 * running noise floor. Quiet buffers feed the floor. Loud ones count as speech until their level
 * has stayed in a narrow band long enough to be steady noise; the floor then moves to that noise,
 * and the seconds already reported as speech are kept for the caller to take back. Each answer
 * depends on earlier buffers, so they must arrive in order.
 */
#include "pellumar/core/audio/SpeechActivityDetector.h"

#include <algorithm>
#include <cmath>

namespace pellumar {

namespace {

float clampFloor(float decibels) {
  return std::clamp(decibels, NoiseFloorEstimator::minimumFloorDecibels, NoiseFloorEstimator::maximumFloorDecibels);
}

}  // namespace

void NoiseFloorEstimator::observe(float averageDecibels) {
  if (!std::isfinite(averageDecibels)) return;
  // The floor drops to a quieter level at once but climbs by a fixed step, so one louder buffer
  // barely moves it.
  if (!hasReading_ || averageDecibels < floorDecibels_) {
    floorDecibels_ = clampFloor(averageDecibels);
  } else {
    floorDecibels_ = clampFloor(floorDecibels_ + riseDecibelsPerBuffer);
  }
  hasReading_ = true;
}

void NoiseFloorEstimator::settle(float averageDecibels) {
  if (!std::isfinite(averageDecibels)) return;
  hasReading_ = true;
  floorDecibels_ = clampFloor(averageDecibels);
}

std::pair<float, float> SpeechActivityDetector::levels(const float* samples, std::size_t count) {
  if (count == 0 || samples == nullptr) return {-120.0f, -120.0f};
  float sumOfSquares = 0;
  float peak = 0;
  for (std::size_t i = 0; i < count; ++i) {
    sumOfSquares += samples[i] * samples[i];
    peak = std::max(peak, std::fabs(samples[i]));
  }
  const float rms = std::sqrt(sumOfSquares / static_cast<float>(count));
  // The lower bound keeps log10 away from zero and makes digital silence -120 dB, the same as an
  // empty buffer. An amplitude of 0.1 gives -20 dB.
  return {20.0f * std::log10(std::max(rms, 0.000001f)), 20.0f * std::log10(std::max(peak, 0.000001f))};
}

bool SpeechActivityDetector::isSpeech(float averageDecibels, float peakDecibels, double bufferSeconds) {
  if (!std::isfinite(averageDecibels) || !std::isfinite(peakDecibels)) {
    wasSpeech_ = false;
    steadySeconds_ = 0;
    return false;
  }
  float averageMargin = NoiseFloorEstimator::marginDecibels;
  float peakMargin = NoiseFloorEstimator::peakMarginDecibels;
  if (mode_ == SpeechInputMode::quiet) {
    // Starting takes a larger margin than continuing, so speech does not flicker at the threshold.
    // With a floor of -60 dB, an average above -54 starts speech and one above -57 keeps it going.
    averageMargin = wasSpeech_ ? 3.0f : 6.0f;
    peakMargin = wasSpeech_ ? 8.0f : 12.0f;
  }
  const float floor = estimator_.floor();
  const bool loud = averageDecibels > floor + averageMargin || peakDecibels > floor + peakMargin;
  if (!loud) {
    estimator_.observe(averageDecibels);
    steadySeconds_ = 0;
    wasSpeech_ = false;
    return false;
  }

  double earlierSeconds = steadySeconds_;
  const bool opensLoudStretch = !wasSpeech_;
  if (steadySeconds_ == 0) {
    steadyMinimum_ = steadyMaximum_ = averageDecibels;
  } else if (openingOnly_ && averageDecibels >= steadyMaximum_) {
    // A steady sound that begins inside a buffer makes that buffer quieter on average than the
    // sound itself, by as much as the part of it before the sound. Its level says nothing about
    // how steady the sound is, so the band starts from this buffer; the opening buffer's seconds
    // stay in the window and are reclassified with the sound.
    steadyMinimum_ = steadyMaximum_ = averageDecibels;
  } else {
    const float widenedMinimum = std::min(steadyMinimum_, averageDecibels);
    const float widenedMaximum = std::max(steadyMaximum_, averageDecibels);
    if (widenedMaximum - widenedMinimum > steadyNoiseRangeDecibels) {
      steadyMinimum_ = steadyMaximum_ = averageDecibels;
      // The level moved too far for steady noise: the earlier seconds stand as speech and timing
      // restarts with this buffer.
      earlierSeconds = 0;
    } else {
      steadyMinimum_ = widenedMinimum;
      steadyMaximum_ = widenedMaximum;
    }
  }
  const double thisBuffer = std::max(bufferSeconds, 0.0);
  openingOnly_ = opensLoudStretch;
  steadySeconds_ = earlierSeconds + thisBuffer;
  if (steadySeconds_ < steadyNoiseSeconds) {
    wasSpeech_ = true;
    return true;
  }
  if (std::isfinite(steadyMinimum_)) estimator_.settle(steadyMinimum_);
  // This buffer is left out because it is answered as not speech right here; only the earlier ones
  // were reported as speech.
  reclassifiedSeconds_ += steadySeconds_ - thisBuffer;
  steadySeconds_ = 0;
  wasSpeech_ = false;
  return false;
}

// Reading clears the amount, so the same seconds are not taken back twice.
double SpeechActivityDetector::takeReclassifiedSeconds() {
  const double seconds = reclassifiedSeconds_;
  reclassifiedSeconds_ = 0;
  return seconds;
}

}  // namespace pellumar
