/*
 * Gives a beam search the predictor and joint of a two-layer LSTM transducer. load() fills the
 * weights, project() prepares one row per encoder frame, and then predict() and jointLogits() can
 * be called in whatever order the search needs. The LSTM state belongs to the caller and passes
 * through PredictorState, so hypotheses do not disturb each other. The gates, joint and logits
 * buffers are shared members, which means calls on one object must not overlap.
 */
#include "pellumar/parakeetruntime/decoding/TdtTwoLayerBeamNetworks.h"

#include <algorithm>

#include "decoding/DecoderWeightsFile.h"
#include "decoding/LinearAlgebraLibrary.h"
#include "decoding/LstmMath.h"

namespace pellumar::parakeetruntime {

// Lists the tensors load() requires and their shapes. The names built here, such as lstm0_w_ih and
// lstm1_b_hh, must match the keys load() looks up.
DecoderLayout TdtTwoLayerBeamNetworks::layout(int64_t tokens, int64_t outputs, int64_t encoderWidth) {
  DecoderLayout layout = {{QStringLiteral("embed"), {tokens, hiddenSize}}};
  for (int l = 0; l < 2; ++l) {
    const QString prefix = QStringLiteral("lstm%1_").arg(l);
    layout.push_back({prefix + QStringLiteral("w_ih"), {gateSize, hiddenSize}});
    layout.push_back({prefix + QStringLiteral("w_hh"), {gateSize, hiddenSize}});
    layout.push_back({prefix + QStringLiteral("b_ih"), {gateSize}});
    layout.push_back({prefix + QStringLiteral("b_hh"), {gateSize}});
  }
  layout.push_back({QStringLiteral("joint_enc_w"), {hiddenSize, encoderWidth}});
  layout.push_back({QStringLiteral("joint_enc_b"), {hiddenSize}});
  layout.push_back({QStringLiteral("joint_pred_w"), {hiddenSize, hiddenSize}});
  layout.push_back({QStringLiteral("joint_pred_b"), {hiddenSize}});
  layout.push_back({QStringLiteral("joint_out_w"), {outputs, hiddenSize}});
  layout.push_back({QStringLiteral("joint_out_b"), {outputs}});
  return layout;
}

Expected<std::unique_ptr<TdtTwoLayerBeamNetworks>, ParakeetFailure> TdtTwoLayerBeamNetworks::load(const QString& path, int tokens,
                                                                                                 int outputs, int encoderWidth) {
  auto read = decoderweights::read(path, layout(tokens, outputs, encoderWidth), QStringLiteral("TdtTwoLayerDecoder.bin"), std::nullopt);
  if (!read) return unexpected(read.error());
  auto& t = read.value();
  std::unique_ptr<TdtTwoLayerBeamNetworks> networks(new TdtTwoLayerBeamNetworks);
  // No product runs during this load, but project() and predict() call started() without a check,
  // so a failure has to surface here.
  if (auto started = LinearAlgebraLibrary::start(); !started) return unexpected(started.error());
  networks->tokens_ = tokens;
  networks->outputs_ = outputs;
  networks->encoderWidth_ = encoderWidth;
  // The embedding table is kept as it is, and predict() multiplies the token's row by the input
  // weights on each call.
  networks->embed_ = std::move(t[QStringLiteral("embed")]);
  networks->ih0_ = std::move(t[QStringLiteral("lstm0_w_ih")]);
  networks->hh0_ = std::move(t[QStringLiteral("lstm0_w_hh")]);
  // The two biases of a layer are only ever used added together, so one vector is stored.
  networks->bias0_ = lstmmath::summed(t[QStringLiteral("lstm0_b_ih")], t[QStringLiteral("lstm0_b_hh")]);
  networks->ih1_ = std::move(t[QStringLiteral("lstm1_w_ih")]);
  networks->hh1_ = std::move(t[QStringLiteral("lstm1_w_hh")]);
  networks->bias1_ = lstmmath::summed(t[QStringLiteral("lstm1_b_ih")], t[QStringLiteral("lstm1_b_hh")]);
  networks->encWeight_ = std::move(t[QStringLiteral("joint_enc_w")]);
  networks->encBias_ = std::move(t[QStringLiteral("joint_enc_b")]);
  networks->predWeight_ = std::move(t[QStringLiteral("joint_pred_w")]);
  networks->predBias_ = std::move(t[QStringLiteral("joint_pred_b")]);
  networks->outWeight_ = std::move(t[QStringLiteral("joint_out_w")]);
  networks->outBias_ = std::move(t[QStringLiteral("joint_out_b")]);
  networks->gates_.resize(gateSize);
  networks->joint_.resize(hiddenSize);
  networks->logits_.resize(static_cast<size_t>(outputs));
  return networks;
}

// Must run before jointLogits(), which accepts frames from 0 up to the count given here. A count
// of zero or less leaves an empty projection.
void TdtTwoLayerBeamNetworks::project(const ParakeetTensors::Tensor& features, int frames) {
  projected_.assign(static_cast<size_t>(std::max(frames, 0)) * hiddenSize, 0.0f);
  if (frames <= 0) return;
  // The features are stored as encoderWidth_ rows of capacity values, so capacity is the row
  // stride even when fewer frames are used. frames must not exceed it.
  const auto capacity = static_cast<int>(features.shape[2]);
  // Both inputs are transposed, which yields frames × hiddenSize. Each frame is then one
  // contiguous row, and jointLogits() can read it without a stride.
  LinearAlgebraLibrary::started().sgemm(CblasRowMajor, CblasTrans, CblasTrans, frames, hiddenSize, encoderWidth_, 1.0f,
                                        features.floats(), capacity, encWeight_.data(), encoderWidth_, 0.0f,
                                        projected_.data(), hiddenSize);
  for (int f = 0; f < frames; ++f) {
    float* row = projected_.data() + static_cast<size_t>(f) * hiddenSize;
    for (int k = 0; k < hiddenSize; ++k) row[k] += encBias_[static_cast<size_t>(k)];
  }
}

// Each vector holds both layers end to end: the first hiddenSize values belong to layer 0, the
// rest to layer 1.
PredictorState TdtTwoLayerBeamNetworks::initialState() {
  return {std::vector<float>(2 * hiddenSize, 0.0f), std::vector<float>(2 * hiddenSize, 0.0f)};
}

void TdtTwoLayerBeamNetworks::predict(int token, const PredictorState& from, std::vector<float>& output, PredictorState& next) {
  // The copy gives cell() a state to update in place. Each layer's old hidden values are read from
  // the source before that layer is overwritten, so passing the same object as source and target
  // also works.
  next = from;
  float* h0 = next.hidden.data();
  float* h1 = next.hidden.data() + hiddenSize;
  float* c0 = next.cell.data();
  float* c1 = next.cell.data() + hiddenSize;
  float* gates = gates_.data();
  const float* embedded = embed_.data() + static_cast<size_t>(token) * hiddenSize;

  // The gates start as the bias, and both products are added to them with a beta of 1.
  std::copy(bias0_.begin(), bias0_.end(), gates);
  lstmmath::multiply(ih0_.data(), gateSize, hiddenSize, embedded, 1.0f, gates);
  lstmmath::multiply(hh0_.data(), gateSize, hiddenSize, from.hidden.data(), 1.0f, gates);
  lstmmath::cell(gates, h0, c0);

  std::copy(bias1_.begin(), bias1_.end(), gates);
  // The input is h0 as layer 0 has just left it, whereas the recurrent product below takes layer
  // 1's old hidden values from the upper half.
  lstmmath::multiply(ih1_.data(), gateSize, hiddenSize, h0, 1.0f, gates);
  lstmmath::multiply(hh1_.data(), gateSize, hiddenSize, from.hidden.data() + hiddenSize, 1.0f, gates);
  lstmmath::cell(gates, h1, c1);

  // The assignment also sizes the output to the bias length, which the product then needs as its
  // target.
  output.assign(predBias_.begin(), predBias_.end());
  lstmmath::multiply(predWeight_.data(), hiddenSize, hiddenSize, h1, 1.0f, output.data());
}

std::span<const float> TdtTwoLayerBeamNetworks::jointLogits(int frame, const std::vector<float>& output) {
  const float* projection = projected_.data() + static_cast<size_t>(frame) * hiddenSize;
  for (int k = 0; k < hiddenSize; ++k) {
    const float sum = projection[k] + output[static_cast<size_t>(k)];
    // Negative sums are cut to zero before the output layer.
    joint_[static_cast<size_t>(k)] = sum < 0.0f ? 0.0f : sum;
  }
  std::copy(outBias_.begin(), outBias_.end(), logits_.begin());
  lstmmath::multiply(outWeight_.data(), outputs_, hiddenSize, joint_.data(), 1.0f, logits_.data());
  // The returned span views logits_, so the next call overwrites it. A caller that needs the
  // values longer must copy them.
  return logits_;
}

}  // namespace pellumar::parakeetruntime
