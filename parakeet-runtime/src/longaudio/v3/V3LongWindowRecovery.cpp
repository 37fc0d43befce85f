/*
 * Decodes one window and repairs stretches that came back without tokens. A result with no tokens
 * over audible audio is split in two and decoded again, down to quarters at most. A result with
 * tokens, if the decoder's request window is longer than the short one, is searched for long gaps
 * that sound like speech; the audio is then decoded again in short windows, and the new tokens are
 * inserted where both passes agree on the neighbouring tokens. Tokens of the first pass are kept,
 * not replaced, by that insertion.
 */
#include "pellumar/parakeetruntime/longaudio/v3/V3LongWindowRecovery.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

#include "pellumar/parakeetruntime/longaudio/v3/V3WindowLoop.h"
#include "pellumar/parakeetruntime/longaudio/v3/V3WindowPlan.h"

namespace pellumar::parakeetruntime::ParakeetV3LongAudio {

namespace v3recovery {

constexpr float digitalSilence = 1e-7f;
constexpr float gapLevelShare = 0.05f;
constexpr float levelFloor = 0.0005f;
constexpr int anchorFrames = 16;  // 1.28 s

// Root mean square of each whole block; samples after the last whole block are left out.
std::vector<float> blockLevels(std::span<const float> samples) {
  const size_t blocks = samples.size() / static_cast<size_t>(blockSamples);
  std::vector<float> levels(blocks);
  for (size_t b = 0; b < blocks; ++b) {
    float sum = 0;
    for (size_t k = 0; k < static_cast<size_t>(blockSamples); ++k) {
      const float s = samples[b * static_cast<size_t>(blockSamples) + k];
      sum += s * s;
    }
    levels[b] = std::sqrt(sum / static_cast<float>(blockSamples));
  }
  return levels;
}

float rootMeanSquare(std::span<const float> samples) {
  if (samples.empty()) return 0;
  float sum = 0;
  for (const float s : samples) sum += s * s;
  return std::sqrt(sum / static_cast<float>(samples.size()));
}

// Speech rather than a quiet stretch or a steady noise: loud in at least half of its blocks, and
// of a level that moves (the upper quartile well above the lower).
bool soundsLikeSpeech(const std::vector<float>& levels, const BlankSpan& span, float threshold) {
  // Frames become blocks at 8 to 1, skipping the frame of the token on the left: left 10 and right
  // 40 cover blocks 88 up to 320. A left of -1 starts at block 0.
  const auto from = static_cast<size_t>(std::max(0, (span.left + 1) * 8));
  const size_t to = std::min(static_cast<size_t>(std::max(0, span.right * 8)), levels.size());
  if (from >= to) return false;
  std::vector<float> values(levels.begin() + static_cast<std::ptrdiff_t>(from), levels.begin() + static_cast<std::ptrdiff_t>(to));
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  const auto loud = static_cast<size_t>(std::count_if(values.begin(), values.end(), [&](float v) { return v > threshold; }));
  const float q1 = values[n / 4];
  const float q3 = values[(3 * n) / 4];
  // A lower quartile of 0.01 needs an upper one above 0.015. The tiny floor keeps a lower quartile
  // of zero from letting any nonzero upper one pass.
  return 2 * loud >= n && std::max(q1, 0.000001f) * 1.5f < q3;
}

// The candidate position where result tokens p, p + 1, p + 2 recur within 16 frames each, the
// closest (summed frame differences) first.
std::optional<size_t> bestMatch(const ParakeetTdtV3Result& result, size_t p, const TokenTrack& candidate) {
  // An anchor is three tokens long, so both sequences must have three to compare.
  if (candidate.size() < 3 || p + 3 > result.tokenIDs.size()) return std::nullopt;
  std::optional<size_t> best;
  int bestCost = std::numeric_limits<int>::max();
  for (size_t j = 0; j + 3 <= candidate.size(); ++j) {
    int cost = 0;
    bool matches = true;
    for (size_t k = 0; k < 3 && matches; ++k) {
      // The frames are directly comparable because the short-window pass covers the same samples
      // from the same start.
      const int difference = std::abs(result.emissionFrames[p + k] - candidate.emissionFrames[j + k]);
      matches = result.tokenIDs[p + k] == candidate.tokenIDs[j + k] && difference <= anchorFrames;
      cost += difference;
    }
    if (matches && cost < bestCost) {
      bestCost = cost;
      best = j;
    }
  }
  return best;
}

// Restores the request window size however the re-decode ends.
class RequestWindowRestore {
 public:
  // The old size is read in the initialiser list, before the body overwrites it.
  RequestWindowRestore(WindowDecoder& decoder, int64_t during) : decoder_(decoder), saved_(decoder.requestWindowSamples()) {
    decoder_.setRequestWindowSamples(during);
  }
  ~RequestWindowRestore() { decoder_.setRequestWindowSamples(saved_); }
  RequestWindowRestore(const RequestWindowRestore&) = delete;
  RequestWindowRestore& operator=(const RequestWindowRestore&) = delete;

