/*
 * Works out, from a model header alone, the name, shape, type and byte size of each tensor the
 * file must hold. The header's weight type is turned into a ggml type first, then the tensors are
 * handed one by one to a Builder. The Builder keeps its first failure and ignores later additions,
 * so the results of add go unread and the problem is looked at once, at the end. checkTensors
 * matches the file's records against the list by name.
 */
#include "parakeetlib/ParakeetModelLayout.h"

#include <ggml.h>

#include <limits>

namespace pellumar::parakeetcapi::modelfile {

namespace layout {

// The library counts a record's values in a 32-bit integer.
constexpr int64_t kMostValues = std::numeric_limits<int32_t>::max();

// On overflow out still receives the wrapped product, so test the result before using it.
bool multiply(int64_t a, int64_t b, int64_t& out) { return !__builtin_mul_overflow(a, b, &out); }

class Builder {
 public:
  // Adds a tensor of `extents` (fastest first); false once anything failed, with the reason kept.
  bool add(std::string name, std::initializer_list<int64_t> extents, int32_t type) {
    if (problem_) return false;
    ExpectedTensor tensor;
    tensor.name = std::move(name);
    tensor.type = type;
    size_t i = 0;
    int64_t values = 1;
    for (const int64_t extent : extents) {
      // Takes one to four extents; those not given stay 1, which is how checkTensors compares
      // them.
      tensor.extents[i++] = extent;
      // Tested after each factor, so the running product stays within 32 bits before the next one.
      // A {1024, 4096} weight has 4,194,304 values and passes; {32768, 131072} would have 2^32 and
      // is refused.
      if (extent < 1 || !multiply(values, extent, values) || values > kMostValues) {
        problem_ = "The model header's widths make its tensor " + tensor.name +
                   " larger than this Parakeet library can count.";
        return false;
      }
    }
    const auto ggmlType = static_cast<ggml_type>(type);
    const auto block = static_cast<int64_t>(ggml_blck_size(ggmlType));
    // Blocks run along the first extent, so a row must be whole blocks. Q4_0 packs 32 values into
    // 18 bytes: a row of 1024 is 32 blocks, or 576 bytes, while a row of 40 is refused.
    if (tensor.extents[0] % block != 0) {
      problem_ = "The model header's weight type packs " + std::to_string(block) + " values together, but its tensor " +
                 tensor.name + " has rows of " + std::to_string(tensor.extents[0]) + ".";
      return false;
    }
    // values ≤ 2^31 and a type's size is under 2^8: the product fits.
    tensor.bytes = values / block * static_cast<int64_t>(ggml_type_size(ggmlType));
    tensors_.push_back(std::move(tensor));
    return true;
  }

  std::optional<std::string> problem() const { return problem_; }
  // Empties the builder, so call it once, and only after problem() has come back empty: after a
  // failure the list stops short.
  std::vector<ExpectedTensor> take() { return std::move(tensors_); }

