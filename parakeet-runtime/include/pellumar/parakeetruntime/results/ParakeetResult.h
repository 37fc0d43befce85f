#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "pellumar/parakeetruntime/results/ParakeetCtcLogProbabilities.h"

namespace pellumar::parakeetruntime {

// What the 110M TDT+CTC runtime answers for one recording.
struct ParakeetResult {
  QString text;
  std::vector<int> tokens;          // token ids of the transcript, in order
  std::vector<double> tokenTimes;   // seconds, one per token
  QString ctcText;                  // the text decoded from the CTC head
  int ctcFrameCount = 0;
  std::optional<ParakeetCtcLogProbabilities> ctcLogProbabilities;  // only when asked for

  // The log-probabilities' values, absent when they were not asked for.
  const std::vector<float>* ctcLogProbsFlat() const {
    return ctcLogProbabilities ? &ctcLogProbabilities->values() : nullptr;
  }
  // The same split into rows of classCount, whole frames only; empty when absent.
  std::vector<std::vector<float>> ctcLogProbs() const;
};

}  // namespace pellumar::parakeetruntime