 private:
  WindowDecoder& decoder_;
  int64_t saved_;
};

}  // namespace v3recovery

// Whole blocks rounded up to frames: 8 blocks make 1 frame, 9 make 2.
int windowFrames(int64_t samples) { return static_cast<int>((samples / blockSamples + 7) / 8); }

// Each span's index is the token position before which recovered tokens would go: 0 for a gap at
// the head, the token count for one at the tail. Levels are computed only when some gap is long
// enough.
std::vector<BlankSpan> blankSpans(const ParakeetTdtV3Result& result, std::span<const float> samples) {
  using namespace v3recovery;
  const int frames = windowFrames(static_cast<int64_t>(samples.size()));
  const size_t count = result.tokenIDs.size();
  std::vector<BlankSpan> spans;
  const int firstFrame = count == 0 ? frames : result.emissionFrames.front();
  // The head gap has -1 as its left frame, so its length is firstFrame + 1, measured as right
  // minus left like the others. Without tokens it spans the whole window.
  if (firstFrame + 1 >= gapFrames) spans.push_back({0, -1, firstFrame});
  for (size_t i = 0; i < count; ++i) {
    const int here = result.emissionFrames[i];
    const int following = i + 1 < count ? result.emissionFrames[i + 1] : frames;
    if (following - here >= gapFrames) spans.push_back({i + 1, here, following});
  }
  if (spans.empty()) return spans;

  const std::vector<float> levels = blockLevels(samples);
  const float loudest = levels.empty() ? 0.0f : *std::max_element(levels.begin(), levels.end());
  // With a loudest block of 0.2 a block counts as loud above 0.01; with 0.004 the share would be
  // 0.0002, so the floor of 0.0005 applies.
  const float threshold = std::max(gapLevelShare * loudest, levelFloor);
  std::vector<BlankSpan> kept;
  for (const BlankSpan& span : spans) {
    if (soundsLikeSpeech(levels, span, threshold)) kept.push_back(span);
  }
  return kept;
}

// Fills a gap with the candidate tokens lying between two anchors: the three result tokens before
// the gap and the three after it, both found again in the candidate. Head and tail gaps need one
// anchor. Returns nothing when no gap could be filled, so the caller keeps its result.
std::optional<ParakeetTdtV3Result> insertRecoveredTokens(const ParakeetTdtV3Result& result, const TokenTrack& candidate,
                                                         const std::vector<BlankSpan>& gaps) {
  using namespace v3recovery;
  const size_t count = result.tokenIDs.size();
  if (count == 0 || result.tokenIDs.size() != result.emissionFrames.size() ||
      candidate.tokenIDs.size() != candidate.emissionFrames.size()) {
    return std::nullopt;
  }
  std::map<size_t, std::pair<size_t, size_t>> filled;
  for (const BlankSpan& gap : gaps) {
    const size_t g = gap.index;
    size_t s = 0;
    if (g != 0) {
      // With one or two tokens before the gap there is no full anchor, and the gap stays as it is.
      if (g < 3 || candidate.size() < 3) continue;
      const auto before = bestMatch(result, g - 3, candidate);
      if (!before) continue;
      // For a gap at index 5, tokens 2 to 4 matched at candidate position 10 give s = 13; tokens 5
      // to 7 matched at 17 give e = 17, so candidates 13 to 16 are inserted.
      s = *before + 3;
    }
    size_t e = candidate.size();
    if (g != count) {
      const auto after = bestMatch(result, g, candidate);
      if (!after) continue;
      e = *after;
    }
    // Fewer than three new tokens are not worth inserting. The sum also rejects a right anchor
    // found before the left one, where e - s would wrap around.
    if (e < s + 3) continue;
    // The inserted tokens must lie within the gap's frames, or the joined emission frames could
    // run backwards.
    if (candidate.emissionFrames[s] < gap.left || gap.right < candidate.emissionFrames[e - 1]) continue;
    filled[g] = {s, e};
  }
  if (filled.empty()) return std::nullopt;

  // The text stays unset here; recoverPartialBlanks rebuilds it from the joined token IDs.
  ParakeetTdtV3Result joined;
  const auto appendCandidate = [&](size_t j) {
    joined.tokenIDs.push_back(candidate.tokenIDs[j]);
    joined.emissionFrames.push_back(candidate.emissionFrames[j]);
    joined.durations.push_back(candidate.durations[j]);
    joined.confidences.push_back(candidate.confidences[j]);
  };
  // Runs one step past the last token so that a tail gap, stored under index count, is written
  // too.
  for (size_t i = 0; i <= count; ++i) {
    if (const auto found = filled.find(i); found != filled.end()) {
      for (size_t j = found->second.first; j < found->second.second; ++j) appendCandidate(j);
    }
    if (i < count) {
      joined.tokenIDs.push_back(result.tokenIDs[i]);
      joined.emissionFrames.push_back(result.emissionFrames[i]);
      joined.durations.push_back(result.durations[i]);
      joined.confidences.push_back(result.confidences[i]);
    }
  }
  return joined;
}

Expected<ParakeetTdtV3Result, ParakeetFailure> recoverPartialBlanks(WindowDecoder& decoder, const ParakeetTdtV3Result& result,
                                                                    std::span<const float> samples,
                                                                    const CheckCancellation& checkCancellation) {
  using namespace v3recovery;
  const std::vector<BlankSpan> spans = blankSpans(result, samples);
  if (spans.empty()) return result;
  Expected<TokenTrack, ParakeetFailure> candidate = TokenTrack{};
  {
    // The scope ends right after the loop, so the decoder has its former request size again before
    // the error check and every later return.
    RequestWindowRestore restore(decoder, shortWindowSamples);
    ArrayWindowSource source(samples, shortWindowSamples);
    candidate = runWindowLoop(
        source, shortWindowSamples,
        [&](std::span<const float> window) { return decoder.decode(window, checkCancellation); }, checkCancellation);
  }
  // A failed or cancelled second pass fails the whole call; the first result is returned only when
  // the pass succeeds but fills no gap.
  if (!candidate) return unexpected(candidate.error());
  auto inserted = insertRecoveredTokens(result, candidate.value(), spans);
  if (!inserted) return result;
  inserted->text = decoder.detokenize(inserted->tokenIDs);
  return std::move(*inserted);
}

Expected<ParakeetTdtV3Result, ParakeetFailure> decodeLongWindow(WindowDecoder& decoder, std::span<const float> samples,
                                                                int retryDepth, const CheckCancellation& checkCancellation) {
  using namespace v3recovery;
  auto decoded = decoder.decode(samples, checkCancellation);
  if (!decoded) return decoded;
  const ParakeetTdtV3Result& result = decoded.value();
  if (retryDepth == 0 && decoder.requestWindowSamples() > shortWindowSamples && !result.tokenIDs.empty()) {
    return recoverPartialBlanks(decoder, result, samples, checkCancellation);
  }
  const auto n = static_cast<int64_t>(samples.size());
  // Tokens, too little audio or digital silence end the retries. The negated comparison also stops
  // on a NaN level.
  if (!result.tokenIDs.empty() || n < retryMinimumSamples || !(rootMeanSquare(samples) > digitalSilence)) return decoded;

  // The split falls on a frame boundary so that the second half's offset is a whole number of
  // frames. With 1280-sample frames, 100000 samples split at 49920, which is 39 frames.
  const int64_t split = (n / (2 * frameSamples)) * frameSamples;
  const auto decodeHalf = [&](std::span<const float> half) {
    // At depth 0 a half may be split once more; at depth 1 it goes straight to the decoder, which
    // bounds the recursion.
    return retryDepth == 0 ? decodeLongWindow(decoder, half, 1, checkCancellation) : decoder.decode(half, checkCancellation);
  };
  auto first = decodeHalf(samples.first(static_cast<size_t>(split)));
  if (!first) return first;
  auto second = decodeHalf(samples.subspan(static_cast<size_t>(split)));
  if (!second) return second;
  TokenTrack combined;
  combined.append(first.value(), 0, first.value().tokenIDs.size(), 0);
  combined.append(second.value(), 0, second.value().tokenIDs.size(), static_cast<int>(split / frameSamples));
  QString text = decoder.detokenize(combined.tokenIDs);
  return ParakeetTdtV3Result(std::move(text), std::move(combined.tokenIDs), std::move(combined.emissionFrames),
                             std::move(combined.durations), std::move(combined.confidences));
}

}  // namespace pellumar::parakeetruntime::ParakeetV3LongAudio
