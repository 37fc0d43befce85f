/*
 * Plans how far to decode a window, how far to step to the next and where the two should be
 * joined. It measures block levels and looks for the longest pause whose middle lies in a
 * permitted range; the next window then starts there. Without such a pause it steps to a fixed
 * distance before the window's end, which leaves an overlap to join in.
 */
#include "pellumar/parakeetruntime/longaudio/v3/V3WindowPlan.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pellumar::parakeetruntime::ParakeetV3LongAudio {

namespace v3windowplan {

constexpr int64_t minimumPauseBlocks = 16;  // 160 ms
constexpr int64_t fallbackTail = 63360;     // the cut without a pause, before the window's end
constexpr int64_t fallbackSeam = 32000;     // the seam after the next window's start
constexpr float levelFloor = 0.0005f;

// Where a pause's middle may lie, in blocks: 8 s to 12 s of a 15 s window, 20 s to 27 s of others.
struct MiddleRange {
  int64_t low;
  int64_t high;
};
MiddleRange middleRange(int64_t windowSamples) {
  return windowSamples == shortWindowSamples ? MiddleRange{800, 1200} : MiddleRange{2000, 2700};
}

}  // namespace v3windowplan

WindowPlan planWindow(std::span<const float> samples, int64_t windowSamples) {
  using namespace v3windowplan;
  const auto count = static_cast<int64_t>(samples.size());
  // No sample beyond the window means this is the last one, so all of it is used.
  if (windowSamples >= count) return {count, count, count};

  const int64_t blocks = windowSamples / blockSamples;
  std::vector<float> levels(static_cast<size_t>(blocks));
  float loudest = 0;
  for (int64_t b = 0; b < blocks; ++b) {
    float sum = 0;
    for (int64_t k = 0; k < blockSamples; ++k) {
      const float s = samples[static_cast<size_t>(b * blockSamples + k)];
      sum += s * s;
    }
    levels[static_cast<size_t>(b)] = std::sqrt(sum / static_cast<float>(blockSamples));
    loudest = std::max(loudest, levels[static_cast<size_t>(b)]);
  }
  const float threshold = std::max(0.02f * loudest, levelFloor);

  const MiddleRange range = middleRange(windowSamples);
  int64_t bestLength = 0;
  int64_t bestMiddle = -1;
  int64_t runStart = -1;
  // The extra step at i == blocks closes a pause that reaches the window's end.
  for (int64_t i = 0; i <= blocks; ++i) {
    const bool silent = i < blocks && levels[static_cast<size_t>(i)] < threshold;
    if (silent) {
      if (runStart < 0) runStart = i;
      continue;
    }
    if (runStart < 0) continue;
    const int64_t length = i - runStart;
    const int64_t middle = (i + runStart) / 2;
    // Of equally long pauses the later one wins, which makes the step longer.
    if (length >= minimumPauseBlocks && middle >= range.low && middle <= range.high && length >= bestLength) {
      bestLength = length;
      bestMiddle = middle;
    }
    runStart = -1;
  }
  if (bestMiddle >= 0) {
    // Rounds to the nearest frame, as track offsets are whole frames: with 160-sample blocks and
    // 1280-sample frames, middle 1005 is sample 160800 and becomes 161280, frame 126.
    const int64_t cut = (bestMiddle * blockSamples + frameSamples / 2) / frameSamples * frameSamples;
    return {windowSamples, cut, cut};
  }
  // A 240000-sample window steps 176640 samples and puts the seam at 208640, roughly halfway
  // through the overlap of 63360.
  const int64_t cut = (windowSamples - fallbackTail) / frameSamples * frameSamples;
  return {windowSamples, cut, cut + fallbackSeam};
}

}  // namespace pellumar::parakeetruntime::ParakeetV3LongAudio
