/*
 * Each test drives a VornDotPlate frame by frame through step() and then reads what it has become:
 * the dots in glow() and power(), and followers such as envelope(), alarm(), hush() and grid().
 * The plate gets its time only from the date passed in, so the tests choose how much time passes
 * by spacing those dates, and a repeated date means that none does. State carries over from one
 * step to the next, so the order of steps matters and each case starts with a fresh plate.
 * One-property tests come first, and a long seeded random run over odd inputs closes the file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "screens/overlay/drawing/VornDotPlate.h"

namespace pellumar::app {
namespace {

using Mode = VornDotMatrixMode;

// A frame date of today, in seconds since 1 January 2001 UTC: large enough that phases built from
// absolute time lose precision if they are not reduced.
constexpr double today = 819'100'000.0;
constexpr double frame = 1.0 / 60;
// The grid that a 268 × 44 view gets in shape mode. Both counts are odd, so there is a true
// middle: column 42 and row 7.
const VornDotMatrixLayout bar{85, 15, 3.2, 2.2};
const std::vector<double> quietBands(17, 0.0);

// The order of the fields is part of the contract: designated initialisers must follow it, and the
// random test fills them by position.
struct Frame {
  Mode mode = Mode::voice;
  VornDotStyle style = VornDotStyle::strands;
  VornDotMatrixLayout layout = bar;
  double level = 0;
  bool still = false;
  bool idle = false;
};

// Leaves both optional arguments empty. A test that needs a reach for each column has to call
// plate.step() itself.
void step(VornDotPlate& plate, double time, const Frame& f,
          const std::vector<double>& bands = quietBands) {
  plate.step(time, f.mode, f.style, f.layout, std::nullopt, std::nullopt, bands, f.level, f.still,
             f.idle);
}

TEST(VornDotPlateTest, TheQuietTimeGrowsAtTheThresholdAndRestartsJustAboveIt) {
  struct Case {
    double level;
    double quietFor;
  };
  for (const Case c : {Case{0.04, 0.05}, Case{0.0401, 0.0}, Case{std::nan(""), 0.05},
                       Case{std::numeric_limits<double>::infinity(), 0.05}}) {
    VornDotPlate plate;
    step(plate, today, {.level = c.level});
    step(plate, today + 0.05, {.level = c.level});
    EXPECT_NEAR(plate.quietFor(), c.quietFor, 1e-6) << "level " << c.level;
  }
}

TEST(VornDotPlateTest, ANumberThatIsNotFiniteIsSilenceNotFullLevel) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> bands(17, nan);
  bands[3] = inf;
  VornDotPlate plate;
  // Odd frames carry NaN and even ones infinity, so a follower that let either in even once would
  // not be at exactly 0 after the thirty frames.
  for (int i = 0; i < 30; ++i) step(plate, today + i * frame, {.level = i % 2 ? nan : inf}, bands);
  EXPECT_EQ(plate.envelope(), 0.0);
  EXPECT_EQ(plate.history().back(), 0.0);
}

TEST(VornDotPlateTest, FailureRampsTheAlarmAndHushesTheVoice) {
  struct Case {
    bool still;
    double age;
    double alarm;
    double hush;
    double failedFor;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Held still, a failure is at its end at once: full alarm, hush 0.22, infinite age. In motion
  // the alarm is at half after 0.06 s while the hush has not moved from 1; by 0.25 s both have
  // arrived. With age 0 the second failed step repeats the date of the first.
  for (const Case c : {Case{true, 0, 1, 0.22, inf}, Case{false, 0, 0, 1, 0},
                       Case{false, 0.06, 0.5, 1, 0.06}, Case{false, 0.25, 1, 0.22, 0.25}}) {
    VornDotPlate plate;
    step(plate, today, {.level = 0.6});
    step(plate, today + 0.01, {.mode = Mode::failed, .still = c.still});
    step(plate, today + 0.01 + c.age, {.mode = Mode::failed, .still = c.still});
    EXPECT_NEAR(plate.alarm(), c.alarm, 1e-6) << c.still << " " << c.age;
    EXPECT_NEAR(plate.hush(), c.hush, 1e-6) << c.still << " " << c.age;
    // Infinity minus infinity is NaN, so a tolerance cannot measure it; the infinite age is
    // compared exactly.
    if (std::isinf(c.failedFor)) {
      EXPECT_EQ(plate.failedFor(), c.failedFor);
    } else {
      EXPECT_NEAR(plate.failedFor(), c.failedFor, 1e-6) << c.still << " " << c.age;
    }
  }
}

TEST(VornDotPlateTest, APulseLivesFor0643SecondsOnTwentyFiveColumns) {
  const Frame speaking{.style = VornDotStyle::pulse, .layout = {25, 7, 3.2, 2.2}, .level = 0.5};
  // The later frames are silent so that no new front can stand in for the old one in the count.
  Frame quiet = speaking;
  quiet.level = 0;
  VornDotPlate plate;
  step(plate, today, speaking);
  ASSERT_EQ(plate.fronts().size(), 1u);
  step(plate, today + 0.64, quiet);
  EXPECT_EQ(plate.fronts().size(), 1u);
  step(plate, today + 0.645, quiet);
  EXPECT_TRUE(plate.fronts().empty());
}

TEST(VornDotPlateTest, SwitchingStyleZeroesTheDotsAndKeepsTheHistory) {
  // Two plates with the same followers but different pictures: after both switch to the spectrum
  // in a frame without time passing, nothing of the old pictures may show.
  VornDotPlate fromWaveform;
  VornDotPlate fromLoops;
  double time = today;
  for (int i = 0; i < 90; ++i, time += frame) {
    step(fromWaveform, time, {.style = VornDotStyle::waveform, .level = 0.8});
    step(fromLoops, time, {.style = VornDotStyle::loops, .level = 0.8});
  }
  // Both pictures must be lit and must differ, or their being equal after the switch would prove
  // nothing.
  ASSERT_GT(*std::max_element(fromWaveform.glow().begin(), fromWaveform.glow().end()), 0.5f);
  ASSERT_GT(*std::max_element(fromLoops.power().begin(), fromLoops.power().end()), 0.5f);
  ASSERT_NE(fromWaveform.glow(), fromLoops.glow());
  const auto history = fromWaveform.history();
  const double envelope = fromWaveform.envelope();

  // The loop has moved time one frame past the last step, so time - frame repeats that step's
  // date. With no time passed, the envelope and history can be compared exactly.
  step(fromWaveform, time - frame, {.style = VornDotStyle::spectrum, .level = 0.8});
  step(fromLoops, time - frame, {.style = VornDotStyle::spectrum, .level = 0.8});
  EXPECT_EQ(fromWaveform.history(), history);
  EXPECT_EQ(fromWaveform.envelope(), envelope);
  EXPECT_EQ(fromWaveform.glow(), fromLoops.glow());
  EXPECT_EQ(*std::max_element(fromLoops.power().begin(), fromLoops.power().end()), 0.0f);
}

// Pins the results to within a few units in the last place, so a rewrite that changes the rounding
// much will fail. The second argument also goes below zero and into the billions, beyond today.
TEST(VornDotPlateTest, NoiseGivesItsGoldenValues) {
  EXPECT_DOUBLE_EQ(VornDotPlate::noise(0, 0.0), 0.0);
  EXPECT_DOUBLE_EQ(VornDotPlate::noise(1, 0.0), 0.6411993591210804);
  EXPECT_DOUBLE_EQ(VornDotPlate::noise(7, 2.5), 0.35976195925841153);
  EXPECT_DOUBLE_EQ(VornDotPlate::noise(3, -1.25), 0.38966773479819944);
  EXPECT_DOUBLE_EQ(VornDotPlate::noise(12, 5123456789.3), 0.7936302579881692);
}

TEST(VornDotPlateTest, TheFirstFrameShowsTheEntranceCrossOverADarkPicture) {
  VornDotPlate plate;
  step(plate, today, {.level = 1.0});
  ASSERT_EQ(plate.glow().size(), static_cast<std::size_t>(bar.columns * bar.rows));
  // Dots are stored row by row: row 6, column 42 of the bar is index 6 × 85 + 42 = 552.
  const auto at = [&](int r, int c) { return plate.glow()[static_cast<std::size_t>(r * bar.columns + c)]; };
  const int centre = bar.rows / 2;
  const int middle = bar.columns / 2;
  EXPECT_FLOAT_EQ(at(centre - 1, middle), 0.8f);
  EXPECT_FLOAT_EQ(at(centre + 2, middle), 0.35f);
  EXPECT_FLOAT_EQ(at(centre, middle - 1), 1.0f);
  // Everything away from the cross is held dark.
  EXPECT_EQ(at(0, 5), 0.0f);
  EXPECT_EQ(at(bar.rows - 1, bar.columns - 6), 0.0f);
}

TEST(VornDotPlateTest, TheLoopsStyleShowsTheBraidsLightAndRestsItWhenNotActive) {
  VornDotPlate plate;
  const VornDotMatrixLayout loops{65, 11, 4.2, 2.2};
  for (int i = 0; i < 30; ++i) {
    step(plate, today + i * frame, {.style = VornDotStyle::loops, .layout = loops, .level = 0.7, .idle = true});
  }
  EXPECT_EQ(plate.braid().stage(), VornBraid::Stage::idle);

  for (int i = 30; i < 60; ++i) {
    step(plate, today + i * frame, {.mode = Mode::working, .style = VornDotStyle::loops, .layout = loops});
  }
  EXPECT_EQ(plate.braid().stage(), VornBraid::Stage::working);
  EXPECT_EQ(plate.cool(), plate.braid().cool());
  EXPECT_EQ(plate.grid(), plate.braid().grid());
  EXPECT_GT(plate.cool(), 0.5);

  // The braid's light, drawn alone with the same inputs, is the plate's glow.
  VornDotPlate replay;
  // A braid of its own, put in the idle stage by hand, must go through what the plate does inside:
  // advance first, then draw, with the same level and step length. The first frame has a step of 0
  // because no frame came before it.
  VornBraid braid;
  braid.enterStage(VornBraid::Stage::idle);
  std::vector<float> light;
  std::vector<float> power;
  for (int i = 0; i < 3; ++i) {
    const double dt = i == 0 ? 0 : frame;
    step(replay, today + i * frame, {.style = VornDotStyle::loops, .layout = loops, .level = 0.7, .idle = true});
    braid.advance(dt, 0.7);
    braid.draw(65, 11, 65, [](int) { return 5.0; }, 0.55, dt, light, power);
  }
  EXPECT_EQ(replay.glow(), light);
  EXPECT_EQ(replay.power(), power);
}

TEST(VornDotPlateTest, AFinishedRakeIsWipedFromTheMiddleAndTheGridFades) {
  VornDotPlate plate;
  step(plate, today, {.mode = Mode::working});
  // Thirty frames are half a second. Only the middle column is checked for darkness, over its full
  // height.
  for (int i = 1; i <= 30; ++i) step(plate, today + i * frame, {.mode = Mode::finished});
  EXPECT_DOUBLE_EQ(plate.grid(), 0.0);
  const int middle = bar.columns / 2;
  for (int r = 0; r < bar.rows; ++r) EXPECT_LT(plate.glow()[r * bar.columns + middle], 0.01f);
}

TEST(VornDotPlateTest, AnyInputKeepsEveryDotFiniteAndWithinZeroToOne) {
  // The fixed seed repeats the engine's numbers everywhere, but the standard leaves
  // uniform_real_distribution's method open, so a failing step number may differ between standard
  // libraries.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> odd{nan, inf, -inf, -1.0, 3.0};
  // Time may stand still, jump by five seconds or run backwards by 0.2 s.
  const std::vector<double> gaps{0.0, 5.0, frame, -0.2};
  // The last two layouts have no columns or no rows, so their glow must come out empty.
  const std::vector<VornDotMatrixLayout> layouts{bar, {65, 11, 4.2, 2.2}, {1, 1, 3, 2}, {0, 5, 3, 2}, {7, 0, 3, 2}};
  const std::vector<double> shapeReach(85, 3.5);
  std::vector<double> bands(17);

  VornDotPlate plate;
  double time = today;
  for (int i = 0; i < 1500; ++i) {
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Filled in the field order of Frame. Of every 300 steps the first 250 keep the bar, so that
    // state can build up, and the other 50 change layout at random. The bounds 4 and 5 must grow
    // with the enums, or a new mode or style is never drawn.
    const Frame f{static_cast<Mode>(pick(4)), static_cast<VornDotStyle>(pick(5)),
                  i % 300 < 250 ? bar : layouts[static_cast<std::size_t>(pick(5))],
                  pick(5) == 0 ? odd[static_cast<std::size_t>(pick(5))] : unit(random), pick(8) == 0,
                  pick(2) == 0};
    for (double& b : bands) b = pick(9) == 0 ? odd[static_cast<std::size_t>(pick(5))] : unit(random);
    time += pick(4) == 0 ? gaps[static_cast<std::size_t>(pick(4))] : unit(random) * 0.05;
    // The reach has 85 entries, one per column, so it is passed only with a layout of 85 columns.
    const bool shaped = f.layout.columns == 85 && pick(2) == 0;
    plate.step(time, f.mode, f.style, f.layout,
               shaped ? std::optional<std::span<const double>>(shapeReach) : std::nullopt,
               std::nullopt, bands, f.level, f.still, f.idle);
    ASSERT_EQ(plate.glow().size(), static_cast<std::size_t>(f.layout.columns * f.layout.rows));
    for (const float v : plate.glow()) ASSERT_TRUE(std::isfinite(v) && v >= 0 && v <= 1) << "step " << i << " " << v;
    for (const double v : {plate.grid(), plate.alarm(), plate.hush(), plate.cool()}) ASSERT_TRUE(std::isfinite(v));
  }
}

}  // namespace
}  // namespace pellumar::app
