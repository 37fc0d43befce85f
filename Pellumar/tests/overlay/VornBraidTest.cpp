/*
 * Drives the braid animation in fixed time steps and checks its clock, stage changes, history ring
 * and drawn dots. advance turns frame time into whole steps, while stepOnce runs a single one;
 * enterStage switches the stage between steps, and draw fills the caller's light and power buffers
 * row by row. A new braid is already in listening, so a test that needs another stage enters it
 * first. State carries over from frame to frame, so the order of these calls is part of the
 * expected values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "screens/overlay/drawing/VornBraid.h"

namespace pellumar::app {
namespace {

using Stage = VornBraid::Stage;

// The loops capsule's grid: 65 columns of which the outer ones have less room than the middle.
constexpr int columns = 65;
constexpr int rows = 11;

// Room at a column, growing by 0.6 per column from either end up to 5: column 0 gets 0, column 5
// gets 3.0 and column 9 gets 5, mirrored on the right.
double capsuleLimit(int column) {
  const double fromEnd = std::min(column, columns - 1 - column);
  return std::min(5.0, 0.6 * fromEnd);
}

TEST(VornBraidTest, APendingTimeAHairUnderOneStepStillRunsOneStep) {
  VornBraid braid;
  // A quarter second holds 60 steps, so a step is 1/240 s, about 0.00416667, and this gap falls
  // just short of it. It must still count as one whole step, and pending must end at exactly 0
  // rather than at a tiny negative remainder.
  braid.advance(0.0041666, 0.5);
  EXPECT_DOUBLE_EQ(braid.time(), VornBraid::stepSeconds);
  EXPECT_EQ(braid.pending(), 0.0);

  VornBraid longGap;
  longGap.advance(5.0, 0.5);  // at most 0.25 s of steps
  EXPECT_NEAR(longGap.time(), 60 * VornBraid::stepSeconds, 1e-9);
}

struct StageEntryCase {
  const char* name;
  std::vector<Stage> path;  // entered in order, with a few steps after each
  Stage stage;
  bool entersFromHidden;
  // Stays set once done has been entered: the path working, done, working still expects the
  // closing speed, while paths without done expect 0.
  double speedAtDone;
  double flowOffset;     // NaN: not checked
  double elapsedSteps;   // steps since the last real change
};

void PrintTo(const StageEntryCase& entry, std::ostream* out) { *out << entry.name; }

class VornBraidStageEntryTest : public ::testing::TestWithParam<StageEntryCase> {};

TEST_P(VornBraidStageEntryTest, EnteringAStageSetsWhatTheRuleSays) {
  const StageEntryCase& expected = GetParam();
  VornBraid braid;
  // Three steps follow every entry, but only a real change restarts elapsed: done then done gives
  // 6 steps, while working, done, working gives 3.
  for (Stage stage : expected.path) {
    braid.enterStage(stage);
    for (int i = 0; i < 3; ++i) braid.stepOnce(0.3);
  }
  EXPECT_EQ(braid.stage(), expected.stage);
  EXPECT_EQ(braid.entersFromHidden(), expected.entersFromHidden);
  EXPECT_DOUBLE_EQ(braid.speedAtDone(), expected.speedAtDone);
  // NaN compares unequal even to itself, so the marker has to be tested with isnan. For working,
  // the pulse is placed at -0.5 * 112 - 4 = -60 and has reached about -59.395 after three steps.
  if (!std::isnan(expected.flowOffset)) {
    // Three flowing steps have moved the pulse train on since it was placed.
    EXPECT_NEAR(braid.flowOffset(), expected.flowOffset + 3 * 0.20151515151515145, 1e-9);
  }
  EXPECT_NEAR(braid.elapsed(), expected.elapsedSteps * VornBraid::stepSeconds, 1e-12);
}

const double unchecked = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Rules, VornBraidStageEntryTest,
    ::testing::Values(
        StageEntryCase{"ReenteringListeningChangesNothing", {Stage::listening}, Stage::listening,
                       true, 0, unchecked, 3},
        StageEntryCase{"GoingIdleKeepsTheEntrance", {Stage::idle}, Stage::idle, true, 0, unchecked, 3},
        StageEntryCase{"LeavingIdleEndsTheEntrance", {Stage::idle, Stage::listening},
                       Stage::listening, false, 0, unchecked, 3},
        StageEntryCase{"WorkingPlacesTheFirstPulseBeforeTheLeftEnd", {Stage::working},
                       Stage::working, true, 0, -0.5 * 112 - 4, 3},
        StageEntryCase{"DoneSetsTheClosingSpeed", {Stage::done}, Stage::done, true,
                       48.7012987012987, unchecked, 3},
        StageEntryCase{"WorkingToDoneAndBackRestartsElapsed",
                       {Stage::working, Stage::done, Stage::working}, Stage::working, true,
                       48.7012987012987, unchecked, 3},
        StageEntryCase{"ReenteringDoneDoesNotRestartElapsed", {Stage::done, Stage::done},
                       Stage::done, true, 48.7012987012987, unchecked, 6}),
    [](const auto& info) { return std::string(info.param.name); });

// Each slot holds its own index (channel 0) so a read names the slots it mixed.
VornBraid::Trace numberedTrace(int head) {
  VornBraid::Trace trace;
  for (int slot = 0; slot < VornBraid::historySteps; ++slot) {
    // The channels of one slot lie side by side, so channel 0 of a slot is at slot *
    // historyChannels. head is one past the newest sample, wrapping at the end of the ring.
    trace.history[static_cast<std::size_t>(slot * VornBraid::historyChannels)] = slot;
  }
  trace.head = head;
  return trace;
}

TEST(VornBraidTest, ReadingTheRingAroundSlotZeroStaysInBounds) {
  const double step = VornBraid::stepSeconds;
  // Head 0: the newest sample is the last slot.
  const VornBraid::Trace atZero = numberedTrace(0);
  EXPECT_DOUBLE_EQ(atZero.past(0, 0), 511);
  EXPECT_DOUBLE_EQ(atZero.past(0.5 * step, 0), 510.5);
  // Head 1: the newest sample is slot 0 and the one before it wraps to the last slot.
  const VornBraid::Trace atOne = numberedTrace(1);
  EXPECT_DOUBLE_EQ(atOne.past(0, 0), 0);
  // A quarter step back weights slot 0 by 0.75 and slot 511 by 0.25, giving 127.75; without the
  // wrap the older index would be -1.
  EXPECT_DOUBLE_EQ(atOne.past(0.25 * step, 0), 0.75 * 0 + 0.25 * 511);
  // Older than 510 steps reads exactly 510 back, without interpolation.
  EXPECT_DOUBLE_EQ(atZero.past(10.0, 0), 1);
  // Held to 510 steps, the read goes from slot 0 to -510, which wraps to 512 - 510 = 2, and the
  // fraction 0.7 plays no part.
  EXPECT_DOUBLE_EQ(atOne.past(510.7 * step + 1.0, 0), 2);
}

TEST(VornBraidTest, TheRingWrapsAfter512Ticks) {
  VornBraid::Trace trace;
  VornBraid::Voice voice;
  voice.level = 0.5;
  for (int i = 0; i < 512; ++i) trace.tick(voice, 1.0, VornBraid::stepSeconds);
  EXPECT_EQ(trace.head, 0);
  EXPECT_TRUE(std::isfinite(trace.past(0.001, 3)));
}

TEST(VornBraidTest, WithoutColumnsTheBuffersAreEmptyAndOneColumnStaysDark) {
  VornBraid braid;
  // Both buffers begin with seven ones, so draw has to resize and clear them; leftover values
  // would show up in the checks.
  std::vector<float> light(7, 1.0f);
  std::vector<float> power(7, 1.0f);
  braid.draw(0, 5, 0, capsuleLimit, 0.55, 1.0 / 60, light, power);
  EXPECT_TRUE(light.empty());
  EXPECT_TRUE(power.empty());

  for (int i = 0; i < 30; ++i) braid.stepOnce(0.8);
  braid.draw(1, 5, 1, [](int) { return 2.0; }, 0.55, 1.0 / 60, light, power);
  ASSERT_EQ(light.size(), 5u);
  for (std::size_t i = 0; i < light.size(); ++i) {
    EXPECT_EQ(light[i], 0.0f);
    EXPECT_EQ(power[i], 0.0f);
  }
}

TEST(VornBraidTest, SpeechLightsTheMiddleOfTheGrid) {
  VornBraid braid;
  braid.enterStage(Stage::idle);
  // Coming from idle clears entersFromHidden, so the frames below are drawn without the entrance.
  braid.enterStage(Stage::listening);
  std::vector<float> light;
  std::vector<float> power;
  for (int frame = 0; frame < 60; ++frame) {
    braid.advance(1.0 / 60, 0.7);
    braid.draw(columns, rows, columns, capsuleLimit, 0.55, 1.0 / 60, light, power);
  }
  float middleColumn = 0;
  for (int r = 0; r < rows; ++r) middleColumn = std::max(middleColumn, light[r * columns + columns / 2]);
  EXPECT_GT(middleColumn, 0.5f);
  // The ends are tapered dark.
  for (int r = 0; r < rows; ++r) EXPECT_LT(light[r * columns], 0.2f);
}

TEST(VornBraidTest, AnyInputKeepsEveryDotFiniteAndWithinZeroToOne) {
  std::mt19937 random(42);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> oddLevels{nan, inf, -inf, 0.0, 0.001, 1.0, 7.5, -2.0};
  const std::vector<double> gaps{0.0, 5.0, 1.0 / 60, 1.0 / 240, 0.1, 0.0041666};
  const std::vector<Stage> stages{Stage::idle, Stage::listening, Stage::working, Stage::done};

  VornBraid braid;
  std::vector<float> light;
  std::vector<float> power;
  for (int frame = 0; frame < 600; ++frame) {
    if (frame % 40 == 0) braid.enterStage(stages[random() % stages.size()]);
    const double level = random() % 4 == 0 ? oddLevels[random() % oddLevels.size()] : unit(random);
    const double dt = random() % 3 == 0 ? gaps[random() % gaps.size()] : unit(random) * 0.05;
    const bool small = frame % 100 >= 50;  // a grid change midway rebuilds the buffers
    const int cols = small ? 25 : columns;
    const int rowCount = small ? 5 : rows;
    braid.advance(dt, level);
    // capsuleLimit still counts from 65 columns on the small grid: its last column, 24, gets 5.0
    // rather than 0, so draw also meets limits that do not fit the grid's own shape.
    braid.draw(cols, rowCount, cols, capsuleLimit, frame % 2 == 0 ? 0.55 : -0.1, dt, light, power);
    ASSERT_EQ(light.size(), static_cast<std::size_t>(cols * rowCount));
    for (std::size_t i = 0; i < light.size(); ++i) {
      ASSERT_TRUE(std::isfinite(light[i]) && light[i] >= 0 && light[i] <= 1)
          << "frame " << frame << " dot " << i << " light " << light[i];
      ASSERT_TRUE(std::isfinite(power[i]) && power[i] >= 0 && power[i] <= 1)
          << "frame " << frame << " dot " << i << " power " << power[i];
    }
    ASSERT_TRUE(std::isfinite(braid.cool()));
    ASSERT_TRUE(std::isfinite(braid.grid()));
  }
}

// The braid's light on a fixed input, recorded from the plain search over every nearby segment:
// a faster search must find the same nearest segment for every dot, ties included, and so give
// the same bits. The input runs through listening, working and done on the 85 × 15 bar grid.
TEST(VornBraidTest, TheLightOfAFixedInputIsUnchanged) {
  constexpr int barColumns = 85;
  constexpr int barRows = 15;
  const auto barLimit = [](int column) {
    const double fromEnd = std::min(column, barColumns - 1 - column);
    return std::min(7.0, 0.8 * fromEnd);
  };
  VornBraid braid;
  std::vector<float> light;
  std::vector<float> power;
  std::uint64_t hash = 14695981039346656037ull;
  const auto mixIn = [&hash](const std::vector<float>& values) {
    for (const float value : values) {
      std::uint32_t bits = 0;
      // Copying the bits makes this stricter than float equality: 0.0 and -0.0 compare equal but
      // hash differently.
      std::memcpy(&bits, &value, sizeof bits);
      hash = (hash ^ bits) * 1099511628211ull;
    }
  };
  for (int frame = 0; frame < 150; ++frame) {
    if (frame == 70) braid.enterStage(Stage::working);
    if (frame == 120) braid.enterStage(Stage::done);
    const double t = frame / 60.0;
    braid.advance(1.0 / 60, std::max(0.0, std::sin(t * 15.7)) * (0.5 + 0.4 * std::sin(t * 1.3)));
    braid.draw(barColumns, barRows, barColumns, barLimit, -0.1, 1.0 / 60, light, power);
    // Fifteen frames are hashed: seven in listening (9 to 69), five in working (79 to 119) and
    // three in done (129 to 149).
    if (frame % 10 == 9) {
      mixIn(light);
      mixIn(power);
    }
    if (frame == 99) {
      // Three single dots from the working stage are compared exactly, so a difference there shows
      // its place and value, where the hash tells only that something differs.
      EXPECT_EQ(light[7 * barColumns + 42], 0x1.816542p-2f);
      EXPECT_EQ(light[5 * barColumns + 30], 0x1.1ea22ep-3f);
      EXPECT_EQ(power[6 * barColumns + 50], 0x1.4c6b6p-1f);
    }
  }
  // A change meant to alter the drawing needs this hash and the three dots above recorded again
  // together.
  EXPECT_EQ(hash, 11598581154091874432ull);
}

}  // namespace
}  // namespace pellumar::app
