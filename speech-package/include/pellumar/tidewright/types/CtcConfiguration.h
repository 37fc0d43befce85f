#pragma once

#include <QtGlobal>

#include "pellumar/core/base/Expected.h"
#include "pellumar/tidewright/types/TidewrightAudioError.h"

namespace pellumar::TidewrightAudio {

// The layout of a CTC output: classes per frame (the blank among them), which one is the blank,
// and the time one frame covers.
struct CtcConfiguration {
  qint64 classCount = 0;
  qint64 blank = 0;
  double frameDuration = 0;  // seconds

  // At least two classes, a blank among them and a finite duration above zero (a subnormal one
  // counts), or invalidCtcConfiguration.
  static Expected<CtcConfiguration, TidewrightAudioError> make(qint64 classCount, qint64 blank, double frameDuration);

  // The 110M model's CTC head: 1,024 pieces, the blank last, 80 ms frames.
  static constexpr CtcConfiguration parakeet110M() { return CtcConfiguration{1025, 1024, 0.08}; }

  friend bool operator==(const CtcConfiguration&, const CtcConfiguration&) = default;
};

size_t qHash(const CtcConfiguration& configuration, size_t seed = 0);

}  // namespace pellumar::TidewrightAudio
