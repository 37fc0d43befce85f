#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace pellumar::parakeetruntime {

// The CTC head's log-probabilities, frame after frame: frame f holds the classCount values from
// f × classCount, class c at index c of its frame (the pieces in vocabulary order, then the blank).
class ParakeetCtcLogProbabilities {
 public:
  static constexpr size_t classCount = 1025;

  explicit ParakeetCtcLogProbabilities(std::vector<float> values) : values_(std::move(values)) {}

  const std::vector<float>& values() const { return values_; }
  // Whole frames only: values past the last whole frame belong to none.
  size_t frameCount() const { return values_.size() / classCount; }
  // A view of one frame's values; `frame` must be below frameCount().
  std::span<const float> operator[](size_t frame) const {
    return std::span<const float>(values_).subspan(frame * classCount, classCount);
  }

 private:
  std::vector<float> values_;
};

}  // namespace pellumar::parakeetruntime
