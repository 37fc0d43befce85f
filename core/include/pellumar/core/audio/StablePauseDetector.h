#pragma once

namespace pellumar::StablePauseDetector {

inline constexpr double pauseDuration = 0.7;
inline constexpr double longPhraseDuration = 12;
inline constexpr double longPhrasePauseDuration = 0.35;

// The pause that ends a phrase: shorter once the phrase has run 12 seconds or more.
double requiredSilence(long long phraseSamples, double sampleRate);

// Whether the speech since segmentStart is long enough and has been followed by enough silence
// to be committed.
bool isStable(long long segmentStart, long long totalSamples, long long lastSpeechSample, double sampleRate,
              double minimumSpeechDuration, double requiredSilenceDuration);

}  // namespace pellumar::StablePauseDetector
