#pragma once

#include <QString>
#include <memory>
#include <span>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/parakeetruntime/base/ParakeetError.h"
#include "pellumar/parakeetruntime/decoding/DecoderLayout.h"

namespace pellumar::parakeetruntime {

// The prediction network (two LSTM layers of 640) and the whole joint network (encoder
// projection, predictor projection, ReLU, output layer) of an RNN-T model, on the CPU. Token ids
// 0 to tokens − 2 are the vocabulary, tokens − 1 the blank.
//
// All state and scratch live in one block made at load time; project allocates only when the
// window's capacity changes. Not safe for concurrent use: one decoding at a time per decoder.
class RnntDecoder {
 public:
  static constexpr int hiddenSize = 640;
  static constexpr int gateSize = 4 * hiddenSize;
  static constexpr int encoderWidth = 1024;
  // Offsets of the views inside buffer(); the first 2,560 floats are the whole recurrent state.
  static constexpr int h0Offset = 0;
  static constexpr int c0Offset = 640;
  static constexpr int h1Offset = 1280;
  static constexpr int c1Offset = 1920;
  static constexpr int predOffset = 2560;
  static constexpr int jointOffset = 3200;
  static constexpr int gateOffset = 3840;
  static constexpr int recurrentOffset = 6400;
  static constexpr int logitsOffset = 8960;
  static constexpr int stateSize = 2560;

  struct Decision {
    int token = 0;
    float confidence = 0;  // 0 for the blank; otherwise 0 for a uniform choice, 1 for a certain one
  };

  // "embed" [T, 640], then per layer l "lstm<l>_w_ih", "lstm<l>_w_hh" [2560, 640],
  // "lstm<l>_b_ih", "lstm<l>_b_hh" [2560], then "joint_enc_w" [640, 1024], "joint_enc_b" [640],
  // "joint_pred_w" [640, 640], "joint_pred_b" [640], "joint_out_w" [T, 640], "joint_out_b" [T].
  static DecoderLayout layout(int64_t tokens);

  // Reads and checks the weights file's size against the layout ("RnntDecoder.bin has N bytes;
  // expected M"). A read failure is passed on.
  static Expected<std::unique_ptr<RnntDecoder>, ParakeetFailure> load(const QString& path, int tokens);

  // Zeroes the recurrent state of both layers.
  void resetState();
  // Projects one window's encoder output: `encoder` is 1024 × `capacity`, channel by channel
  // (element [k, t] at k × capacity + t), of which the first `frames` columns are frames
  // (frames <= capacity). The bias is added to those columns only.
  void project(const float* encoder, int frames, int capacity);
  // Feeds one token id (0 <= token < tokens()) through both layers and refreshes pred().
  void step(int token);
  // The joint at one projected frame (0 <= frame < frameStride()) against the current pred():
  // the best token (the lowest id wins a tie) and its confidence. The recurrent state stays.
  Decision decide(int frame);

  int tokens() const { return tokens_; }
  int frameStride() const { return frameStride_; }
  std::span<float> buffer() { return buffer_; }
  std::span<const float> projected() const { return projected_; }
  std::span<float> h0() { return view(h0Offset, hiddenSize); }
  std::span<float> c0() { return view(c0Offset, hiddenSize); }
  std::span<float> h1() { return view(h1Offset, hiddenSize); }
  std::span<float> c1() { return view(c1Offset, hiddenSize); }
  std::span<float> pred() { return view(predOffset, hiddenSize); }
  std::span<float> joint() { return view(jointOffset, hiddenSize); }
  std::span<float> logits() { return view(logitsOffset, tokens_); }

 private:
  RnntDecoder() = default;
  std::span<float> view(int offset, int count) { return std::span<float>(buffer_).subspan(offset, count); }

  int tokens_ = 0;
  std::vector<float> inputGates_;  // tokens × 2560: layer 0's input product per token, biases in
  std::vector<float> recurrent0_;
  std::vector<float> input1_;
  std::vector<float> recurrent1_;
  std::vector<float> bias1_;
  std::vector<float> encWeight_;  // 640 × 1024
  std::vector<float> encBias_;
  std::vector<float> predWeight_;
  std::vector<float> predBias_;
  std::vector<float> outWeight_;  // tokens × 640
  std::vector<float> outBias_;
  std::vector<float> buffer_;     // 8960 + tokens floats
  std::vector<float> projected_;  // 640 × frameStride
  int frameStride_ = 0;
};

}  // namespace pellumar::parakeetruntime
