/*
 * Holds the result code that is more than plain data: copying the log probabilities into nested
 * vectors, and filling in per-token defaults for a result built without them.
 */
#include "pellumar/parakeetruntime/results/ParakeetResult.h"
#include "pellumar/parakeetruntime/results/ParakeetTdtV3Result.h"

namespace pellumar::parakeetruntime {

// Empty when the result carries no log probabilities. Each call copies every frame, so callers in
// a loop should keep the answer.
std::vector<std::vector<float>> ParakeetResult::ctcLogProbs() const {
  std::vector<std::vector<float>> rows;
  if (!ctcLogProbabilities) return rows;
  const size_t frames = ctcLogProbabilities->frameCount();
  rows.reserve(frames);
  for (size_t f = 0; f < frames; ++f) {
    const auto frame = (*ctcLogProbabilities)[f];
    rows.emplace_back(frame.begin(), frame.end());
  }
  return rows;
}

ParakeetTdtV3Result::ParakeetTdtV3Result(QString text, std::vector<int> tokenIDs, std::vector<int> emissionFrames,
                                         std::optional<std::vector<int>> durations,
                                         std::optional<std::vector<float>> confidences)
    : text(std::move(text)), tokenIDs(std::move(tokenIDs)), emissionFrames(std::move(emissionFrames)) {
  // Sizes come from this->tokenIDs because the parameter of the same name has already been moved
  // from. Three tokens without durations get {1, 1, 1}, and their confidences default to 1.0.
  this->durations = durations ? std::move(*durations) : std::vector<int>(this->tokenIDs.size(), 1);
  this->confidences = confidences ? std::move(*confidences) : std::vector<float>(this->tokenIDs.size(), 1.0f);
}

}  // namespace pellumar::parakeetruntime
