#pragma once

#include <span>

#include "pellumar/parakeetruntime/decoding/TdtDecoder.h"
#include "pellumar/parakeetruntime/decoding/TransducerJoint.h"

namespace pellumar::parakeetruntime {

// A TdtDecoder over one window's encoder projection: `projection` holds the window's frames one
// after another, 640 values each. Neither is owned; both outlive this.
class TdtDecoderJoint final : public TransducerJoint {
 public:
  TdtDecoderJoint(TdtDecoder& decoder, std::span<const float> projection) : decoder_(decoder), projection_(projection) {}

  void start() override {
    decoder_.resetState();
    decoder_.step(decoder_.tokens() - 1);
  }
  void feed(int token) override { decoder_.step(token); }
  std::span<const float> logits(int frame) override {
    decoder_.evaluateJoint(projection_.data() + static_cast<size_t>(frame) * TdtDecoder::hiddenSize);
    return decoder_.logits();
  }

 private:
  TdtDecoder& decoder_;
  std::span<const float> projection_;
};

}  // namespace pellumar::parakeetruntime
