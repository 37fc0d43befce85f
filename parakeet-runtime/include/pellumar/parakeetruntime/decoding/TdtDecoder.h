#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/parakeetruntime/base/ParakeetError.h"
#include "pellumar/parakeetruntime/decoding/DecoderLayout.h"

namespace pellumar::parakeetruntime {

// The prediction network (one LSTM layer of 640) and the joint's predictor projection and output
// layer of a token-and-duration transducer, on the CPU. The output layer gives `tokens` token
// scores (the blank last) followed by one score per duration. The encoder side of the joint is the
// caller's: it hands evaluateJoint the frame's 640 values of encoder projection.
//
// All state and scratch live in one block made at load time, so step and evaluateJoint allocate
// nothing. Not safe for concurrent use: one decoding at a time per decoder.
class TdtDecoder {
 public:
  static constexpr int hiddenSize = 640;
  static constexpr int gateSize = 4 * hiddenSize;
  // Offsets of the views inside buffer().
  static constexpr int hOffset = 0;
  static constexpr int cOffset = 640;
  static constexpr int predOffset = 1280;
  static constexpr int scratchOffset = 1920;
  static constexpr int jointOffset = 2560;
  static constexpr int gateOffset = 3200;
  static constexpr int logitsOffset = 5760;

  // "embed" [T, 640], "lstm_w_ih" and "lstm_w_hh" [2560, 640], "lstm_b_ih" and "lstm_b_hh"
  // [2560], "joint_pred_w" [640, 640], "joint_pred_b" [640], "joint_out_w" [O, 640],
  // "joint_out_b" [O]. Gate rows are in the order input, forget, cell candidate, output.
  static DecoderLayout layout(int64_t tokens, int64_t outputs);

  // Reads and checks the weights file: its size against the layout first ("TdtDecoder.bin has N
  // bytes; expected M"), then, when a digest is given, its SHA-256 as 64 lower-case hexadecimal
  // digits compared exactly ("TdtDecoder.bin SHA-256 mismatch"). A read failure is passed on.
  static Expected<std::unique_ptr<TdtDecoder>, ParakeetFailure> load(const QString& path, int tokens, int outputs,
                                                                     const std::optional<QString>& expectedSha256);

  // Zeroes h and c: the state of a fresh utterance, before the blank is fed.
  void resetState();
  // Feeds one token id (0 <= token < tokens()) through the LSTM and refreshes pred().
  void step(int token);
  // One joint evaluation: scratch = projection + pred, joint = ReLU(scratch),
  // logits = outWeight × joint + outBias. `projection` holds 640 values.
  void evaluateJoint(const float* projection);

  int tokens() const { return tokens_; }
  int outputs() const { return outputs_; }
  std::span<const float> outWeight() const { return outWeight_; }
  std::span<const float> outBias() const { return outBias_; }
  std::span<float> buffer() { return buffer_; }
  std::span<float> h() { return view(hOffset, hiddenSize); }
  std::span<float> c() { return view(cOffset, hiddenSize); }
  std::span<float> pred() { return view(predOffset, hiddenSize); }
  std::span<float> scratch() { return view(scratchOffset, hiddenSize); }
  std::span<float> joint() { return view(jointOffset, hiddenSize); }
  std::span<float> gateBuffer() { return view(gateOffset, gateSize); }
  std::span<float> logits() { return view(logitsOffset, outputs_); }

 private:
  TdtDecoder() = default;
  std::span<float> view(int offset, int count) { return std::span<float>(buffer_).subspan(offset, count); }

  int tokens_ = 0;
  int outputs_ = 0;
  std::vector<float> inputGates_;  // tokens × 2560: W_ih × embed[t] + b_ih + b_hh per token
  std::vector<float> recurrent_;   // 2560 × 640
  std::vector<float> predWeight_;  // 640 × 640
  std::vector<float> predBias_;
  std::vector<float> outWeight_;  // outputs × 640
  std::vector<float> outBias_;
  std::vector<float> buffer_;  // 5760 + outputs floats
};

}  // namespace pellumar::parakeetruntime
