#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pellumar/parakeetruntime/results/ParakeetTdtV3Result.h"

// Joining the token streams of neighbouring windows: the output track, the window waiting for its
// successor, and the seam join that keeps a run of tokens both windows heard once.
namespace pellumar::parakeetruntime::ParakeetV3LongAudio {

// The growing output of a recording, in the four lists of a result.
struct TokenTrack {
  std::vector<int> tokenIDs;
  std::vector<int> emissionFrames;
  std::vector<int> durations;
  std::vector<float> confidences;

  // Appends token `index` of `result` (an existing one) with its frame moved by `frameOffset`.
  void append(const ParakeetTdtV3Result& result, size_t index, int frameOffset);
  // Appends tokens [from, to) of `result`; nothing when to <= from.
  void append(const ParakeetTdtV3Result& result, size_t from, size_t to, int frameOffset);
  size_t size() const { return tokenIDs.size(); }
};

// A decoded window waiting for the next one.
struct PendingWindow {
  ParakeetTdtV3Result result;  // frames relative to the window
  int64_t start = 0;           // absolute sample of the window's first sample, a multiple of 1,280
  size_t first = 0;            // the first token of `result` that belongs to the output
  int64_t seam = 0;            // absolute sample of the seam with the next window
};

// What a seam keeps: the previous window's tokens before previousEnd, the next window's from
// nextBegin on.
struct SeamJoin {
  size_t previousEnd = 0;
  size_t nextBegin = 0;
  friend bool operator==(const SeamJoin&, const SeamJoin&) = default;
};

// The join at `seam` (absolute samples) of two windows starting at previousStart and nextStart; a
// token lies at its window's start + frame × 1,280. The best run of 3 to 8 equal tokens near the
// seam (both ends within 2 s of it and 1 s of each other, starting within 3 s of it) is kept once,
// from the previous window; without one each window keeps its own side of the seam.
SeamJoin join(const ParakeetTdtV3Result& previous, int64_t previousStart, size_t previousFirst,
              const ParakeetTdtV3Result& next, int64_t nextStart, int64_t seam);

}  // namespace pellumar::parakeetruntime::ParakeetV3LongAudio
