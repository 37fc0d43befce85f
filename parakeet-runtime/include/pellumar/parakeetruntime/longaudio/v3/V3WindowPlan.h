#pragma once

#include <cstdint>
#include <span>

// Where a window of a long recording is cut: at the longest pause in its middle part, or, without
// one, about 4 s before its end with the seam 2 s into the next window.
namespace pellumar::parakeetruntime::ParakeetV3LongAudio {

inline constexpr int64_t frameSamples = 1280;   // one encoder frame, 80 ms
inline constexpr int64_t blockSamples = 160;    // one level block, 10 ms
inline constexpr int64_t shortWindowSamples = 240000;
inline constexpr int64_t longWindowSamples = 480000;

// Sample offsets from the window's first sample.
struct WindowPlan {
  int64_t end = 0;      // how many samples of the window are decoded
  int64_t advance = 0;  // where the next window starts
  int64_t seam = 0;     // where this window's tokens and the next window's are joined
  friend bool operator==(const WindowPlan&, const WindowPlan&) = default;
};

// The plan of one window from its samples (up to windowSamples + 1 of them: one more tells that
// audio follows). A window holding the rest of the audio is decoded whole: (count, count, count).
// Otherwise the middle of the longest run of at least 16 silent 10 ms blocks whose middle lies
// between 8 s and 12 s (a 15 s window) or 20 s and 27 s (any other), a later one winning a tie,
// rounded to the nearest frame: (window, cut, cut). Without such a pause the cut is rounded down
// from 63,360 samples before the window's end and the seam lies 32,000 samples after it.
WindowPlan planWindow(std::span<const float> samples, int64_t windowSamples);

}  // namespace pellumar::parakeetruntime::ParakeetV3LongAudio
