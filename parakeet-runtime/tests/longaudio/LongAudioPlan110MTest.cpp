/*
 * Checks the arithmetic that turns settings and a recording length into a window, an overlap in
 * whole frames and a stride, and the rule that neighbouring seams may not cross. A frame is 1280
 * samples or 0.08 s, and the stride is the window less the overlap frames. The last test walks
 * samplesReader over plain samples to show where such a sequence of windows ends.
 */
#include "pellumar/parakeetruntime/longaudio/LongAudioPlan110M.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pellumar/parakeetruntime/longaudio/WindowLoop110M.h"

namespace pellumar::parakeetruntime::longaudio110m {
namespace longaudioplantest {

struct PlanCase {
  const char* name;
  PlanSettings settings;
  int64_t policySamples;
  Plan expected;
};

// Settings with TDT decoding on and no CTC long window, so the overlap and the adaptive switch
// alone decide the plan.
PlanSettings longAudio(double overlap, bool adaptive) { return {false, std::nullopt, std::nullopt, overlap, 160000, adaptive}; }

class PlanTable : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanTable, GivesTheWindowOverlapAndStride) {
  const auto& c = GetParam();
  EXPECT_EQ(plan(c.settings, c.policySamples), c.expected) << c.name;
}

// NaN is unequal even to itself, so an overlap taken from it would never match the 6.0 expected
// below.
const double nan = std::numeric_limits<double>::quiet_NaN();

// Overlaps round up to whole frames before the stride is taken: 3.0 s is 37.5 frames, so 38, and
// 320,000 - 38 * 1280 = 271,360. The tests are named by index because the case names hold spaces
// and punctuation, which gtest does not allow in a test name.
INSTANTIATE_TEST_SUITE_P(
    Plans, PlanTable,
    ::testing::Values(
        PlanCase{"two seconds on ten", longAudio(2.0, false), 160001, {false, false, 160000, 2.0, 25, 128000}},
        PlanCase{"2.04 s rounds up to 26 frames", longAudio(2.04, false), 160001, {false, false, 160000, 2.04, 26, 126720}},
        PlanCase{"adaptive at 70 s takes six seconds", longAudio(2.0, true), 70 * 16000, {true, false, 160000, 6.0, 75, 64000}},
        PlanCase{"adaptive at 59.9 s keeps two", longAudio(2.0, true), 958400, {false, false, 160000, 2.0, 25, 128000}},
        PlanCase{"adaptive keeps a larger overlap", longAudio(6.4, true), 70 * 16000, {true, false, 160000, 6.4, 80, 57600}},
        PlanCase{"CTC long window, default overlap",
                 {true, 320000, std::nullopt, 2.0, 160000, false}, 400000, {false, true, 320000, 6.0, 75, 224000}},
        PlanCase{"CTC long window, its own overlap",
                 {true, 320000, 3.0, 2.0, 160000, false}, 400000, {false, true, 320000, 3.0, 38, 271360}},
        PlanCase{"CTC long window with a NaN overlap in the config",
                 {true, 320000, std::nullopt, nan, 160000, false}, 400000, {false, true, 320000, 6.0, 75, 224000}},
        PlanCase{"a CTC long window outside CTC-only mode is not used",
                 {false, 320000, std::nullopt, 2.0, 160000, false}, 400000, {false, false, 160000, 2.0, 25, 128000}}),
    [](const auto& info) { return std::to_string(info.index); });

struct OrderCase {
  const char* name;
  int64_t windowSamples;
  double overlapSeconds;
  bool inOrder;
};

// A seam may fall in the middle half of its overlap, so a long overlap lets one seam land after
// the next. With 84 of 125 frames the stride is 41 and a quarter is 21: the first seam ends its
// range at frame 84 - 21 - 1 = 62 and the next begins at 41 + 21 = 62. With 85 frames these become
// 63 and 61, out of order.
TEST(LongAudioPlan110M, HandOversMustStayInOrderForEveryWindowLength) {
  const std::vector<OrderCase> cases = {
      {"10 s with 2 s", 160000, 2.0, true},
      {"10 s with 6 s", 160000, 6.0, true},
      {"10 s with 6.72 s (84 frames): the last in order", 160000, 6.72, true},
      {"10 s with 6.8 s (85 frames)", 160000, 6.8, false},
      {"10 s with 9.91 s: a stride of one frame", 160000, 9.91, false},
      {"77 frames with 6 s: a stride of 2 frames", 98560, 6.0, false},
      {"77 frames with 1 s", 98560, 1.0, true},
      {"the shortest overlap on the shortest window", 2560, 0.08, true},
  };
  for (const auto& c : cases) {
    Plan p;
    p.windowSamples = c.windowSamples;
    p.overlapSeconds = c.overlapSeconds;
    p.overlapFrames = overlapFrames(c.overlapSeconds);
    p.stride = strideSamples(c.windowSamples, p.overlapFrames);
    EXPECT_EQ(handOversStayInOrder(p), c.inOrder) << c.name;
  }
}

// Which plan applies depends on the length of each recording, so a check made before any recording
// is known has to cover the configured overlap and the six seconds of long ones.
TEST(LongAudioPlan110M, AdaptiveRuntimesAreCheckedOnBothPlansTheyCanUse) {
  const auto plans = possiblePlans(longAudio(1.0, true));
  ASSERT_EQ(plans.size(), 2u);
  EXPECT_EQ(plans[0].overlapSeconds, 1.0);
  EXPECT_EQ(plans[1].overlapSeconds, 6.0);
  EXPECT_EQ(possiblePlans(longAudio(1.0, false)).size(), 1u);
}

struct SliceCase {
  int64_t samples;
  std::vector<std::pair<int64_t, int64_t>> windows;  // start, count
};

// A window that ends exactly at the last sample is the last one. At 160,000 samples a window from
// 128,000 would only repeat audio already read, while one sample more makes it necessary, with
// 160,001 - 128,000 = 32,001 samples.
TEST(LongAudioPlan110M, TheSamplesReaderEndsWhenTheWindowBeforeReachedTheEnd) {
  const std::vector<SliceCase> cases = {
      {160000, {{0, 160000}}},
      {160001, {{0, 160000}, {128000, 32001}}},
      {320, {{0, 320}}},
      {288001, {{0, 160000}, {128000, 160000}, {256000, 32001}}},
  };
  for (const auto& c : cases) {
    const std::vector<float> audio(static_cast<size_t>(c.samples), 0.0f);
    const auto reader = samplesReader(audio);
    std::vector<std::pair<int64_t, int64_t>> seen;
    for (int64_t start = 0;; start += 128000) {
      auto slice = reader(start, 128000, 160000);
      ASSERT_TRUE(slice);
      if (!slice.value()) break;
      // Since slices point into the caller's vector, it has to outlive the reader and stay
      // unchanged in size while they are in use.
      EXPECT_EQ(slice.value()->data(), audio.data() + start) << "a view of the caller's samples, not a copy";
      seen.emplace_back(start, static_cast<int64_t>(slice.value()->size()));
    }
    EXPECT_EQ(seen, c.windows) << c.samples << " samples";
  }
}

}  // namespace longaudioplantest
}  // namespace pellumar::parakeetruntime::longaudio110m
