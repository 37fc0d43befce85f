/*
 * Drives HoldKeyGesture through presses, releases, interrupts and expiries and compares the
 * returned action and the phase it ends in. A short press can lock in two ways: the single-tap
 * style locks on the first release, the double-tap style waits for a second press. Times are
 * passed in with each press and release, so no test has to sleep. Each timeline uses one gesture
 * object, and its steps only make sense in order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pellumar/core/trigger/HoldKeyGesture.h"

namespace pellumar {
namespace {

using Action = HoldKeyGesture::Action;
using Kind = HoldKeyGesture::Phase::Kind;
using Style = HoldKeyLockStyle;

enum class Event { press, release, interrupt, expire };

struct GestureStep {
  Event event;
  // Handed to press() and release() only; interrupt() and expire() take no time, so for them it
  // just documents the timeline.
  double at;
  Action action;
  Kind phaseAfter;
};

struct Timeline {
  const char* name;
  Style style;
  // Empty leaves the choice to the style: on for double tap, off for single tap.
  std::optional<bool> detectsCombinations;
  std::vector<GestureStep> steps;
};

// With combination detection, a press during a lock may be the start of a shortcut, so finish
// waits for the release, and an interrupt in between takes the gesture back to locked. Without it
// the press finishes at once and the release returns none.
TEST(HoldKeyGesture, Timelines) {
  // A release less than 0.3 after the press is a tap: 0.299 locks, 0.3 finishes. In a single-tap
  // lock, a press up to 0.35 after the locking release is a habit tap: with the lock at 2.1, 2.45
  // still is one and 2.451 is not. In doubles, 2.45 - 2.1 comes out slightly above 0.35, so
  // comparing the plain difference with the window would put that boundary on the wrong side.
  const std::vector<Timeline> timelines = {
      {"hold", Style::singleTap, true,
       {{Event::press, 0, Action::start, Kind::holding}, {Event::release, 1.2, Action::finish, Kind::idle}}},
      {"release exactly at the tap threshold is a hold", Style::doubleTap, std::nullopt,
       {{Event::press, 0, Action::start, Kind::holding}, {Event::release, 0.3, Action::finish, Kind::idle}}},
      {"release exactly at the threshold on a later clock reading", Style::singleTap, true,
       {{Event::press, 10.1, Action::start, Kind::holding}, {Event::release, 10.4, Action::finish, Kind::idle}}},
      {"just under the threshold is a tap", Style::singleTap, true,
       {{Event::press, 0, Action::start, Kind::holding}, {Event::release, 0.299, Action::lock, Kind::locked}}},
      {"single-tap lock with the hold key", Style::singleTap, true,
       {{Event::press, 0, Action::start, Kind::holding},
        {Event::release, 0.15, Action::lock, Kind::locked},
        {Event::press, 6.0, Action::none, Kind::finishing},
        {Event::release, 6.1, Action::finish, Kind::idle}}},
      {"single-tap lock with the mouse button finishes on the press", Style::singleTap, false,
       {{Event::press, 0, Action::start, Kind::holding},
        {Event::release, 0.15, Action::lock, Kind::locked},
        {Event::press, 6.0, Action::finish, Kind::finishing},
        {Event::release, 6.1, Action::none, Kind::idle}}},
      {"habit tap", Style::singleTap, true,
       {{Event::press, 0, Action::start, Kind::holding},
        {Event::release, 0.1, Action::lock, Kind::locked},
        {Event::press, 0.3, Action::none, Kind::habitTap},
        {Event::release, 0.4, Action::none, Kind::locked},
        {Event::press, 0.5, Action::none, Kind::finishing}}},
      {"press exactly at the end of the double-tap window is still a habit tap", Style::singleTap, true,
       {{Event::press, 0, Action::start, Kind::holding},
        {Event::release, 1.1, Action::finish, Kind::idle},
        {Event::press, 2.0, Action::start, Kind::holding},
        {Event::release, 2.1, Action::lock, Kind::locked},
        {Event::press, 2.45, Action::none, Kind::habitTap}}},
      {"press just after the double-tap window finishes", Style::singleTap, true,
       {{Event::press, 2.0, Action::start, Kind::holding},
        {Event::release, 2.1, Action::lock, Kind::locked},
        {Event::press, 2.451, Action::none, Kind::finishing}}},
      {"double-tap lock", Style::doubleTap, std::nullopt,
       {{Event::press, 0, Action::start, Kind::holding},
        {Event::release, 0.1, Action::awaitSecondTap, Kind::awaitingSecondTap},
        {Event::press, 0.3, Action::lock, Kind::lockingTap},
        {Event::release, 0.4, Action::none, Kind::locked},
        {Event::press, 7, Action::none, Kind::finishing},
        {Event::release, 7.1, Action::finish, Kind::idle}}},
      {"double tap without the second tap expires", Style::doubleTap, std::nullopt,
       {{Event::press, 0, Action::start, Kind::holding},
        {Event::release, 0.1, Action::awaitSecondTap, Kind::awaitingSecondTap},
        {Event::expire, 0.45, Action::cancel, Kind::idle},
        {Event::expire, 0.5, Action::none, Kind::idle}}},
      {"double-tap lock has no habit tap", Style::doubleTap, std::nullopt,
       {{Event::press, 0, Action::start, Kind::holding},
        {Event::release, 0.1, Action::awaitSecondTap, Kind::awaitingSecondTap},
        {Event::press, 0.2, Action::lock, Kind::lockingTap},
        {Event::release, 0.25, Action::none, Kind::locked},
        {Event::press, 0.3, Action::none, Kind::finishing}}},
      {"combination while locked keeps the lock", Style::singleTap, true,
       {{Event::press, 0, Action::start, Kind::holding},
        {Event::release, 0.1, Action::lock, Kind::locked},
        {Event::press, 5, Action::none, Kind::finishing},
        {Event::interrupt, 5.1, Action::none, Kind::finishing},
        {Event::release, 5.2, Action::none, Kind::locked},
        {Event::press, 8, Action::none, Kind::finishing},
        {Event::release, 8.1, Action::finish, Kind::idle}}},
      {"a shortcut typed with the hold key as modifier cancels", Style::doubleTap, std::nullopt,
       {{Event::press, 0, Action::start, Kind::holding}, {Event::interrupt, 0.5, Action::cancel, Kind::idle}}},
      {"other input while waiting for the second tap cancels", Style::doubleTap, std::nullopt,
       {{Event::press, 0, Action::start, Kind::holding},
        {Event::release, 0.1, Action::awaitSecondTap, Kind::awaitingSecondTap},
        {Event::interrupt, 0.2, Action::cancel, Kind::idle}}},
      {"no combination detection: interrupt changes nothing", Style::singleTap, std::nullopt,
       {{Event::press, 0, Action::start, Kind::holding},
        {Event::interrupt, 0.1, Action::none, Kind::holding},
        {Event::release, 0.2, Action::lock, Kind::locked},
        {Event::interrupt, 0.3, Action::none, Kind::locked}}},
      {"nonsense events change nothing", Style::singleTap, true,
       {{Event::release, 0, Action::none, Kind::idle},
        {Event::press, 1, Action::start, Kind::holding},
        {Event::press, 1.1, Action::none, Kind::holding}}},
  };
  for (const auto& timeline : timelines) {
    HoldKeyGesture gesture(timeline.style, timeline.detectsCombinations);
    int index = 0;
    for (const auto& step : timeline.steps) {
      Action action = Action::none;
      switch (step.event) {
        case Event::press:
          action = gesture.press(step.at);
          break;
        case Event::release:
          action = gesture.release(step.at);
          break;
        case Event::interrupt:
          action = gesture.interrupt();
          break;
        case Event::expire:
          // The table calls this 0.35 after the first release, when the wait for a second tap is
          // over. A further expiry in idle does nothing.
          action = gesture.expire();
          break;
      }
      EXPECT_EQ(action, step.action) << timeline.name << ", step " << index;
      // Checked as well as the action, since Action::none alone cannot tell habitTap from
      // finishing.
      EXPECT_EQ(gesture.phase().kind, step.phaseAfter) << timeline.name << ", step " << index;
      ++index;
    }
  }
}

TEST(HoldKeyGesture, LockedAtAndFlags) {
  HoldKeyGesture gesture(Style::singleTap, true);
  gesture.press(0);
  gesture.release(0.1);
  // The lock time is that of the release, not of the press at 0.
  EXPECT_EQ(gesture.lockedAt(), 0.1);
  EXPECT_TRUE(gesture.isLocked());
  // Other input while locked forgets the lock time, so the next press always finishes.
  gesture.interrupt();
  EXPECT_EQ(gesture.lockedAt(), std::nullopt);
  // 0.2 is only 0.1 after the lock, so with the lock time still known this press would be a habit
  // tap and the lock would stay.
  EXPECT_EQ(gesture.press(0.2), Action::none);
  // Compares the whole phase with the value it carries, where the timelines compare the kind only.
  EXPECT_EQ(gesture.phase(), HoldKeyGesture::Phase::finishing(false));
  gesture.reset();
  // Equal to a new gesture with the same arguments: reset() drops the phase and keeps the style
  // and the detection setting.
  EXPECT_EQ(gesture, HoldKeyGesture(Style::singleTap, true));
  EXPECT_FALSE(gesture.isEngaged());

  EXPECT_TRUE(HoldKeyGesture(Style::doubleTap).detectsCombinations());
  EXPECT_FALSE(HoldKeyGesture(Style::singleTap).detectsCombinations());
  HoldKeyGesture waiting(Style::doubleTap);
  waiting.press(0);
  waiting.release(0.1);
  // The key is up here, yet other input must still be noticed, because an interrupt in this phase
  // cancels. The gesture counts as locked only from the second press.
  EXPECT_TRUE(waiting.watchesOtherInputWhileReleased());
  EXPECT_FALSE(waiting.isLocked());
}

}  // namespace
}  // namespace pellumar
