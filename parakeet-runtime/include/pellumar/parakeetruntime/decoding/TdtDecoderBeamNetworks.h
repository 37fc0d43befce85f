#pragma once

#include <span>

#include "pellumar/parakeetruntime/decoding/BeamNetworks.h"
#include "pellumar/parakeetruntime/decoding/TdtDecoder.h"

namespace pellumar::parakeetruntime {

// A TdtDecoder as the networks of a beam search over one window's encoder projection
// (`projection`: the frames one after another, 640 values each). Each prediction loads the
// hypothesis's state into the decoder, steps it and reads the state back. Neither is owned.
class TdtDecoderBeamNetworks final : public BeamNetworks {
 public:
  TdtDecoderBeamNetworks(TdtDecoder& decoder, std::span<const float> projection)
      : decoder_(decoder), projection_(projection) {}

  PredictorState initialState() override;
  void predict(int token, const PredictorState& from, std::vector<float>& output, PredictorState& next) override;
  std::span<const float> jointLogits(int frame, const std::vector<float>& output) override;

 private:
  TdtDecoder& decoder_;
  std::span<const float> projection_;
};

}  // namespace pellumar::parakeetruntime
