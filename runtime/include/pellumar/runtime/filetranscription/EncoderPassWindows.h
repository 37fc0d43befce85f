#pragma once

#include <optional>
#include <span>

#include "pellumar/core/engine/EngineFamily.h"

namespace pellumar {

// How an engine's encoder hears a window: its lead-in of silence and then the window, in passes of
// a fixed length, each of which costs the same however little of it is filled. A window that runs
// a moment past a whole number of passes pays a whole pass for that moment.
struct EncoderPasses {
  long long passSamples = 0;
  long long leadInSamples = 0;

  // Whisper's: 30 s a pass, behind the half-second lead-in its engine puts before every decode
  // (the one model decoded without a lead-in fits the same windows). Nothing for an engine whose
  // work follows the length of its audio.
  static std::optional<EncoderPasses> of(EngineFamily family);

  // The passes a window of this many samples takes, lead-in included; none for an empty window.
  long long forWindow(long long samples) const;
  // The length of the windows of a recording asked for in windows of `windowSamples` and at most
  // `maximumSamples`: with its lead-in, the whole passes the asked length needs, as far as the
  // maximum allows them; the maximum itself when its lead-in and that maximum fill no whole pass.
  long long windowLength(long long windowSamples, long long maximumSamples) const;
};

// Where a window of a long recording ends, for an engine that hears it in whole passes: as late as
// its passes allow, at the quietest moment of the last seconds before that point, so that the cut
// falls in a pause or between two words rather than inside one.
namespace EncoderPassWindows {

// How far back from the latest end the quietest moment is looked for, and the length of the
// stretches whose loudness is compared (3 s and 20 ms at 16 kHz).
inline constexpr long long searchSamples = 48'000;
inline constexpr long long frameSamples = 320;

// The end of a window whose audio from its start is `samples` (at least `latestEnd` of them),
// counted from that start: in the middle of the quietest stretch within `searchSamples` before
// `latestEnd`, or `latestEnd` itself when that stretch runs up to it (a pause still going on).
// Always above 0 and at most `latestEnd`, for a `latestEnd` of 1 or more.
long long end(std::span<const float> samples, long long latestEnd);

}  // namespace EncoderPassWindows

}  // namespace pellumar
