/*
 * Drives a hold-to-delete control through rest, holding, deleting and done, with fake timers in
 * place of real waiting. A press by pointer or key arms the hold timer, and when that runs out the
 * action starts. The machine then stays in deleting until actionFinished reports the outcome:
 * success shows done until the second timer ends, failure goes straight back to rest.
 * accessibilityDelete enters deleting without a hold.
 */
#include <gtest/gtest.h>

#include <limits>

#include "pellumar/core/design/HoldToDeleteMachine.h"
#include "pellumar/testing/fakes/FakeOneShotTimer.h"

namespace pellumar {
namespace {

using State = HoldToDeleteMachine::State;
using Key = HoldToDeleteMachine::Key;
using KeyPhase = HoldToDeleteMachine::KeyPhase;
using Fill = HoldToDeleteMachine::Fill;
using FillCurve = HoldToDeleteMachine::FillCurve;

class HoldToDeleteMachineTest : public testing::Test {
 protected:
  // The action merely counts its calls and does not report a result, so a deletion stays open
  // until the test calls actionFinished itself.
  explicit HoldToDeleteMachineTest(double holdDuration = 1.1)
      : machine_(holdDuration, holdTimer_, doneTimer_, [this] { ++actions_; }) {}

  // Both timers run on the same test clock.
  void advance(double seconds) {
    holdTimer_.advance(seconds);
    doneTimer_.advance(seconds);
  }