 private:
  std::vector<ExpectedTensor> tensors_;
  std::optional<std::string> problem_;
};

std::string layerName(int32_t layer, const char* rest) {
  return "encoder.layers." + std::to_string(layer) + "." + rest;
}

}  // namespace layout

std::optional<int32_t> weightTensorType(int32_t fileType) {
  // The value carries a quantization version and a ggml_ftype in one number. With a factor of 1000
  // and a version of 2, 2007 splits into version 2 and type 7 (Q8_0), while 3007 is refused as too
  // new.
  if (fileType < 0 || fileType / GGML_QNT_VERSION_FACTOR > GGML_QNT_VERSION) return std::nullopt;
  // The library's own table (ggml_ftype_to_ggml_type), asked without its assertion.
  switch (static_cast<ggml_ftype>(fileType % GGML_QNT_VERSION_FACTOR)) {
    case GGML_FTYPE_ALL_F32: return GGML_TYPE_F32;
    case GGML_FTYPE_MOSTLY_F16: return GGML_TYPE_F16;
    case GGML_FTYPE_MOSTLY_BF16: return GGML_TYPE_BF16;
    case GGML_FTYPE_MOSTLY_Q4_0: return GGML_TYPE_Q4_0;
    case GGML_FTYPE_MOSTLY_Q4_1: return GGML_TYPE_Q4_1;
    case GGML_FTYPE_MOSTLY_Q1_0: return GGML_TYPE_Q1_0;
    case GGML_FTYPE_MOSTLY_Q5_0: return GGML_TYPE_Q5_0;
    case GGML_FTYPE_MOSTLY_Q5_1: return GGML_TYPE_Q5_1;
    case GGML_FTYPE_MOSTLY_Q8_0: return GGML_TYPE_Q8_0;
    case GGML_FTYPE_MOSTLY_MXFP4: return GGML_TYPE_MXFP4;
    case GGML_FTYPE_MOSTLY_NVFP4: return GGML_TYPE_NVFP4;
    case GGML_FTYPE_MOSTLY_Q2_K: return GGML_TYPE_Q2_K;
    case GGML_FTYPE_MOSTLY_Q3_K: return GGML_TYPE_Q3_K;
    case GGML_FTYPE_MOSTLY_Q4_K: return GGML_TYPE_Q4_K;
    case GGML_FTYPE_MOSTLY_Q5_K: return GGML_TYPE_Q5_K;
    case GGML_FTYPE_MOSTLY_Q6_K: return GGML_TYPE_Q6_K;
    case GGML_FTYPE_MOSTLY_IQ2_XXS: return GGML_TYPE_IQ2_XXS;
    case GGML_FTYPE_MOSTLY_IQ2_XS: return GGML_TYPE_IQ2_XS;
    case GGML_FTYPE_MOSTLY_IQ3_XXS: return GGML_TYPE_IQ3_XXS;
    case GGML_FTYPE_MOSTLY_IQ1_S: return GGML_TYPE_IQ1_S;
    case GGML_FTYPE_MOSTLY_IQ1_M: return GGML_TYPE_IQ1_M;
    case GGML_FTYPE_MOSTLY_IQ4_NL: return GGML_TYPE_IQ4_NL;
    case GGML_FTYPE_MOSTLY_IQ4_XS: return GGML_TYPE_IQ4_XS;
    case GGML_FTYPE_MOSTLY_IQ3_S: return GGML_TYPE_IQ3_S;
    case GGML_FTYPE_MOSTLY_IQ2_S: return GGML_TYPE_IQ2_S;
    default: return std::nullopt;
  }
}

// Mirrors the tensors parakeet_model_load creates, in its order and with its types.
Expected<std::vector<ExpectedTensor>, std::string> expectedTensors(const ParakeetModelHeader& h) {
  using layout::layerName;
  const auto weightType = weightTensorType(h.fileType);
  if (!weightType) {
    return unexpected("The model header names weight type " + std::to_string(h.fileType) +
                      ", which this Parakeet library cannot read.");
  }
  const int32_t w = *weightType;
  const int32_t f32 = GGML_TYPE_F32;
  const int64_t state = h.audioState;
  const int64_t channels = h.subsamplingChannels;
  // 128 mel bands at a factor of 8 with 256 channels give 16 * 256 = 4096. readHeader has already
  // refused a header where this division leaves a remainder; the cast keeps the product out of 32
  // bits.
  const int64_t features = static_cast<int64_t>(h.mels / h.subsamplingFactor) * channels;
  layout::Builder b;
  b.add("encoder.pre_encode.out.weight", {features, state}, w);
  b.add("encoder.pre_encode.out.bias", {state}, f32);
  for (const char* conv : {"0", "2", "5"}) {
    // Each filter reads one input channel, hence the third extent of 1. The bias is
    // four-dimensional too: a plain {channels} would not match the file's record.
    b.add(std::string("encoder.pre_encode.conv.") + conv + ".weight", {3, 3, 1, channels}, f32);
    b.add(std::string("encoder.pre_encode.conv.") + conv + ".bias", {1, 1, channels, 1}, f32);
  }
  for (const char* conv : {"3", "6"}) {
    b.add(std::string("encoder.pre_encode.conv.") + conv + ".weight", {1, 1, channels, channels}, f32);
    b.add(std::string("encoder.pre_encode.conv.") + conv + ".bias", {1, 1, channels, 1}, f32);
  }
  for (int32_t i = 0; i < h.audioLayers; ++i) {
    for (const char* norm : {"norm_feed_forward1", "norm_conv", "norm_self_att", "norm_feed_forward2", "norm_out"}) {
      b.add(layerName(i, norm) + ".weight", {state}, f32);
      b.add(layerName(i, norm) + ".bias", {state}, f32);
    }
    for (const char* ff : {"feed_forward1", "feed_forward2"}) {
      b.add(layerName(i, ff) + ".linear1.weight", {state, 4 * state}, w);
      b.add(layerName(i, ff) + ".linear2.weight", {4 * state, state}, w);
    }
    b.add(layerName(i, "conv.pointwise_conv1.weight"), {state, 2 * state}, w);
    // A row is only as long as the kernel, 9 values for example, too short for a quantized block;
    // f32 has blocks of one value.
    b.add(layerName(i, "conv.depthwise_conv.weight"), {h.convolutionKernel, state}, f32);
    for (const char* bn : {"weight", "bias", "running_mean", "running_var"}) {
      b.add(layerName(i, "conv.batch_norm.") + bn, {state}, f32);
    }
    // checkTensors also accepts this one stored as f32, which takes the same four bytes.
    b.add(layerName(i, "conv.batch_norm.num_batches_tracked"), {1}, GGML_TYPE_I32);
    b.add(layerName(i, "conv.pointwise_conv2.weight"), {state, state}, w);
    // One row per attention head: a width of 1024 with 8 heads gives {128, 8}. readHeader ensures
    // that the heads divide the width.
    b.add(layerName(i, "self_attn.pos_bias_u"), {state / h.audioHeads, h.audioHeads}, f32);
    b.add(layerName(i, "self_attn.pos_bias_v"), {state / h.audioHeads, h.audioHeads}, f32);
    for (const char* projection : {"linear_q", "linear_k", "linear_v", "linear_out", "linear_pos"}) {
      b.add(layerName(i, "self_attn.") + projection + ".weight", {state, state}, w);
    }
  }
  // The prediction and joint networks stay in f32 when the width does not fill the weight
  // type's blocks, as the library decides.
  const int64_t hidden = h.predictionWidth;
  const auto block = static_cast<int64_t>(ggml_blck_size(static_cast<ggml_type>(w)));
  // A width of 640 fills blocks of 32 and keeps the weight type, but leaves 128 over with blocks
  // of 256 and falls back to f32. The encoder's weights have no such fallback: the Builder refuses
  // them.
  const int32_t predictionType = (block > 1 && hidden % block != 0) ? f32 : w;
  // One output per vocabulary piece and per duration, plus one: 8192 pieces and 5 durations make
  // 8198.
  const int64_t outputs = static_cast<int64_t>(h.vocabularySize) + h.durations + 1;
  b.add("decoder.prediction.embed.weight", {hidden, static_cast<int64_t>(h.vocabularySize) + 1}, predictionType);
  for (int32_t i = 0; i < h.predictionLayers; ++i) {
    const std::string lstm = "decoder.prediction.dec_rnn.lstm.";
    // The weights of an LSTM's four gates lie in one tensor, hence 4 * hidden rows.
    b.add(lstm + "weight_ih_l" + std::to_string(i), {hidden, 4 * hidden}, predictionType);
    b.add(lstm + "weight_hh_l" + std::to_string(i), {hidden, 4 * hidden}, predictionType);
    b.add(lstm + "bias_h_l" + std::to_string(i), {4 * hidden}, f32);
  }
  b.add("joint.pred.weight", {hidden, hidden}, predictionType);
  b.add("joint.pred.bias", {hidden}, f32);
  // Its rows are as long as the encoder's width, not the prediction width, so it takes the weight
  // type itself and not predictionType.
  b.add("joint.enc.weight", {state, hidden}, w);
  b.add("joint.enc.bias", {hidden}, f32);
  b.add("joint.joint_net.2.weight", {hidden, outputs}, predictionType);
  b.add("joint.joint_net.2.bias", {outputs}, f32);
  if (auto problem = b.problem()) return unexpected(std::move(*problem));
  return b.take();
}

}  // namespace pellumar::parakeetcapi::modelfile
