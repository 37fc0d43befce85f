#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/parakeetruntime/base/ParakeetError.h"
#include "pellumar/parakeetruntime/results/ParakeetTdtV3Result.h"

namespace pellumar::parakeetruntime::ParakeetV3LongAudio {

// Asked at the start of every window and inside every decode; its error ends the transcription.
using CheckCancellation = std::function<Status<ParakeetFailure>()>;

// What the long-audio logic needs of a runtime: the greedy decode of one window of at most
// requestWindowSamples() samples (frames counted from its first sample), the window size that
// selects the window models, and the detokeniser of its vocabulary.
class WindowDecoder {
 public:
  virtual ~WindowDecoder() = default;
  virtual Expected<ParakeetTdtV3Result, ParakeetFailure> decode(std::span<const float> samples,
                                                                const CheckCancellation& checkCancellation) = 0;
  virtual int64_t requestWindowSamples() const = 0;
  virtual void setRequestWindowSamples(int64_t samples) = 0;
  virtual QString detokenize(std::span<const int> tokenIDs) const = 0;
};

}  // namespace pellumar::parakeetruntime::ParakeetV3LongAudio
