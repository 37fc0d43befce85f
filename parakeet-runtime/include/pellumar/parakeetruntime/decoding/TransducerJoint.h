#pragma once

#include <span>

namespace pellumar::parakeetruntime {

// What a greedy transducer decode asks of its networks: a prediction network fed one token at a
// time and a joint evaluated at an encoder frame against the prediction so far. The logits are the
// token classes (the blank last) followed by one per duration of a TDT head (none for RNN-T).
class TransducerJoint {
 public:
  virtual ~TransducerJoint() = default;
  // Zeroes the prediction network's state and feeds it the blank, as every utterance begins.
  virtual void start() = 0;
  // Feeds one emitted token.
  virtual void feed(int token) = 0;
  // The joint's logits at `frame`, valid until the next call.
  virtual std::span<const float> logits(int frame) = 0;
};

}  // namespace pellumar::parakeetruntime
