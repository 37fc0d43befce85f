/*
 * Lets a beam search share one TdtDecoder among many hypotheses by copying each one's state in
 * before a step and the results out after it. The decoder's own state therefore means nothing
 * between calls.
 */
#include "pellumar/parakeetruntime/decoding/TdtDecoderBeamNetworks.h"

#include <algorithm>

namespace pellumar::parakeetruntime {

PredictorState TdtDecoderBeamNetworks::initialState() {
  return {std::vector<float>(TdtDecoder::hiddenSize, 0.0f), std::vector<float>(TdtDecoder::hiddenSize, 0.0f)};
}

void TdtDecoderBeamNetworks::predict(int token, const PredictorState& from, std::vector<float>& output,
                                     PredictorState& next) {
  std::copy(from.hidden.begin(), from.hidden.end(), decoder_.h().begin());
  std::copy(from.cell.begin(), from.cell.end(), decoder_.c().begin());
  decoder_.step(token);
  output.assign(decoder_.pred().begin(), decoder_.pred().end());
  next.hidden.assign(decoder_.h().begin(), decoder_.h().end());
  next.cell.assign(decoder_.c().begin(), decoder_.c().end());
}

std::span<const float> TdtDecoderBeamNetworks::jointLogits(int frame, const std::vector<float>& output) {
  // The prediction left in the decoder may belong to another hypothesis, so this one's is put back
  // before the joint runs.
  std::copy(output.begin(), output.end(), decoder_.pred().begin());
  decoder_.evaluateJoint(projection_.data() + static_cast<size_t>(frame) * TdtDecoder::hiddenSize);
  return decoder_.logits();
}

}  // namespace pellumar::parakeetruntime