  platform::FakeOneShotTimer holdTimer_;
  platform::FakeOneShotTimer doneTimer_;
  int actions_ = 0;
  // Declared last because members are built in declaration order: the timers and the counter that
  // it is given must exist before it, and are destroyed after it.
  HoldToDeleteMachine machine_;
};

TEST_F(HoldToDeleteMachineTest, AShortPressDeletesNothingAndRunsTheFillBack) {
  // There is no separate press call: the first pointerMoved, at offset 0, 0, starts the hold.
  machine_.pointerMoved(0, 0);
  EXPECT_EQ(machine_.state(), State::holding);
  EXPECT_EQ(machine_.fill(), (Fill{1, 1.1, FillCurve::linear}));
  EXPECT_TRUE(machine_.keycapPressed());
  advance(1.0);
  machine_.pointerReleased();
  // Together with the second before the release this passes 1.1, so a hold timer left running
  // would have fired by now.
  advance(1.0);
  EXPECT_EQ(actions_, 0);
  EXPECT_EQ(machine_.state(), State::rest);
  EXPECT_EQ(machine_.fill(), (Fill{0, 0.3, FillCurve::easeOut}));
  EXPECT_FALSE(machine_.keycapPressed());
}

TEST_F(HoldToDeleteMachineTest, AFullHoldStartsTheDeletionWhileStillPressed) {
  machine_.pointerMoved(0, 0);
  advance(1.1);
  EXPECT_EQ(actions_, 1);
  EXPECT_EQ(machine_.state(), State::deleting);
  EXPECT_EQ(machine_.fill(), (Fill{1, 0, FillCurve::immediate}));
  // Releasing after the hold has completed must not take the deletion back, unlike a release
  // during the hold.
  machine_.pointerReleased();
  EXPECT_EQ(machine_.state(), State::deleting);
}

// An offset from the point of the press and the state expected after moving there.
struct DragCase {
  double dx;
  double dy;
  State after;
};

TEST_F(HoldToDeleteMachineTest, DraggingMoreThan44PointsAwayCancels) {
  // The distance is measured in a straight line and 44 itself still holds. Diagonally, 31.2 on
  // both axes is about 44.12 and cancels, while 31.1 on both is about 43.98 and does not.
  for (const DragCase& c : {DragCase{44, 0, State::holding}, DragCase{0, -44, State::holding},
                            DragCase{44.1, 0, State::rest}, DragCase{31.2, 31.2, State::rest},
                            DragCase{31.1, 31.1, State::holding}}) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    machine_.pointerMoved(0, 0);
    machine_.pointerMoved(c.dx, c.dy);
    EXPECT_EQ(machine_.state(), c.after);
    // Ends the gesture so that the next case begins with a new press from rest.
    machine_.pointerReleased();
  }
  EXPECT_EQ(actions_, 0);
}

TEST_F(HoldToDeleteMachineTest, ComingBackWithin44PointsRestartsTheFullHold) {
  machine_.pointerMoved(0, 0);
  advance(0.8);
  machine_.pointerMoved(60, 0);
  advance(0.5);
  machine_.pointerMoved(10, 0);
  EXPECT_EQ(machine_.state(), State::holding);
  // Counted from the return, not from the first press: had the earlier 0.8 been kept, the action
  // would have run 0.3 after coming back.
  advance(1.0);
  EXPECT_EQ(actions_, 0);
  advance(0.1);
  EXPECT_EQ(actions_, 1);
}

TEST_F(HoldToDeleteMachineTest, SpaceAndReturnHoldLikeThePointerAndAutoRepeatIsIgnored) {
  for (Key key : {Key::space, Key::returnKey}) {
    EXPECT_TRUE(machine_.handleKey(key, KeyPhase::down));
    EXPECT_EQ(machine_.state(), State::holding);
    advance(0.5);
    EXPECT_FALSE(machine_.handleKey(key, KeyPhase::repeat));
    // armCount adds up over the loop, one arming for each key's hold. A repeat that armed the
    // timer again would raise it and keep pushing the end of the hold away.
    EXPECT_EQ(holdTimer_.armCount(), key == Key::space ? 1 : 2);
    EXPECT_TRUE(machine_.handleKey(key, KeyPhase::up));
    EXPECT_EQ(machine_.state(), State::rest);
  }
  EXPECT_FALSE(machine_.handleKey(Key::other, KeyPhase::down));
  EXPECT_EQ(machine_.state(), State::rest);
  EXPECT_TRUE(machine_.handleKey(Key::returnKey, KeyPhase::down));
  advance(1.1);
  EXPECT_EQ(actions_, 1);
}

TEST_F(HoldToDeleteMachineTest, WhileDeletingOrDoneEveryInputIsWithoutEffectAndKeysPassOn) {
  machine_.accessibilityDelete();
  ASSERT_EQ(machine_.state(), State::deleting);
  machine_.pointerMoved(0, 0);
  machine_.pointerReleased();
  // False tells the caller that the key was not used and may go on to others; a key that starts or
  // ends a hold gives true.
  EXPECT_FALSE(machine_.handleKey(Key::space, KeyPhase::down));
  machine_.accessibilityDelete();
  EXPECT_EQ(machine_.state(), State::deleting);
  EXPECT_EQ(actions_, 1);

  machine_.actionFinished(true);
  ASSERT_EQ(machine_.state(), State::done);
  machine_.pointerMoved(0, 0);
  EXPECT_FALSE(machine_.handleKey(Key::returnKey, KeyPhase::down));
  machine_.accessibilityDelete();
  EXPECT_EQ(machine_.state(), State::done);
  EXPECT_EQ(actions_, 1);
}

TEST_F(HoldToDeleteMachineTest, ASuccessfulDeletionShowsDoneFor1Point6Seconds) {
  machine_.accessibilityDelete();
  machine_.actionFinished(true);
  EXPECT_EQ(machine_.state(), State::done);
  EXPECT_EQ(machine_.fill().target, 1);
  EXPECT_TRUE(machine_.keycapPressed());
  // Just short of 1.6, so the next 0.01 pins the moment at which done ends.
  advance(1.59);
  EXPECT_EQ(machine_.state(), State::done);
  advance(0.01);
  EXPECT_EQ(machine_.state(), State::rest);
  // The fill is cleared without animation here, while a press let go early runs it back over 0.3.
  EXPECT_EQ(machine_.fill(), (Fill{0, 0, FillCurve::immediate}));
}

TEST_F(HoldToDeleteMachineTest, AFailedDeletionReturnsToRestAtOnce) {
  machine_.accessibilityDelete();
  machine_.actionFinished(false);
  EXPECT_EQ(machine_.state(), State::rest);
  EXPECT_EQ(machine_.fill(), (Fill{0, 0, FillCurve::immediate}));
  EXPECT_FALSE(doneTimer_.isArmed());
}

TEST_F(HoldToDeleteMachineTest, ReduceMotionFillsAtOnceButStillWaitsTheHold) {
  machine_.setReduceMotion(true);
  machine_.pointerMoved(0, 0);
  EXPECT_EQ(machine_.fill(), (Fill{1, 0, FillCurve::immediate}));
  advance(1.0);
  EXPECT_EQ(actions_, 0);
  machine_.pointerReleased();
  // Reduced motion still fades the fill on release, but in 0.12 instead of 0.3.
  EXPECT_EQ(machine_.fill(), (Fill{0, 0.12, FillCurve::easeOut}));
  machine_.pointerMoved(0, 0);
  advance(1.1);
  EXPECT_EQ(actions_, 1);
}

TEST_F(HoldToDeleteMachineTest, DisablingDuringAHoldCancelsItAndADisabledControlIgnoresInput) {
  machine_.pointerMoved(0, 0);
  machine_.setEnabled(false);
  EXPECT_EQ(machine_.state(), State::rest);
  // A timer left armed would complete the hold on a control that is already disabled.
  EXPECT_FALSE(holdTimer_.isArmed());
  machine_.pointerMoved(0, 0);
  EXPECT_FALSE(machine_.handleKey(Key::space, KeyPhase::down));
  machine_.accessibilityDelete();
  advance(2);
  EXPECT_EQ(machine_.state(), State::rest);
  EXPECT_FALSE(machine_.keycapPressed());
  EXPECT_EQ(actions_, 0);
}

TEST_F(HoldToDeleteMachineTest, LeavingTheScreenCancelsAHoldButNotADeletion) {
  machine_.pointerMoved(0, 0);
  machine_.leftScreen();
  EXPECT_EQ(machine_.state(), State::rest);
  machine_.accessibilityDelete();
  machine_.leftScreen();
  // The action has already started, so the state must wait for its result even when the control is
  // off screen.
  EXPECT_EQ(machine_.state(), State::deleting);
}

TEST_F(HoldToDeleteMachineTest, CaptionShowsTheEllipsisWhileTheAccessibleNameDoesNot) {
  const QString label = QStringLiteral("Delete all");
  const QString doneLabel = QStringLiteral("Deleted");
  EXPECT_EQ(machine_.caption(label, doneLabel), label);
  EXPECT_EQ(machine_.symbol(), QStringLiteral("trash"));
  machine_.accessibilityDelete();
  EXPECT_EQ(machine_.caption(label, doneLabel), QStringLiteral("Deleting\u2026"));
  EXPECT_EQ(machine_.accessibleName(label, doneLabel), QStringLiteral("Deleting"));
  // While deleting there is no symbol at all, neither the trash of rest nor the checkmark of done.
  EXPECT_TRUE(machine_.symbol().isEmpty());
  machine_.actionFinished(true);
  EXPECT_EQ(machine_.caption(label, doneLabel), doneLabel);
  EXPECT_EQ(machine_.accessibleName(label, doneLabel), doneLabel);
  EXPECT_EQ(machine_.symbol(), QStringLiteral("checkmark"));
  EXPECT_EQ(HoldToDeleteMachine::accessibleHint(), QStringLiteral("Hold to confirm"));
}

class HoldToDeleteMachineDurationTest : public HoldToDeleteMachineTest, public testing::WithParamInterface<double> {
 protected:
  // GetParam is already valid during construction, which is when machine_ receives its duration.
  HoldToDeleteMachineDurationTest() : HoldToDeleteMachineTest(GetParam()) {}
};

TEST_P(HoldToDeleteMachineDurationTest, ADurationThatIsNotAWaitCompletesThePressAtOnce) {
  EXPECT_EQ(machine_.holdDuration(), 0);
  machine_.pointerMoved(0, 0);
  // Lets no time pass, but gives a timer armed with 0 the chance to fire.
  advance(0);
  EXPECT_EQ(actions_, 1);
  EXPECT_EQ(machine_.state(), State::deleting);
}

// NaN is false in every ordered comparison, so a check for negative values alone would let it
// through, and an infinite hold could never complete. All four count as 0.
INSTANTIATE_TEST_SUITE_P(NotAWait, HoldToDeleteMachineDurationTest,
                         testing::Values(std::numeric_limits<double>::quiet_NaN(), -1.0,
                                         std::numeric_limits<double>::infinity(), 0.0));

}  // namespace
}  // namespace pellumar
