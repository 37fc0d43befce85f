#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pellumar/parakeetruntime/encoder/Parakeet110MEncoder.h"

namespace pellumar::parakeetruntime::longaudio110m {

// The CTC side of one call's result, window part after window part: the frame count, the greedy
// reading collapsed across the parts (a token held over a hand-over is one token), and the
// log-probabilities when they are kept.
class CtcMerge {
 public:
  // With `keepValues`, room for the values of the estimated recording is reserved once.
  CtcMerge(int64_t blankId, bool keepValues, int64_t estimatedSampleCount);

  // Appends the window's frames from..<to (window-relative). The range is clamped into the
  // window's frames, and `to` to no less than `from`, so that no frame outside the window is read.
  void append(const Parakeet110MEncoder::Window& window, int64_t from, int64_t to);

  int64_t frameCount() const { return frameCount_; }
  const std::vector<int64_t>& tokens() const { return tokens_; }
  std::optional<std::vector<float>>& values() { return values_; }

 private:
  int64_t blankId_;
  int64_t lastClass_;
  int64_t frameCount_ = 0;
  std::vector<int64_t> tokens_;
  std::optional<std::vector<float>> values_;
};

}  // namespace pellumar::parakeetruntime::longaudio110m
