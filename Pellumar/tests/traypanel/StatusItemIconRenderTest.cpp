/*
 * Moves an icon renderer through time by hand and records what it shows. The services read `clock`
 * and `state` through lambdas, so a test can change a field and the renderer sees it on its next
 * read. Results collect in `shown` in order, with an empty optional standing for the plain icon.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pellumar/testing/fakes/FakeOneShotTimer.h"
#include "screens/traypanel/StatusItemIconRender.h"

namespace pellumar::app {
namespace {

class StatusItemIconRenderTest : public ::testing::Test {
 protected:
  void advance(double seconds) {
    // Both timers run on one clock, in steps small enough to keep their order.
    for (double done = 0; done < seconds - 1e-9; done += 0.005) {
      throttle->advance(0.005);
      tick->advance(0.005);
      // The clock moves after both timers, so a callback fired in a step reads the time from
      // before that step.
      clock += 0.005;
    }
  }

  double clock = 100;
  StatusItemIconRender::State state;
  std::vector<std::optional<StatusItemProgressIcon::Ring>> shown;
  // `render` takes ownership of both timers; these raw pointers are for stepping them and must be
  // declared before it.
  platform::FakeOneShotTimer* throttle = new platform::FakeOneShotTimer;
  platform::FakeOneShotTimer* tick = new platform::FakeOneShotTimer;
  StatusItemIconRender::Services services() {
    StatusItemIconRender::Services made;
    made.nowSeconds = [this] { return clock; };
    made.state = [this] { return state; };
    made.show = [this](const std::optional<StatusItemProgressIcon::Ring>& ring) { shown.push_back(ring); };
    return made;
  }
  StatusItemIconRender render{services(), std::unique_ptr<OneShotTimer>(throttle), std::unique_ptr<OneShotTimer>(tick)};
};

TEST_F(StatusItemIconRenderTest, ABurstOfProgressReportsRendersAtMostFourTimesASecond) {
  state = {true, 0.0, true, false};
  for (int i = 0; i < 100; ++i) {
    state.activeProgress = i / 100.0;
    render.schedule();
    advance(0.01);
  }
  // One second of reports: the first at once, then one per quarter second.
  EXPECT_LE(shown.size(), 5u);
  // The report at one second falls on the edge of a quarter, so four and five renders are both
  // right.
  EXPECT_GE(shown.size(), 4u);
  advance(0.3);
  ASSERT_TRUE(shown.back());
  EXPECT_NEAR(std::get<StatusItemProgressIcon::Determinate>(*shown.back()).fraction, 0.99, 1e-9)
      << "the last report is the one shown";
}

TEST_F(StatusItemIconRenderTest, TheWaitingRingMakesOneTurnInTwoSeconds) {
  state = {true, std::nullopt, false, false};
  render.schedule();
  // 2.001 seconds rounds up to 401 steps, which carries the eighth quarter-second turn past
  // rounding error.
  advance(2.0 + 0.001);
  ASSERT_GE(shown.size(), 9u);
  EXPECT_EQ(shown.size(), 9u) << "the first render and eight steps of an eighth";
  EXPECT_NEAR(render.phase(), 0, 1e-9) << "back where it started";
  // Index 4 is four turns after the first render: 4 × 1/8 = 0.5.
  EXPECT_NEAR(std::get<StatusItemProgressIcon::Indeterminate>(*shown[4]).phase, 0.5, 1e-9);
}

TEST_F(StatusItemIconRenderTest, ADictationShowsThePlainIconAndTheRingComesBackAfter) {
  state = {true, std::nullopt, false, false};
  render.schedule();
  // No schedule() follows this change; the timers already running have to pick it up.
  state.dictating = true;
  advance(0.3);
  ASSERT_FALSE(shown.back()) << "plain while dictating";
  EXPECT_FALSE(tick->isArmed()) << "the ring stops turning";
  state.dictating = false;
  render.schedule();
  advance(0.3);
  EXPECT_TRUE(shown.back());
}

}  // namespace
}  // namespace pellumar::app
