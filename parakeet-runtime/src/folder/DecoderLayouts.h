/*
 * Builds the expected tensor names and shapes for a given vocabulary size. The lists are compared
 * as ordered vectors, so the order of entries counts as much as their shapes.
 */
#pragma once

#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

// The tensor lists of the CPU decoders' weight files, which a model folder's configuration must
// repeat exactly.
namespace pellumar::parakeetruntime::decoderlayouts {

using Layout = std::vector<std::pair<QString, std::vector<int64_t>>>;

// tokens includes the blank. The 2560 rows of the LSTM weights are 4 × 640, one block of 640 for
// each of the four gates.
inline Layout rnnt(int64_t tokens) {
  return {{"embed", {tokens, 640}},       {"lstm0_w_ih", {2560, 640}}, {"lstm0_w_hh", {2560, 640}},
          {"lstm0_b_ih", {2560}},         {"lstm0_b_hh", {2560}},      {"lstm1_w_ih", {2560, 640}},
          {"lstm1_w_hh", {2560, 640}},    {"lstm1_b_ih", {2560}},      {"lstm1_b_hh", {2560}},
          {"joint_enc_w", {640, 1024}},   {"joint_enc_b", {640}},      {"joint_pred_w", {640, 640}},
          {"joint_pred_b", {640}},        {"joint_out_w", {tokens, 640}}, {"joint_out_b", {tokens}}};
}

// outputs adds one entry per duration to the tokens: 1024 pieces and a blank make 1025 tokens, and
// five durations make 1030 outputs.
inline Layout tdt(int64_t tokens, int64_t outputs) {
  return {{"embed", {tokens, 640}},    {"lstm_w_ih", {2560, 640}}, {"lstm_w_hh", {2560, 640}},
          {"lstm_b_ih", {2560}},       {"lstm_b_hh", {2560}},      {"joint_pred_w", {640, 640}},
          {"joint_pred_b", {640}},     {"joint_out_w", {outputs, 640}}, {"joint_out_b", {outputs}}};
}

}  // namespace pellumar::parakeetruntime::decoderlayouts
