/*
 * Finds the best-scoring token sequences for one window of audio, keeping several hypotheses alive
 * from frame to frame. checkRequest vets the request; search then walks the frames, expanding each
 * hypothesis that stands on the current frame by a token with a duration, or by a blank that only
 * moves it on. Scores are sums of log probabilities from logSoftmax, topK limits the choices, and
 * mergeDuplicates joins hypotheses that reach the same tokens and frame by different routes.
 * Predictor results are shared between hypotheses through pointers rather than computed again.
 */
#include "pellumar/parakeetruntime/decoding/BeamSearch.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_map>

namespace pellumar::parakeetruntime::ParakeetBeamSearch {

namespace beamsearch {

ParakeetFailure badConfig(const char* message) { return ParakeetError::badConfig(QString::fromLatin1(message)); }

// Depends on the order of the tokens. Equal paths get equal hashes, but the reverse need not hold,
// so mergeDuplicates still compares the paths themselves.
size_t pathHash(const BeamState& state) {
  size_t hash = std::hash<int>()(state.lastFrame);
  for (const int token : state.tokens) hash = hash * 1000003u ^ std::hash<int>()(token);
  return hash;
}

bool allFinite(const std::vector<float>& values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

void sortByScore(std::vector<BeamState>& list) {
  std::stable_sort(list.begin(), list.end(), [](const BeamState& a, const BeamState& b) { return a.score > b.score; });
}

// The first hypothesis of the highest score, taken out of the list.
BeamState takeBest(std::vector<BeamState>& active) {
  // The list must not be empty. The strict comparison below lets the earlier of two equal scores
  // win, which keeps results repeatable.
  size_t best = 0;
  for (size_t i = 1; i < active.size(); ++i) {
    if (active[i].score > active[best].score) best = i;
  }
  BeamState taken = std::move(active[best]);
  active.erase(active.begin() + static_cast<std::ptrdiff_t>(best));
  return taken;
}

struct Pair {
  float score;
  int duration;  // index into the durations
  int token;
};

}  // namespace beamsearch

// Beam 4 with n-best 4 passes, n-best 5 does not. Samples that fill the window exactly still fit.
// search does not repeat the range checks on beam and n-best.
Status<ParakeetFailure> checkRequest(bool hasDurations, int beamSize, int nbest, std::span<const float> samples,
                                     int64_t windowSamples) {
  if (!hasDurations) return unexpected(beamsearch::badConfig("Ranked alternatives require a TDT model"));
  if (beamSize < 1 || beamSize > maxBeam || nbest < 1 || nbest > beamSize) {
    return unexpected(beamsearch::badConfig("Require 16 >= beam size >= n-best >= 1"));
  }
  if (!std::all_of(samples.begin(), samples.end(), [](float s) { return std::isfinite(s); })) {
    return unexpected(ParakeetFailure(ParakeetError::invalidAudio(QStringLiteral("PCM samples must be finite"))));
  }
  if (windowSamples < static_cast<int64_t>(samples.size())) {
    return unexpected(ParakeetFailure(
        ParakeetError::invalidAudio(QStringLiteral("Alternatives need audio that fits one window (30 s or less)"))));
  }
  return Done{};
}

// Subtracting the largest value first keeps every exponent at or below zero, so exp cannot
// overflow: {1000, 1000} becomes exp(0) + exp(0) = 2, and each result is -ln 2, about -0.693. A
// NaN or infinity in the input leaves a nonfinite result, which search refuses.
std::vector<float> logSoftmax(std::span<const float> values) {
  if (values.empty()) return {};
  const float largest = *std::max_element(values.begin(), values.end());
  double sum = 0.0;
  for (const float value : values) sum += std::exp(static_cast<double>(value) - static_cast<double>(largest));
  const double logSum = std::log(sum);
  std::vector<float> result(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    result[i] = static_cast<float>(static_cast<double>(values[i]) - static_cast<double>(largest) - logSum);
  }
  return result;
}

// Looks only at the first count values and returns them with their indices, best first; equal
// values go by lower index. {0.1, 0.7, 0.7} with k = 2 gives indices 1 and 2.
std::vector<std::pair<float, int>> topK(std::span<const float> values, int count, int k) {
  count = std::clamp(count, 0, static_cast<int>(values.size()));
  std::vector<std::pair<float, int>> pairs;
  pairs.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) pairs.emplace_back(values[static_cast<size_t>(i)], i);
  const auto taken = static_cast<size_t>(std::clamp(k, 0, count));
  std::partial_sort(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(taken), pairs.end(),
                    [](const auto& a, const auto& b) { return a.first > b.first || (a.first == b.first && a.second < b.second); });
  pairs.resize(taken);
  return pairs;
}

// Sorting first means the copy that survives is the best-scoring one, with its predictor state.
// Scores grow as copies are joined, so the list may no longer be in order afterwards; search sorts
// again before it cuts.
void mergeDuplicates(std::vector<BeamState>& list) {
  beamsearch::sortByScore(list);
  std::vector<BeamState> kept;
  kept.reserve(list.size());
  std::unordered_multimap<size_t, size_t> keptByPath;
  for (BeamState& walked : list) {
    const size_t hash = beamsearch::pathHash(walked);
    BeamState* same = nullptr;
    for (auto [at, end] = keptByPath.equal_range(hash); at != end; ++at) {
      BeamState& candidate = kept[at->second];
      if (candidate.lastFrame == walked.lastFrame && candidate.tokens == walked.tokens) {
        same = &candidate;
        break;
      }
    }
    if (same) {
      const float high = std::max(same->score, walked.score);
      const float low = std::min(same->score, walked.score);
      // Adds the two probabilities without leaving log space: -1 and -1 give -1 + ln 2, about
      // -0.307.
      same->score = high + std::log1p(std::exp(low - high));
    } else {
      keptByPath.emplace(hash, kept.size());
      kept.push_back(std::move(walked));
    }
  }
  list = std::move(kept);
}

// Scores are compared within one frame until nothing is left to expand there. With no frames the
// root alone comes back, as a hypothesis without tokens.
Expected<std::vector<Hypothesis>, ParakeetFailure> search(BeamNetworks& networks, int frames, int beam, int nbest,
                                                          bool normalize, const V3GreedyDecoding::Rules& rules,
                                                          const V3GreedyDecoding::Vocabulary& vocabulary,
                                                          const V3GreedyDecoding::CheckCancellation& checkCancellation) {
  const int blank = rules.blank;
  const auto durationCount = static_cast<int>(rules.durations.size());
  const int tokenK = std::min(beam, std::max(blank - 1, 1));
  const int durK = std::min(durationCount, beam);
  const auto zeroAt = std::find(rules.durations.begin(), rules.durations.end(), 0);
  const int zero = zeroAt == rules.durations.end() ? -1 : static_cast<int>(zeroAt - rules.durations.begin());

  BeamState root;
  root.state = std::make_shared<const PredictorState>(networks.initialState());
  root.lastToken = blank;
  std::vector<BeamState> beams;
  beams.push_back(std::move(root));

  for (int t = 0; t < frames; ++t) {
    if (auto checked = checkCancellation(); !checked) return unexpected(checked.error());
    std::vector<BeamState> active;
    std::vector<BeamState> waiting;
    for (BeamState& state : beams) {
      if (state.lastFrame == t) {
        active.push_back(std::move(state));
      } else if (state.lastFrame > t) {
        // A token of duration 3 taken on frame 5 waits here until frame 8.
        waiting.push_back(std::move(state));
      }
    }
    beams = std::move(waiting);

    while (!active.empty()) {
      BeamState parent = beamsearch::takeBest(active);
      // state is the predictor's state before lastToken, and next the one after it. A blank leaves
      // both unchanged, so its child inherits this result and the predictor runs once per added
      // token.
      if (!parent.predictionValid) {
        auto output = std::make_shared<std::vector<float>>();
        auto next = std::make_shared<PredictorState>();
        networks.predict(parent.lastToken, *parent.state, *output, *next);
        parent.output = std::move(output);
        parent.next = std::move(next);
        parent.predictionValid = true;
      }
      const std::span<const float> logits = networks.jointLogits(t, *parent.output);
      // Tokens come first, then the blank, then one value per duration; the two slices below rely
      // on this size.
      if (logits.size() != static_cast<size_t>(blank + 1 + durationCount)) {
        return unexpected(beamsearch::badConfig("Expected float32 joint logits"));
      }
      const std::vector<float> tokenLP = logSoftmax(logits.first(static_cast<size_t>(blank) + 1));
      const std::vector<float> durLP = logSoftmax(logits.subspan(static_cast<size_t>(blank) + 1));
      if (!beamsearch::allFinite(tokenLP) || !beamsearch::allFinite(durLP)) {
        return unexpected(beamsearch::badConfig("Nonfinite beam log probability"));
      }
      const auto durTop = topK(durLP, durationCount, durK);
      // A count of blank stops just short of the blank's own index, which the second loop handles.
      const auto tokTop = topK(tokenLP, blank, tokenK);

      std::vector<beamsearch::Pair> pairs;
      pairs.reserve(durTop.size() * tokTop.size());
      for (const auto& [durationScore, duration] : durTop) {
        for (const auto& [tokenScore, token] : tokTop) pairs.push_back({durationScore + tokenScore, duration, token});
      }
      std::sort(pairs.begin(), pairs.end(), [](const beamsearch::Pair& a, const beamsearch::Pair& b) {
        // The swapped sides put higher scores first, then lower duration and token indices.
        return std::tie(b.score, a.duration, a.token) < std::tie(a.score, b.duration, b.token);
      });
      pairs.resize(std::min(pairs.size(), static_cast<size_t>(tokenK)));
      for (const beamsearch::Pair& pair : pairs) {
        const int d = rules.durations[static_cast<size_t>(pair.duration)];
        const float score = parent.score + pair.score;
        // A zero-duration child returns to this frame's queue, so it must score strictly below its
        // parent. A pair score of 0, or one lost to rounding, is skipped.
        if (d == 0 && !(score < parent.score)) continue;
        BeamState child;
        child.tokens = parent.tokens;
        child.tokens.push_back(pair.token);
        child.score = score;
        child.state = parent.next;
        child.lastToken = pair.token;
        child.lastFrame = parent.lastFrame + d;
        child.symbolsAtFrame = d == 0 ? parent.symbolsAtFrame + 1 : 0;
        if (d == 0 && child.symbolsAtFrame >= rules.maxSymbols) {
          // As many zero-duration tokens on one frame as greedy decoding allows: move on by one.
          child.lastFrame += 1;
          child.symbolsAtFrame = 0;
        }
        (child.lastFrame == t ? active : beams).push_back(std::move(child));
      }

      for (const auto& [unused, index] : durTop) {
        int j = index;
        if (j == zero) {
          // A blank of duration zero would change nothing. Other durations in durTop have their
          // own turn; if zero is the only one, as with a beam of 1, the likeliest positive
          // duration replaces it.
          if (durTop.size() > 1) continue;
          j = -1;
          for (int k = 0; k < durationCount; ++k) {
            if (rules.durations[static_cast<size_t>(k)] > 0 &&
                (j < 0 || durLP[static_cast<size_t>(k)] > durLP[static_cast<size_t>(j)])) {
              j = k;
            }
          }
          if (j < 0) continue;  // no positive duration to move on by
        }
        BeamState child = parent;
        child.score = parent.score + (tokenLP[static_cast<size_t>(blank)] + durLP[static_cast<size_t>(j)]);
        child.lastFrame = parent.lastFrame + rules.durations[static_cast<size_t>(j)];
        child.symbolsAtFrame = 0;
        beams.push_back(std::move(child));
      }

      mergeDuplicates(beams);
      // No more hypotheses are expanded on one frame than are carried between frames.
      if (active.size() > static_cast<size_t>(beam)) {
        beamsearch::sortByScore(active);
        active.resize(static_cast<size_t>(beam));
      }
      if (active.empty()) {
        beamsearch::sortByScore(beams);
        if (beams.size() > static_cast<size_t>(beam)) beams.resize(static_cast<size_t>(beam));
        break;
      }
      float best = active.front().score;
      for (const BeamState& state : active) best = std::max(best, state.score);
      std::vector<BeamState> above;
      for (BeamState& state : beams) {
        // Further steps add log probabilities, which are not positive, so no active hypothesis can
        // produce a child above best. Once beam finished ones lie above it, the frame is done.
        // They are copied because beams must stay whole if too few qualify.
        if (state.score > best) above.push_back(state);
      }
      if (above.size() >= static_cast<size_t>(beam)) {
        beams = std::move(above);
        active.clear();
      }
    }
  }

  const auto ranking = [normalize](const BeamState& state) {
    // The added 1 avoids dividing by zero when there are no tokens. Scores of -6 with two tokens
    // and -5 with none become -2 and -5, so the longer one wins.
    return normalize ? state.score / static_cast<float>(state.tokens.size() + 1) : state.score;
  };
  std::stable_sort(beams.begin(), beams.end(),
                   [&](const BeamState& a, const BeamState& b) { return ranking(a) > ranking(b); });
  std::vector<Hypothesis> hypotheses;
  // Fewer than nbest come back when fewer hypotheses survive.
  for (size_t i = 0; i < std::min(beams.size(), static_cast<size_t>(nbest)); ++i) {
    const BeamState& state = beams[i];
    hypotheses.push_back({V3GreedyDecoding::detokenize(state.tokens, vocabulary), state.tokens, state.score,
                          state.score / static_cast<float>(state.tokens.size() + 1)});
  }
  return hypotheses;
}

}  // namespace pellumar::parakeetruntime::ParakeetBeamSearch
