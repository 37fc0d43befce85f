/*
 * Runs a one-layer LSTM predictor and its joint on the CPU. step() takes a token, updates h and c
 * and writes the prediction, and evaluateJoint() adds that prediction to an encoder projection
 * supplied by the caller and writes the logits. All of these live in buffer_, so each call
 * overwrites the previous result, and a caller can swap the state or the prediction between calls.
 */
#include "pellumar/parakeetruntime/decoding/TdtDecoder.h"

#include <algorithm>

#include "decoding/DecoderWeightsFile.h"
#include "decoding/LinearAlgebraLibrary.h"
#include "decoding/LstmMath.h"
#include "folder/DecoderLayouts.h"

namespace pellumar::parakeetruntime {

DecoderLayout TdtDecoder::layout(int64_t tokens, int64_t outputs) { return decoderlayouts::tdt(tokens, outputs); }

Expected<std::unique_ptr<TdtDecoder>, ParakeetFailure> TdtDecoder::load(const QString& path, int tokens, int outputs,
                                                                        const std::optional<QString>& expectedSha256) {
  auto read = decoderweights::read(path, layout(tokens, outputs), QStringLiteral("TdtDecoder.bin"), expectedSha256);
  if (!read) return unexpected(read.error());
  // Must succeed before inputGates() below, which needs the matrix product.
  if (auto started = LinearAlgebraLibrary::start(); !started) return unexpected(started.error());
  decoderweights::Tensors& tensors = read.value();
  std::unique_ptr<TdtDecoder> decoder(new TdtDecoder);
  decoder->tokens_ = tokens;
  decoder->outputs_ = outputs;
  // Both biases are folded into the per-token rows, so step() has no bias left to add to the
  // gates.
  decoder->inputGates_ = lstmmath::inputGates(tensors["embed"], tokens, tensors["lstm_w_ih"],
                                              lstmmath::summed(tensors["lstm_b_ih"], tensors["lstm_b_hh"]));
  decoder->recurrent_ = std::move(tensors["lstm_w_hh"]);
  decoder->predWeight_ = std::move(tensors["joint_pred_w"]);
  decoder->predBias_ = std::move(tensors["joint_pred_b"]);
  decoder->outWeight_ = std::move(tensors["joint_out_w"]);
  decoder->outBias_ = std::move(tensors["joint_out_b"]);
  decoder->buffer_.assign(static_cast<size_t>(logitsOffset + outputs), 0.0f);
  return decoder;
}

// Clears h and c and leaves the prediction as it was, so step() is needed before the next joint.
void TdtDecoder::resetState() {
  std::fill(buffer_.begin() + hOffset, buffer_.begin() + hOffset + hiddenSize, 0.0f);
  std::fill(buffer_.begin() + cOffset, buffer_.begin() + cOffset + hiddenSize, 0.0f);
}

void TdtDecoder::step(int token) {
  float* gates = buffer_.data() + gateOffset;
  float* h = buffer_.data() + hOffset;
  const float* input = inputGates_.data() + static_cast<size_t>(token) * gateSize;
  std::copy(input, input + gateSize, gates);
  // Adds the recurrent part to the copied row, reading the old h before cell() replaces it.
  lstmmath::multiply(recurrent_.data(), gateSize, hiddenSize, h, 1.0f, gates);
  lstmmath::cell(gates, h, buffer_.data() + cOffset);
  float* pred = buffer_.data() + predOffset;
  // The bias is laid down first and the product added with a beta of 1, which saves a separate
  // addition.
  std::copy(predBias_.begin(), predBias_.end(), pred);
  lstmmath::multiply(predWeight_.data(), hiddenSize, hiddenSize, h, 1.0f, pred);
}

void TdtDecoder::evaluateJoint(const float* projection) {
  const float* pred = buffer_.data() + predOffset;
  float* scratch = buffer_.data() + scratchOffset;
  float* joint = buffer_.data() + jointOffset;
  for (int k = 0; k < hiddenSize; ++k) {
    scratch[k] = projection[k] + pred[k];
    // Negative sums become zero before the output layer, while scratch keeps the values from
    // before that cut.
    joint[k] = scratch[k] < 0.0f ? 0.0f : scratch[k];
  }
  float* logits = buffer_.data() + logitsOffset;
  std::copy(outBias_.begin(), outBias_.end(), logits);
  lstmmath::multiply(outWeight_.data(), outputs_, hiddenSize, joint, 1.0f, logits);
}

}  // namespace pellumar::parakeetruntime
