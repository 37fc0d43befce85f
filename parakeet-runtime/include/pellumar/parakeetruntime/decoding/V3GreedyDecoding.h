#pragma once

#include <QString>
#include <functional>
#include <span>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/parakeetruntime/base/ParakeetError.h"
#include "pellumar/parakeetruntime/decoding/RnntDecoder.h"
#include "pellumar/parakeetruntime/decoding/TransducerJoint.h"
#include "pellumar/parakeetruntime/results/ParakeetTdtV3Result.h"
#include "pellumar/parakeetruntime/tensor/TensorStorage.h"

// Greedy decoding of the v3 family over one window's encoder frames: the TDT v3 model and the
// unified English RNN-T model, with the joint's argmax, the winner's confidence and the
// detokeniser with its punctuation rule.
namespace pellumar::parakeetruntime::V3GreedyDecoding {

// Asked once per decoding step (once per frame on the CPU RNN-T path); an error stops the decode
// and is passed on as it came.
using CheckCancellation = std::function<Status<ParakeetFailure>()>;

// The contract's decoding constants: the blank id (the last token class), the duration values of
// a TDT head (empty for RNN-T) and the cap of symbols on one frame.
struct Rules {
  int blank = 0;
  std::vector<int> durations;
  int maxSymbols = 10;
};

// The vocabulary and the marks the detokeniser closes up to the word before them.
struct Vocabulary {
  std::vector<QString> pieces;
  std::vector<QString> punctuation;
};

// The index (into the whole array) of the first largest logit in [begin, end). An empty range or
// one outside the array is "Expected float32 joint logits"; an infinite or NaN value in the range
// is "Nonfinite joint logits".
Expected<int, ParakeetFailure> argmax(std::span<const float> logits, int begin, int end);

// How sure the joint is of `token` among the first `count` classes: 0 when its softmax
// probability is 1/count, 1 when it is certain. Needs count >= 2, 0 <= token < count and count
// within the array ("Expected float32 joint logits").
Expected<float, ParakeetFailure> maxProbConfidence(std::span<const float> logits, int token, int count);

// The text of token ids: pieces joined, "▁" made a space, the first word's space dropped, id 0
// written " ⁇ ", and one whitespace character before each punctuation mark removed.
QString detokenize(std::span<const int> ids, const Vocabulary& vocabulary);

// Greedy decoding of `frames` frames through the joint. A token stays on its frame and feeds the
// prediction network; its duration moves on (one frame for RNN-T, which has no durations, after a
// blank). A blank always moves on, by at least one frame. After `maxSymbols` zero advances on one
// frame the decode moves on by one frame, as the library's own decode does; a frame already moved
// past is never skipped.
Expected<ParakeetTdtV3Result, ParakeetFailure> decode(TransducerJoint& joint, int frames, const Rules& rules,
                                                      const Vocabulary& vocabulary,
                                                      const CheckCancellation& checkCancellation);

// Greedy RNN-T decoding with the CPU decoder over a window's encoder output: `features` float32
// [1, 1024, capacity], frames contiguous along the last dimension ("Expected a contiguous float32
// encoder snapshot" otherwise), of which the first `frames` are valid. Every token lasts one frame.
Expected<ParakeetTdtV3Result, ParakeetFailure> decodeOnCpu(RnntDecoder& decoder,
                                                           const ParakeetTensors::Tensor& features, int frames,
                                                           const Rules& rules, const Vocabulary& vocabulary,
                                                           const CheckCancellation& checkCancellation);

}  // namespace pellumar::parakeetruntime::V3GreedyDecoding
