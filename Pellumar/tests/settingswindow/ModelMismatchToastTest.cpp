/*
 * Drives the mismatch toast through its life on fake timers, so that no test waits in real time. A
 * raised alert is shown, then hidden while its texts are still held, and at last dropped. The
 * fixture's clock moves both timers, and the tests look at the toast between the steps.
 */
#include <gtest/gtest.h>

#include "pellumar/testing/fakes/FakeOneShotTimer.h"
#include "screens/settingswindow/ModelMismatchToast.h"

namespace pellumar::app {
namespace {

// The toast on one scripted clock: both timers advance together.
struct ToastFixture {
  // The toast owns both timers, so these raw pointers are usable only while it lives. They must
  // stand before `toast`, whose initialiser reads them.
  platform::FakeOneShotTimer* hide = new platform::FakeOneShotTimer;
  platform::FakeOneShotTimer* clear = new platform::FakeOneShotTimer;
  ModelMismatchToast toast{std::unique_ptr<OneShotTimer>(hide), std::unique_ptr<OneShotTimer>(clear)};

  // Steps are summed in floating point: ten of 0.01 come to just under 0.1, so without the 1e-9
  // slack a wait of 0.1 would take an eleventh step.
  void advance(double seconds) {
    // Small steps, so that a timer armed by another's firing runs on the same clock.
    for (double moved = 0; moved < seconds - 1e-9; moved += 0.01) {
      hide->advance(0.01);
      clear->advance(0.01);
    }
  }
};

TEST(ModelMismatchToast, ShowsForTwoAndAHalfSecondsThenClearsTheAlertAfterItsExit) {
  ToastFixture fixture;
  fixture.toast.raise("Model not suited", "Parakeet does not speak Hindi.");
  EXPECT_TRUE(fixture.toast.shown());
  EXPECT_EQ(fixture.toast.title(), "Model not suited");
  fixture.advance(2.45);
  EXPECT_TRUE(fixture.toast.shown());
  fixture.advance(0.1);
  EXPECT_FALSE(fixture.toast.shown());
  // Still held while the toast leaves, with its texts.
  ASSERT_TRUE(fixture.toast.alert());
  EXPECT_EQ(fixture.toast.description(), "Parakeet does not speak Hindi.");
  fixture.advance(0.3);
  EXPECT_FALSE(fixture.toast.alert());
}

TEST(ModelMismatchToast, AnAlertRaisedWhileTheLastOneLeavesIsKept) {
  ToastFixture fixture;
  fixture.toast.raise("First", "one");
  fixture.advance(2.6);
  ASSERT_FALSE(fixture.toast.shown());
  // Within the next 0.3 the first alert's clearing would fall due; it must not take the second one
  // with it.
  fixture.toast.raise("Second", "two");
  fixture.advance(0.3);
  ASSERT_TRUE(fixture.toast.alert());
  EXPECT_EQ(fixture.toast.alert()->title, "Second");
  EXPECT_TRUE(fixture.toast.shown());
  fixture.advance(2.5);
  fixture.advance(0.3);
  EXPECT_FALSE(fixture.toast.alert());
}

TEST(ModelMismatchToast, TheSameTextsAgainRestartTheShownPeriod) {
  ToastFixture fixture;
  fixture.toast.raise("Same", "texts");
  fixture.advance(2.0);
  fixture.toast.raise("Same", "texts");
  // Now 4.0 after the first raise but 2.0 after the second: the first period alone would have
  // ended at 2.5.
  fixture.advance(2.0);
  EXPECT_TRUE(fixture.toast.shown());
  fixture.advance(0.6);
  EXPECT_FALSE(fixture.toast.shown());
}

TEST(ModelMismatchToast, ClearingTheAlertHidesTheToastAtOnce) {
  ToastFixture fixture;
  fixture.toast.raise("Gone", "soon");
  fixture.toast.setAlert(std::nullopt);
  EXPECT_FALSE(fixture.toast.shown());
  EXPECT_FALSE(fixture.hide->isArmed());
  EXPECT_FALSE(fixture.clear->isArmed());
}

TEST(ModelMismatchAlert, AlertsAreEqualOnlyWithTheSameToken) {
  const auto first = ModelMismatchAlert::make("A", "b");
  const auto second = ModelMismatchAlert::make("A", "b");
  EXPECT_NE(first, second);
  EXPECT_EQ(first, first);
}

}  // namespace
}  // namespace pellumar::app
