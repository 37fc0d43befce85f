/*
 * Runs a two-layer LSTM transducer decoder on the CPU. load() reads the weights and folds what it
 * can into tables, and project() maps the encoder output to the joint's width once per utterance.
 * After that step() advances the LSTM state by one token and leaves a prediction in buffer_, which
 * decide() combines with one projected frame to choose a token. The state, the prediction and the
 * scratch areas share buffer_ at fixed offsets, so one decoder serves one decoding at a time.
 */
#include "pellumar/parakeetruntime/decoding/RnntDecoder.h"

#include <algorithm>
#include <cmath>

#include "decoding/DecoderWeightsFile.h"
#include "decoding/LinearAlgebraLibrary.h"
#include "decoding/LstmMath.h"
#include "folder/DecoderLayouts.h"

namespace pellumar::parakeetruntime {

DecoderLayout RnntDecoder::layout(int64_t tokens) { return decoderlayouts::rnnt(tokens); }

Expected<std::unique_ptr<RnntDecoder>, ParakeetFailure> RnntDecoder::load(const QString& path, int tokens) {
  auto read = decoderweights::read(path, layout(tokens), QStringLiteral("RnntDecoder.bin"), std::nullopt);
  if (!read) return unexpected(read.error());
  // The library has to be started before inputGates() below, which already runs a matrix product.
  if (auto started = LinearAlgebraLibrary::start(); !started) return unexpected(started.error());
  decoderweights::Tensors& tensors = read.value();
  std::unique_ptr<RnntDecoder> decoder(new RnntDecoder);
  decoder->tokens_ = tokens;
  // The first layer's input product and both of its biases depend on the token alone, so they are
  // worked out here for every token and step() only copies a row.
  decoder->inputGates_ = lstmmath::inputGates(tensors["embed"], tokens, tensors["lstm0_w_ih"],
                                              lstmmath::summed(tensors["lstm0_b_ih"], tensors["lstm0_b_hh"]));
  decoder->recurrent0_ = std::move(tensors["lstm0_w_hh"]);
  decoder->input1_ = std::move(tensors["lstm1_w_ih"]);
  decoder->recurrent1_ = std::move(tensors["lstm1_w_hh"]);
  decoder->bias1_ = lstmmath::summed(tensors["lstm1_b_ih"], tensors["lstm1_b_hh"]);
  decoder->encWeight_ = std::move(tensors["joint_enc_w"]);
  decoder->encBias_ = std::move(tensors["joint_enc_b"]);
  decoder->predWeight_ = std::move(tensors["joint_pred_w"]);
  decoder->predBias_ = std::move(tensors["joint_pred_b"]);
  decoder->outWeight_ = std::move(tensors["joint_out_w"]);
  decoder->outBias_ = std::move(tensors["joint_out_b"]);
  decoder->buffer_.assign(static_cast<size_t>(logitsOffset + tokens), 0.0f);
  return decoder;
}

// The prediction is not recomputed here, so a step() has to follow before decide() reflects the
// cleared state.
void RnntDecoder::resetState() { std::fill(buffer_.begin(), buffer_.begin() + stateSize, 0.0f); }

void RnntDecoder::project(const float* encoder, int frames, int capacity) {
  const size_t size = static_cast<size_t>(hiddenSize) * static_cast<size_t>(capacity);
  if (projected_.size() != size) projected_.assign(size, 0.0f);
  frameStride_ = capacity;
  if (capacity <= 0) return;
  // The product covers all capacity columns, but the bias is added just to the first frames
  // columns. Columns beyond that are not valid input for decide().
  LinearAlgebraLibrary::started().sgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, hiddenSize, capacity, encoderWidth,
                                        1.0f, encWeight_.data(), encoderWidth, encoder, capacity, 0.0f,
                                        projected_.data(), capacity);
  for (int k = 0; k < hiddenSize; ++k) {
    float* row = projected_.data() + static_cast<size_t>(k) * static_cast<size_t>(capacity);
    for (int t = 0; t < frames; ++t) row[t] += encBias_[static_cast<size_t>(k)];
  }
}

void RnntDecoder::step(int token) {
  float* gates = buffer_.data() + gateOffset;
  float* recurrent = buffer_.data() + recurrentOffset;
  float* h0 = buffer_.data() + h0Offset;
  float* h1 = buffer_.data() + h1Offset;
  const float* input = inputGates_.data() + static_cast<size_t>(token) * gateSize;
  std::copy(input, input + gateSize, gates);
  // A beta of 1 adds the recurrent part to the copied row. h0 is read here before cell()
  // overwrites it.
  lstmmath::multiply(recurrent0_.data(), gateSize, hiddenSize, h0, 1.0f, gates);
  lstmmath::cell(gates, h0, buffer_.data() + c0Offset);

  // The second layer takes the h0 just updated. A beta of 0 discards the first layer's gates,
  // which cell() has used up.
  lstmmath::multiply(input1_.data(), gateSize, hiddenSize, h0, 0.0f, gates);
  lstmmath::multiply(recurrent1_.data(), gateSize, hiddenSize, h1, 0.0f, recurrent);
  for (int j = 0; j < gateSize; ++j) gates[j] += recurrent[j] + bias1_[static_cast<size_t>(j)];
  lstmmath::cell(gates, h1, buffer_.data() + c1Offset);

  float* pred = buffer_.data() + predOffset;
  std::copy(predBias_.begin(), predBias_.end(), pred);
  lstmmath::multiply(predWeight_.data(), hiddenSize, hiddenSize, h1, 1.0f, pred);
}

RnntDecoder::Decision RnntDecoder::decide(int frame) {
  const float* pred = buffer_.data() + predOffset;
  float* joint = buffer_.data() + jointOffset;
  // The projection is stored with one row per hidden unit, so a frame is a column and its
  // neighbouring values lie frameStride_ apart.
  const float* column = projected_.data() + frame;
  for (int k = 0; k < hiddenSize; ++k) {
    const float sum = column[static_cast<size_t>(k) * static_cast<size_t>(frameStride_)] + pred[k];
    joint[k] = sum < 0.0f ? 0.0f : sum;
  }
  float* logits = buffer_.data() + logitsOffset;
  std::copy(outBias_.begin(), outBias_.end(), logits);
  lstmmath::multiply(outWeight_.data(), tokens_, hiddenSize, joint, 1.0f, logits);

  int best = 0;
  for (int j = 1; j < tokens_; ++j) {
    if (logits[j] > logits[best]) best = j;
  }
  // The last index gets no confidence, which saves the exponentials for it.
  if (best == tokens_ - 1) return {best, 0.0f};
  double sum = 0.0;
  // Subtracting the best logit keeps every exponent at or below zero, so the sum cannot overflow.
  for (int j = 0; j < tokens_; ++j) sum += std::exp(static_cast<double>(logits[j] - logits[best]));
  const double p = 1.0 / sum;
  const double t = static_cast<double>(tokens_);
  // Rescales the probability so that a uniform guess gives 0 and certainty gives 1. With 5 tokens
  // and p = 0.6 the result is (3 - 1) / 4 = 0.5.
  return {best, static_cast<float>((t * p - 1.0) / (t - 1.0))};
}

}  // namespace pellumar::parakeetruntime
