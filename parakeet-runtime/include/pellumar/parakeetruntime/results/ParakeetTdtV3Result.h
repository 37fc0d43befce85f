#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace pellumar::parakeetruntime {

// One decode of the 0.6B runtime: the emitted tokens (never the blank), with for each its encoder
// frame (1,280 samples, counted from the window's first sample), its duration in frames and its
// confidence. The four lists always have the same length.
struct ParakeetTdtV3Result {
  ParakeetTdtV3Result() = default;
  // Absent durations are one frame per token, absent confidences 1 per token.
  ParakeetTdtV3Result(QString text, std::vector<int> tokenIDs, std::vector<int> emissionFrames,
                      std::optional<std::vector<int>> durations = std::nullopt,
                      std::optional<std::vector<float>> confidences = std::nullopt);

  QString text;
  std::vector<int> tokenIDs;
  std::vector<int> emissionFrames;
  std::vector<int> durations;
  std::vector<float> confidences;
};

}  // namespace pellumar::parakeetruntime
