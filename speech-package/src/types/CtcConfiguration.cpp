/*
 * Builds CTC configurations from checked values and hashes them over the same three fields, for
 * use as keys in Qt hash containers.
 */
#include "pellumar/tidewright/types/CtcConfiguration.h"

#include <QHashFunctions>
#include <cmath>

namespace pellumar::TidewrightAudio {

Expected<CtcConfiguration, TidewrightAudioError> CtcConfiguration::make(qint64 classCount, qint64 blank,
                                                                        double frameDuration) {
  // Blank is a class index: with 5 classes, 0 to 4 pass and 5 fails. Infinity would pass the > 0
  // test, so isfinite is what rejects it.
  const bool valid = classCount >= 2 && blank >= 0 && blank < classCount && std::isfinite(frameDuration) &&
                     frameDuration > 0;
  if (!valid) {
    return unexpected(TidewrightAudioError::invalidCtcConfiguration(
        QStringLiteral("Expected at least two classes, a valid blank ID and a finite positive frame duration")));
  }
  return CtcConfiguration{classCount, blank, frameDuration};
}

size_t qHash(const CtcConfiguration& configuration, size_t seed) {
  return qHashMulti(seed, configuration.classCount, configuration.blank, configuration.frameDuration);
}

}  // namespace pellumar::TidewrightAudio
