#include "pellumar/parakeetruntime/longaudio/v3/V3WindowPlan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Noise.h"

namespace pellumar::parakeetruntime::ParakeetV3LongAudio {
namespace v3windowplantest {

struct Pause {
  int64_t middleBlock;
  int64_t blocks;
};

// Noise over the whole window with silent 10 ms blocks around each pause's middle.
std::vector<float> windowWithPauses(int64_t samples, const std::vector<Pause>& pauses) {
  std::vector<float> audio = testsupport::noise(static_cast<size_t>(samples), 7);
  for (const Pause& pause : pauses) {
    const int64_t first = pause.middleBlock - pause.blocks / 2;
    for (int64_t b = first; b < first + pause.blocks; ++b) {
      for (int64_t s = 0; s < blockSamples; ++s) audio[static_cast<size_t>(b * blockSamples + s)] = 0.0f;
    }
  }
  return audio;
}

struct PlanCase {
  std::string name;
  int64_t samples;
  int64_t windowSamples;
  std::vector<Pause> pauses;
  WindowPlan expected;
};

class PlanWindowTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanWindowTest, CutsWhereThePauseOrTheFallbackSays) {
  const PlanCase& c = GetParam();
  const std::vector<float> audio = windowWithPauses(c.samples, c.pauses);
  EXPECT_EQ(planWindow(audio, c.windowSamples), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanWindowTest,
    ::testing::Values(
        // 63,360 before the end, rounded down to a frame; the seam 2 s into the next window.
        PlanCase{"NoPauseCutsAtTheFallback", 240001, 240000, {}, {240000, 176640, 208640}},
        PlanCase{"TheRestOfTheAudioIsOneWindow", 100000, 240000, {}, {100000, 100000, 100000}},
        PlanCase{"ExactlyOneWindowIsTheLast", 240000, 240000, {}, {240000, 240000, 240000}},
        PlanCase{"SixteenSilentBlocksArePause", 240001, 240000, {{1000, 16}}, {240000, 160000, 160000}},
        PlanCase{"FifteenSilentBlocksAreNot", 240001, 240000, {{1000, 15}}, {240000, 176640, 208640}},
        PlanCase{"OfTwoEqualPausesTheLaterWins", 240001, 240000, {{850, 20}, {1150, 20}}, {240000, 184320, 184320}},
        PlanCase{"TheLongerPauseWins", 240001, 240000, {{850, 40}, {1150, 20}}, {240000, 135680, 135680}},
        PlanCase{"AMiddleAtBlock799IsIgnored", 240001, 240000, {{799, 16}}, {240000, 176640, 208640}},
        PlanCase{"AMiddleAtBlock800IsUsed", 240001, 240000, {{800, 16}}, {240000, 128000, 128000}},
        PlanCase{"ALongWindowLooksBetween20And27Seconds", 480001, 480000, {{2400, 30}}, {480000, 384000, 384000}},
        PlanCase{"ALongWindowIgnoresAPauseAt10Seconds", 480001, 480000, {{1000, 30}}, {480000, 416000, 448000}}),
    [](const ::testing::TestParamInfo<PlanCase>& info) { return info.param.name; });

TEST(PlanWindow, AllSilentWindowUsesTheFloorAndCutsInItsPauseRange) {
  // Every block is below the floor: one run over the whole window, its middle at 750 blocks,
  // outside 8 s to 12 s, so the fallback holds.
  const std::vector<float> silence(240001, 0.0f);
  EXPECT_EQ(planWindow(silence, 240000), (WindowPlan{240000, 176640, 208640}));
}

}  // namespace v3windowplantest
}  // namespace pellumar::parakeetruntime::ParakeetV3LongAudio
