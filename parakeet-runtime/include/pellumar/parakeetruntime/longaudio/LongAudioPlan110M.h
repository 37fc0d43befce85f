#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// How the 110M runtime cuts one recording into overlapping windows: the window length, the
// overlap and the stride from one window's start to the next, and whether the adaptive long-audio
// rules apply. Pure arithmetic over the runtime's settings.
namespace pellumar::parakeetruntime::longaudio110m {

inline constexpr int64_t frameSamples = 1280;
inline constexpr int64_t sampleRate = 16000;
// Recordings of a minute or more get the adaptive long-audio rules, when they are on.
inline constexpr int64_t adaptiveFromSamples = sampleRate * 60;
// The overlap the adaptive rules and the CTC long windows use at least.
inline constexpr double longOverlapSeconds = 6.0;

// The runtime's settings that decide a plan.
struct PlanSettings {
  bool ctcOnly = false;
  std::optional<int64_t> ctcLongWindowSamples;
  std::optional<double> ctcLongOverlapSeconds;
  double overlapSeconds = 0;    // the configuration's long-audio overlap
  int64_t longWindowSamples = 0;  // the long-audio window's samples
  bool adaptiveLongAudio = false;
};

struct Plan {
  bool adaptive = false;
  bool ctcLong = false;  // CTC-only with a CTC long window
  int64_t windowSamples = 0;
  double overlapSeconds = 0;
  int64_t overlapFrames = 0;
  int64_t stride = 0;  // samples, a multiple of frameSamples
  friend bool operator==(const Plan&, const Plan&) = default;
};

// The overlap in whole encoder frames, halves rounded away from zero.
int64_t overlapFrames(double overlapSeconds);
// Whole frames of the window left after the overlap, in samples.
int64_t strideSamples(int64_t windowSamples, int64_t overlapFrames);

// The plan of a call whose long-audio decisions look at `policySampleCount` samples.
Plan plan(const PlanSettings& settings, int64_t policySampleCount);

// Every plan a runtime with these settings can use (short recordings, and a minute or more).
std::vector<Plan> possiblePlans(const PlanSettings& settings);

// Whether, for every way the windows' blank scores may fall, the hand-over frame into a window
// comes no later than the hand-over out of it. With a stride short against the overlap (a
// 77-frame window with 6 s of overlap advances by 2 frames) the later hand-over can fall before
// the earlier one, and a window would have to contribute a negative number of frames.
bool handOversStayInOrder(const Plan& plan);

}  // namespace pellumar::parakeetruntime::longaudio110m
