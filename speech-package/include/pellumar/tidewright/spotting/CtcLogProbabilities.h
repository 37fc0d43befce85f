#pragma once

#include <span>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/tidewright/types/CtcConfiguration.h"
#include "pellumar/tidewright/types/TidewrightAudioError.h"

namespace pellumar::TidewrightAudio {

// CTC log-probabilities, frame after frame: frame t holds classes t × classCount up to
// (t + 1) × classCount − 1.
class CtcLogProbabilities {
 public:
  // The 110M model's CTC head.
  static constexpr qint64 classCount = 1025;
  static constexpr qint64 blank = 1024;
  static constexpr double frameDuration = 0.08;

  // Values in the 110M layout. Values that are not whole frames keep their last partial frame
  // out of reach: frameCount() rounds down.
  explicit CtcLogProbabilities(std::vector<float> values);
  // Refuses values that are not whole frames of the layout.
  static Expected<CtcLogProbabilities, TidewrightAudioError> make(std::vector<float> values,
                                                                   CtcConfiguration configuration);

  const CtcConfiguration& configuration() const { return configuration_; }
  const std::vector<float>& values() const { return values_; }
  qint64 frameCount() const { return static_cast<qint64>(values_.size()) / configuration_.classCount; }
  // The classCount values of one frame, 0 ≤ frame < frameCount().
  std::span<const float> operator[](qint64 frame) const {
    return std::span<const float>(values_).subspan(static_cast<size_t>(frame * configuration_.classCount),
                                                   static_cast<size_t>(configuration_.classCount));
  }

  friend bool operator==(const CtcLogProbabilities&, const CtcLogProbabilities&) = default;

 private:
  CtcLogProbabilities(std::vector<float> values, CtcConfiguration configuration)
      : configuration_(configuration), values_(std::move(values)) {}

  CtcConfiguration configuration_;
  std::vector<float> values_;
};

}  // namespace pellumar::TidewrightAudio
