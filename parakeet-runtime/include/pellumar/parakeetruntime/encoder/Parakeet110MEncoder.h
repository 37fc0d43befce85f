#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/parakeetruntime/base/ParakeetError.h"
#include "pellumar/parakeetruntime/encoder/ParakeetEncoderModel.h"
#include "pellumar/parakeetruntime/windows/ParakeetWindowRungs.h"

namespace pellumar::parakeetruntime {

// The 110M runtime's front end and encoder for one window: the rung that runs it, the library's
// mel features and encoder on that rung's state, then what merging and decoding need per valid
// encoder frame: the CTC head's log-probabilities (one linear layer and a log-softmax over 1,025
// classes), their greedy class and the blank's value, and, for TDT decoding, the joint's encoder
// projection of the frame.
class Parakeet110MEncoder {
 public:
  static constexpr int64_t classes = 1025;
  static constexpr int64_t blank = 1024;
  static constexpr int64_t projectionWidth = 640;
  // Fewer samples than this (20 ms) hold no window: the call's result is empty, no model runs.
  static constexpr int64_t minimumSamples = 320;
  static bool holdsAWindow(int64_t samples) { return samples >= minimumSamples; }

  // A window ready for the encoder: its rung and its samples, which the encoder's front end reads.
  struct Prepared {
    size_t rung = 0;
    int64_t firstFrame = 0;
    std::vector<float> audio;
  };
  // The encoder's valid frames of one window, `width` values each, frame after frame, and their
  // projections (640 each) when TDT decoding is available.
  struct Encoded {
    int64_t firstFrame = 0;
    int64_t frames = 0;
    int64_t width = 0;
    std::vector<float> encoder;
    std::optional<std::vector<float>> projection;
  };
  // One window's results as merging and decoding use them.
  struct Window {
    int64_t firstFrame = 0;
    int64_t frames = 0;
    std::optional<std::vector<float>> values;  // frames × 1,025 log-probabilities, when retained
    std::vector<float> blankLogProbs;
    std::vector<int64_t> ctcTokens;
    std::optional<std::vector<float>> projection;
  };

  // The CTC head from the folder's file ("ctc_w" [1025, width], "ctc_b" [1025]) and, when TDT
  // decoding is available, the encoder projection (DecoderWeights::encoderProjectionFile); TDT
  // decoding without it: badConfig("TDT decoding requires encoder_proj").
  static Expected<Parakeet110MEncoder, ParakeetFailure> create(ParakeetWindowRungs& rungs, const QString& ctcHeadPath,
                                                                const std::optional<QString>& encoderProjectionPath,
                                                                bool tdtDecoding);

  // The rung for a window of n samples: the forced length's rung when one has it; otherwise the
  // long-audio rung with `reuseLargestWindow`, else the smallest rung that holds n (the long-audio
  // rung when none does).
  static size_t chooseRung(const std::vector<ParakeetWindowRungs::Rung>& rungs, size_t longRungIndex, int64_t samples,
                           bool reuseLargestWindow, std::optional<int64_t> forcedWindowSamples);

  Expected<Prepared, ParakeetFailure> prepare(std::span<const float> samples, int64_t firstFrame, bool reuseLargestWindow,
                                              std::optional<int64_t> forcedWindowSamples, std::optional<size_t> protecting);
  Expected<Encoded, ParakeetFailure> runEncoder(const Prepared& prepared);
  Window finish(const Encoded& encoded, bool retainCtcProbabilities) const;

  ParakeetWindowRungs& rungs() const { return *rungs_; }

 private:
  Parakeet110MEncoder() = default;
  ParakeetWindowRungs* rungs_ = nullptr;
  int64_t width_ = 0;
  std::vector<float> ctcWeight_, ctcBias_;
  std::optional<std::vector<float>> projectionWeight_, projectionBias_;
  EncoderOutput output_;
};

}  // namespace pellumar::parakeetruntime
