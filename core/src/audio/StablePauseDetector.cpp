/*
 * Tells from sample positions alone whether a phrase has ended, meaning enough speech followed by
 * enough silence. It keeps no state between calls.
 */
#include "pellumar/core/audio/StablePauseDetector.h"

#include "pellumar/core/live/LivePreviewSamples.h"

#include <algorithm>

namespace pellumar {

namespace StablePauseDetector {

double requiredSilence(long long phraseSamples, double sampleRate) {
  return static_cast<double>(phraseSamples) / sampleRate >= longPhraseDuration ? longPhrasePauseDuration : pauseDuration;
}

bool isStable(long long segmentStart, long long totalSamples, long long lastSpeechSample, double sampleRate,
              double minimumSpeechDuration, double requiredSilenceDuration) {
  // Clamping keeps a segment start outside the recording from distorting the speech length, which
  // runs from here to the last speech sample, inner gaps included.
  const long long start = std::max(0LL, std::min(segmentStart, totalSamples));
  const long long speech = lastSpeechSample - start;
  if (speech <= 0 || speech < live::samplesFor(sampleRate, minimumSpeechDuration)) return false;
  return totalSamples - lastSpeechSample >= live::samplesFor(sampleRate, requiredSilenceDuration);
}

}  // namespace StablePauseDetector

}  // namespace pellumar
