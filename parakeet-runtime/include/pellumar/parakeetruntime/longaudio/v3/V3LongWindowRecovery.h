#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "pellumar/parakeetruntime/longaudio/v3/V3TokenTrack.h"
#include "pellumar/parakeetruntime/longaudio/v3/V3WindowDecoder.h"

// What is done when a window comes back empty or, for a long window, with stretches where speech
// was heard but nothing written: an empty window is tried again on halves; gaps of 64 frames or
// more that sound like speech are filled from a re-decode in 15 s windows.
namespace pellumar::parakeetruntime::ParakeetV3LongAudio {

inline constexpr int gapFrames = 64;              // 5.12 s
inline constexpr int64_t retryMinimumSamples = 80000;  // 5 s

// A gap between emitted tokens.
struct BlankSpan {
  size_t index = 0;  // the token the gap lies before (0: leading, the count: trailing)
  int left = 0;      // the frame of the token before it, -1 for a leading gap
  int right = 0;     // the frame of the token after it, the window's frame count for a trailing gap
  friend bool operator==(const BlankSpan&, const BlankSpan&) = default;
};

// The encoder frames of a window of n samples: ceil((n / 160) / 8).
int windowFrames(int64_t samples);

// The gaps of at least 64 frames whose audio is loud in at least half of its 10 ms blocks and not
// of a steady level (the upper quartile above 1.5 × the lower), in order.
std::vector<BlankSpan> blankSpans(const ParakeetTdtV3Result& result, std::span<const float> samples);

// The result with the candidate's tokens spliced into the gaps where both sides anchor on three
// equal tokens within 16 frames (a leading or trailing gap needs one anchor), text left empty;
// none when nothing could be inserted.
std::optional<ParakeetTdtV3Result> insertRecoveredTokens(const ParakeetTdtV3Result& result, const TokenTrack& candidate,
                                                         const std::vector<BlankSpan>& gaps);

// One window of the long-audio loop (or a single window above 15 s): decode, then for a long
// window refill its suspicious gaps, or retry an empty result of at least 5 s that is not digital
// silence on halves split at whole frames (at most two levels deep).
Expected<ParakeetTdtV3Result, ParakeetFailure> decodeLongWindow(WindowDecoder& decoder, std::span<const float> samples,
                                                                int retryDepth, const CheckCancellation& checkCancellation);

// The result with tokens from a re-decode of the samples in 15 s windows inserted into its gaps.
// The request window size is 240,000 during the re-decode and restored afterwards, also when it
// fails.
Expected<ParakeetTdtV3Result, ParakeetFailure> recoverPartialBlanks(WindowDecoder& decoder, const ParakeetTdtV3Result& result,
                                                                    std::span<const float> samples,
                                                                    const CheckCancellation& checkCancellation);

}  // namespace pellumar::parakeetruntime::ParakeetV3LongAudio
