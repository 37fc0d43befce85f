#pragma once

#include <span>
#include <vector>

namespace pellumar::parakeetruntime {

// The prediction network's recurrent state: every layer's hidden values, then every layer's cell
// values, as the networks lay them out.
struct PredictorState {
  std::vector<float> hidden;
  std::vector<float> cell;
  friend bool operator==(const PredictorState&, const PredictorState&) = default;
};

// What a beam search asks of a TDT model's networks: predictions from any hypothesis's own state,
// and the joint at an encoder frame against any prediction. The logits are the token classes (the
// blank last), then one per duration.
class BeamNetworks {
 public:
  virtual ~BeamNetworks() = default;
  // The all-zero state every utterance starts from.
  virtual PredictorState initialState() = 0;
  // Feeds `token` from `from`: the prediction output into `output`, the new state into `next`.
  virtual void predict(int token, const PredictorState& from, std::vector<float>& output, PredictorState& next) = 0;
  // The joint's logits at `frame` against a prediction output, valid until the next call.
  virtual std::span<const float> jointLogits(int frame, const std::vector<float>& output) = 0;
};

}  // namespace pellumar::parakeetruntime
