#pragma once

#include <QString>
#include <memory>
#include <span>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/parakeetruntime/base/ParakeetError.h"
#include "pellumar/parakeetruntime/decoding/BeamNetworks.h"
#include "pellumar/parakeetruntime/decoding/DecoderLayout.h"
#include "pellumar/parakeetruntime/tensor/TensorStorage.h"

namespace pellumar::parakeetruntime {

// The 0.6B TDT model's prediction network (two LSTM layers of 640) and joint on the CPU, as the
// networks of a beam search over one window's encoder output. A hypothesis's state holds both
// layers' h (then both layers' c); its prediction output is the joint's predictor projection.
// One search at a time.
class TdtTwoLayerBeamNetworks final : public BeamNetworks {
 public:
  static constexpr int hiddenSize = 640;
  static constexpr int gateSize = 4 * hiddenSize;

  // The layout of DecoderWeights::tdtTwoLayerDecoderFile.
  static DecoderLayout layout(int64_t tokens, int64_t outputs, int64_t encoderWidth);
  // Reads the weights file ("TdtTwoLayerDecoder.bin has N bytes; expected M" for another size).
  static Expected<std::unique_ptr<TdtTwoLayerBeamNetworks>, ParakeetFailure> load(const QString& path, int tokens, int outputs,
                                                                                 int encoderWidth);

  // The encoder side of the joint for the first `frames` frames of `features` (float32
  // [1, width, capacity], channel by channel), kept until the next call.
  void project(const ParakeetTensors::Tensor& features, int frames);

  PredictorState initialState() override;
  void predict(int token, const PredictorState& from, std::vector<float>& output, PredictorState& next) override;
  std::span<const float> jointLogits(int frame, const std::vector<float>& output) override;

 private:
  TdtTwoLayerBeamNetworks() = default;
  int tokens_ = 0;
  int outputs_ = 0;
  int encoderWidth_ = 0;
  std::vector<float> embed_, ih0_, hh0_, bias0_, ih1_, hh1_, bias1_;
  std::vector<float> encWeight_, encBias_, predWeight_, predBias_, outWeight_, outBias_;
  std::vector<float> projected_;  // frames × 640
  std::vector<float> gates_, joint_, logits_;
};

}  // namespace pellumar::parakeetruntime
