/*
 * Accumulates level readings of a stretch of audio, then compares a background and a phrase sample
 * to pick the message for the user. Readings are summed as energy weighted by frame count, and the
 * average is converted back to decibels only when asked for.
 */
#include "pellumar/core/audio/AudioInputAssessment.h"

#include <algorithm>
#include <cmath>

namespace pellumar {

void AudioInputAssessment::observe(float averageDecibels, float peakDecibels, long long observedFrames) {
  // A single infinite or NaN reading would otherwise spoil the running sum for good.
  if (observedFrames <= 0 || !std::isfinite(averageDecibels) || !std::isfinite(peakDecibels)) return;
  frames += observedFrames;
  this->peakDecibels = std::max(this->peakDecibels, peakDecibels);
  // Power is averaged, not decibels: equal frames at 0 and -20 dB give 0.505, about -3 dB rather
  // than -10.
  energy += std::pow(10.0, std::min(static_cast<double>(averageDecibels), 0.0) / 10.0) *
            static_cast<double>(observedFrames);
}

std::optional<double> AudioInputAssessment::averageDecibels() const {
  if (frames <= 0) return std::nullopt;
  // The floor keeps log10 away from zero; pure silence reads -120 dB.
  return 10.0 * std::log10(std::max(energy / static_cast<double>(frames), 1e-12));
}

QString AudioInputAssessment::diagnosis(const AudioInputAssessment& background, const AudioInputAssessment& phrase) {
  // Must come first: it also guarantees that both averages dereferenced below hold a value.
  if (background.frames < 16000 || phrase.frames < 16000) {
    return QStringLiteral("Not enough audio was captured. Check the selected microphone and try again.");
  }
  if (phrase.peakDecibels >= -0.2f) {
    return QStringLiteral(
        "The signal reached nearly full volume and may distort. Reduce the input level or move slightly farther away.");
  }
  if (phrase.peakDecibels < -55.0f) {
    return QStringLiteral("The phrase was very quiet. Check mute, move closer, or try a microphone near your mouth.");
  }
  if (*phrase.averageDecibels() - *background.averageDecibels() < 6.0) {
    return QStringLiteral("The phrase was not much louder than the background sample. Move closer or find a quieter spot.");
  }
  return QStringLiteral(
      "A clear change in input level was captured. This checks microphone levels, not transcription accuracy.");
}

}  // namespace pellumar
