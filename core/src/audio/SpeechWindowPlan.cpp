/*
 * Cuts a recording into consecutive windows at its pauses. A pause closes the window once it is
 * long enough, or else may ask for a draft of it so far; the final close takes the rest.
 */
#include "pellumar/core/audio/SpeechWindowPlan.h"

#include <algorithm>

namespace pellumar {

SpeechWindowPlan::SpeechWindowPlan(double sampleRate, double windowSeconds, double draftSeconds)
    : windowSamples(static_cast<long long>(sampleRate * windowSeconds)),
      draftSamples(static_cast<long long>(sampleRate * draftSeconds)) {}

std::optional<SpeechWindowPlan::Action> SpeechWindowPlan::pause(long long boundary) {
  // Repeated or earlier boundaries are ignored, so sinceDraft never counts samples twice.
  if (boundary <= lastBoundary) return std::nullopt;
  sinceDraft += boundary - lastBoundary;
  lastBoundary = boundary;
  if (boundary - windowStart >= windowSamples) {
    const SampleRange window{windowStart, boundary};
    windowStart = boundary;
    sinceDraft = 0;
    return Action::close(window);
  }
  // Zero draftSamples turns drafts off. A draft leaves windowStart alone, so later drafts cover
  // its samples again.
  if (draftSamples > 0 && sinceDraft >= draftSamples) {
    sinceDraft = 0;
    return Action::draft({windowStart, boundary});
  }
  return std::nullopt;
}

std::optional<SampleRange> SpeechWindowPlan::close(long long end) {
  if (windowStart >= end) return std::nullopt;
  const SampleRange rest{windowStart, end};
  windowStart = end;
  lastBoundary = std::max(lastBoundary, end);
  sinceDraft = 0;
  return rest;
}

}  // namespace pellumar
