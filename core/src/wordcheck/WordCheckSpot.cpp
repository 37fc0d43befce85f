#include <algorithm>
#include <limits>
#include <vector>

#include "pellumar/core/wordcheck/WordCheck.h"

namespace pellumar::WordCheck {

namespace {

// Unreachable states hold the most negative finite float rather than negative infinity, so that
// adding a log-probability never meets infinity arithmetic; anything below half of it is treated
// as unreachable.
constexpr float floorScore = -std::numeric_limits<float>::max();
constexpr float unreachable = floorScore / 2;

bool placeable(const QList<qint64>& pieces, const WordCheckFrames& frames, qint64 from, qint64 to) {
  if (pieces.isEmpty() || frames.width < 2 || from < 0 || to < from || to > frames.count()) return false;
  if (to - from < pieces.size()) return false;
  if (frames.logProbabilities.size() % static_cast<size_t>(frames.width) != 0) return false;
  const qint64 blank = frames.width - 1;
  return std::all_of(pieces.begin(), pieces.end(), [&](qint64 piece) { return piece >= 0 && piece < blank; });
}

}  // namespace

float spot(const QList<qint64>& pieces, const WordCheckFrames& frames, qint64 from, qint64 to) {
  constexpr float none = -std::numeric_limits<float>::infinity();
  if (!placeable(pieces, frames, from, to)) return none;

  // State 2i + 1 emits pieces[i]; the even states between and around them emit the blank.
  const size_t pieceCount = static_cast<size_t>(pieces.size());
  const size_t states = 2 * pieceCount + 1;
  const size_t blank = static_cast<size_t>(frames.width - 1);
  std::vector<size_t> classes(states, blank);
  std::vector<unsigned char> maySkipBlank(states, 0);
  for (size_t i = 0; i < pieceCount; ++i) {
    classes[2 * i + 1] = static_cast<size_t>(pieces[static_cast<qsizetype>(i)]);
    // Between two equal pieces the blank must be emitted, or they would read as one.
    if (i > 0) maySkipBlank[2 * i + 1] = pieces[static_cast<qsizetype>(i)] != pieces[static_cast<qsizetype>(i - 1)];
  }

  std::vector<float> previous(states, floorScore);
  std::vector<float> current(states, floorScore);
  previous[0] = 0;
  float best = floorScore;
  const float* values = frames.logProbabilities.data();
  const size_t width = static_cast<size_t>(frames.width);
  for (qint64 t = from; t < to; ++t) {
    const float* frame = values + static_cast<size_t>(t) * width;
    // A match may begin at any frame, and the frames before it cost nothing.
    current[0] = 0;
    for (size_t s = 1; s < states; ++s) {
      float reach = std::max(previous[s - 1], previous[s]);
      if (maySkipBlank[s]) reach = std::max(reach, previous[s - 2]);
      current[s] = reach <= unreachable ? floorScore : reach + frame[classes[s]];
    }
    // A match may end after any frame, on its last piece or on the blank after it.
    best = std::max({best, current[states - 2], current[states - 1]});
    std::swap(previous, current);
  }
  if (best <= unreachable) return none;
  return best / static_cast<float>(pieceCount);
}

}  // namespace pellumar::WordCheck
