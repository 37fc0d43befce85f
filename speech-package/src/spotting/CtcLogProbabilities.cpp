/*
 * Holds a flat array of per-frame class values together with the layout that cuts it into frames.
 * make checks that the two fit.
 */
#include "pellumar/tidewright/spotting/CtcLogProbabilities.h"

namespace pellumar::TidewrightAudio {

CtcLogProbabilities::CtcLogProbabilities(std::vector<float> values)
    : configuration_(CtcConfiguration{classCount, blank, frameDuration}), values_(std::move(values)) {}

Expected<CtcLogProbabilities, TidewrightAudioError> CtcLogProbabilities::make(std::vector<float> values,
                                                                               CtcConfiguration configuration) {
  // The count is tested first because it is the divisor. With 1025 classes, 2050 values make two
  // frames, 2051 are refused, and an empty array passes as zero frames.
  if (configuration.classCount < 1 || static_cast<qint64>(values.size()) % configuration.classCount != 0) {
    return unexpected(TidewrightAudioError::invalidCtcConfiguration(
        QStringLiteral("Probabilities must contain whole frames for the configured class count")));
  }
  return CtcLogProbabilities(std::move(values), configuration);
}

}  // namespace pellumar::TidewrightAudio
