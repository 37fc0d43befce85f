#pragma once

#include <QString>
#include <optional>

#include "pellumar/core/base/Expected.h"
#include "pellumar/parakeetruntime/base/ParakeetError.h"

// The CPU decoders' weight files, derived from a Parakeet model file's prediction network and
// joint: every tensor of the decoder's layout as 32-bit little-endian floats, row-major, back to
// back with no header. The model file packs each LSTM's gates as input, forget, output, cell and
// folds the two biases into one; the layout wants input, forget, cell, output and two biases, so
// the gate blocks are reordered and the folded bias becomes the input bias over a zero recurrent
// one (their sum is what the cell adds).
namespace pellumar::parakeetruntime::DecoderWeights {

enum class Kind {
  tdt,   // one LSTM layer, a joint whose output holds the tokens and then the durations
  rnnt,  // two LSTM layers and the whole joint, encoder projection included
  tdtTwoLayers,  // two LSTM layers and the whole joint, its output holding the tokens and the durations
};

inline const QString tdtDecoderFile = QStringLiteral("TdtDecoder.bin");
inline const QString rnntDecoderFile = QStringLiteral("RnntDecoder.bin");
// The 0.6B TDT model's prediction network and joint: "embed" [T, 640], per layer l "lstm<l>_w_ih",
// "lstm<l>_w_hh" [2560, 640], "lstm<l>_b_ih", "lstm<l>_b_hh" [2560], then "joint_enc_w"
// [640, encoder width], "joint_enc_b" [640], "joint_pred_w" [640, 640], "joint_pred_b" [640],
// "joint_out_w" [O, 640], "joint_out_b" [O], O = T + the durations.
inline const QString tdtTwoLayerDecoderFile = QStringLiteral("TdtTwoLayerDecoder.bin");
// The joint's encoder projection, "joint_enc_w" [640, encoder width] then "joint_enc_b" [640], in
// the same format: what the TDT decoder is given per encoder frame.
inline const QString encoderProjectionFile = QStringLiteral("EncoderProjection.bin");

// Writes the decoder's files for the model into `folder`: for tdt the TDT decoder and the encoder
// projection, for tdtTwoLayers its one file, for rnnt the RNN-T decoder (tokens = the model's blank id + 1, its first rows of the
// joint's output). A model whose tensors do not fit the layout: badConfig("Unexpected decoder
// tensors in the model file").
Status<ParakeetFailure> write(const QString& modelPath, Kind kind, const QString& folder);

// The cache entry folder holding them, derived once per model content and program build. With the
// model's verified SHA-256 the key is taken from it, so the model is not read to find the entry.
Expected<QString, ParakeetFailure> resolve(const QString& cacheDirectory, const QString& modelPath, Kind kind,
                                           const std::optional<QString>& modelSha256);

}  // namespace pellumar::parakeetruntime::DecoderWeights
