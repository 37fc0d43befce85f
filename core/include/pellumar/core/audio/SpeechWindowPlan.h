#pragma once

#include <optional>

#include "pellumar/core/audio/SustainedSpeechTracker.h"

namespace pellumar {

// Turns the pause positions of a growing recording into decisions: close a finished window of at
// least `windowSamples`, or offer a draft of the window still growing once `draftSamples` of new
// audio have passed. Windows are only ever cut at pauses, so no word is split between two of them.
// Positions and lengths are sample counts; a plan lives for one recording and only moves forward.
struct SpeechWindowPlan {
  // The standard lengths of a long dictation, in seconds.
  static constexpr double windowSeconds = 60;
  static constexpr double draftSeconds = 15;

  struct Action {
    enum class Kind { close, draft };
    Kind kind = Kind::close;
    SampleRange range;  // half-open
    static Action close(SampleRange range) { return {Kind::close, range}; }
    static Action draft(SampleRange range) { return {Kind::draft, range}; }
    friend bool operator==(const Action&, const Action&) = default;
  };

  // Each length is the seconds times the rate, truncated; a draft length of 0 turns drafts off.
  SpeechWindowPlan(double sampleRate, double windowSeconds, double draftSeconds);

  // What to do at a pause at `boundary`; nothing for a pause not beyond the latest one.
  std::optional<Action> pause(long long boundary);
  // The rest of the audio up to `end` as the last window, once; nothing when nothing is left.
  std::optional<SampleRange> close(long long end);

  long long windowSamples = 0;
  long long draftSamples = 0;
  long long windowStart = 0;
  long long lastBoundary = 0;
  long long sinceDraft = 0;

  friend bool operator==(const SpeechWindowPlan&, const SpeechWindowPlan&) = default;
};

}  // namespace pellumar
