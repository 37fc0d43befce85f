#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/parakeetruntime/base/ParakeetError.h"
#include "pellumar/parakeetruntime/decoding/BeamNetworks.h"
#include "pellumar/parakeetruntime/decoding/V3GreedyDecoding.h"

namespace pellumar::parakeetruntime {

// One ranked reading of a window: its text, tokens, the summed natural-log probability of every
// decision on its path, and that score over (tokens + 1).
struct Hypothesis {
  QString text;
  std::vector<int> tokenIDs;
  float score = 0;
  float normalizedScore = 0;
  friend bool operator==(const Hypothesis&, const Hypothesis&) = default;
};

// A frame-synchronous beam search over a TDT joint: every hypothesis carries its own predictor
// state and the frame it is next expanded at; hypotheses that reach the same frame with the same
// tokens merge by adding their probabilities.
namespace ParakeetBeamSearch {

inline constexpr int maxBeam = 16;

// One hypothesis during the search. States are shared between a parent and the children that
// keep them (a blank changes none), never changed once made.
struct BeamState {
  std::vector<int> tokens;
  float score = 0;
  std::shared_ptr<const PredictorState> state;  // before feeding lastToken
  std::shared_ptr<const PredictorState> next;   // after feeding lastToken, once predicted
  std::shared_ptr<const std::vector<float>> output;  // the prediction for lastToken, once predicted
  int lastFrame = 0;
  int lastToken = 0;
  bool predictionValid = false;
  int symbolsAtFrame = 0;  // tokens of duration 0 emitted on lastFrame in a row
};

// The refusals of a request for alternatives, in their order: a model without durations ("Ranked
// alternatives require a TDT model"), a beam or n-best out of range ("Require 16 >= beam size >=
// n-best >= 1"), a non-finite sample ("PCM samples must be finite"), audio longer than the window
// chosen for it ("Alternatives need audio that fits one window (30 s or less)").
Status<ParakeetFailure> checkRequest(bool hasDurations, int beamSize, int nbest, std::span<const float> samples,
                                     int64_t windowSamples);

// value − max − log Σ exp(value − max), in double, stored as float.
std::vector<float> logSoftmax(std::span<const float> values);

// The first `count` values as (score, index), highest first, equal scores by ascending index,
// at most k of them.
std::vector<std::pair<float, int>> topK(std::span<const float> values, int count, int k);

// Sorts by score (highest first, stable) and folds each hypothesis into an earlier kept one with
// the same frame and tokens: the kept score becomes the log of the summed probabilities.
void mergeDuplicates(std::vector<BeamState>& list);

// The search over `frames` encoder frames: at most `beam` hypotheses are carried from frame to
// frame, and as many are expanded on one frame; a hypothesis that has emitted `maxSymbols` tokens
// of duration 0 on one frame moves on by one frame, as greedy decoding does. Returns the best
// `nbest`, ranked by the normalised score when `normalize` is set, else by the score.
Expected<std::vector<Hypothesis>, ParakeetFailure> search(BeamNetworks& networks, int frames, int beam, int nbest,
                                                          bool normalize, const V3GreedyDecoding::Rules& rules,
                                                          const V3GreedyDecoding::Vocabulary& vocabulary,
                                                          const V3GreedyDecoding::CheckCancellation& checkCancellation);

}  // namespace ParakeetBeamSearch
}  // namespace pellumar::parakeetruntime
