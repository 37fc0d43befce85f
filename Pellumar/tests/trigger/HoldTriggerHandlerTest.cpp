/*
 * Checks how presses, releases and cancellations of the hold key or the middle mouse button start,
 * lock, finish or cancel a dictation. A test calls make first, which stores the hold key and
 * builds the handler, then feeds it timed events and reads what the recording host noted. Time is
 * the fixture's now, set by hand, so durations are exact; only the wait for a missing second tap
 * uses a real timer. The stored key matters: rightOption locks with one tap, leftCommand needs
 * two.
 */
#include <gtest/gtest.h>

#include "trigger/RecordingHoldHost.h"
#include "trigger/TriggerTestSupport.h"
#include "pellumar/core/trigger/HotKeyConfiguration.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/InertHooks.h"

namespace pellumar::app {
namespace {

class HoldHandlerTest : public ::testing::Test {
 protected:
  // Can be called again within a test: the handler is replaced, but the host keeps its counts and
  // lists, so later expectations include what happened before.
  void make(const char* holdKey) {
    store.setString(QStringLiteral("Pellumar.holdToDictate.key"), QString::fromLatin1(holdKey));
    HoldTriggerHandler::Options options;
    options.clock = [this] { return now; };
    options.setWatchesOtherInput = [this](bool value) { watches = value; };
    options.dictationModifiers = [] { return HotKeyConfiguration::dictationDefault().modifiers; };
    handler = std::make_unique<HoldTriggerHandler>(host, host, store, options);
  }
  // Sets the clock to the event's own time, so that the handler's clock and the time it is given
  // agree.
  void press(HoldSource source, double at) {
    now = at;
    handler->holdTriggerPressed(source, at);
  }
  void release(HoldSource source, double at) {
    now = at;
    handler->holdTriggerReleased(source, at);
  }

  InMemorySettingsStore store;
  RecordingHost host;
  // Declared after the store and the host, so it is destroyed before the objects it was built on.
  std::unique_ptr<HoldTriggerHandler> handler;
  double now = 0;
  bool watches = false;
};

TEST_F(HoldHandlerTest, AHeldKeyDictatesUntilReleased) {
  make("rightOption");
  press(HoldSource::key, 10);
  EXPECT_EQ(host.begins, std::vector<bool>{true});
  EXPECT_EQ(handler->holdSource(), HoldSource::key);
  // Pressed at 10, so the overlay may appear from 10 + 0.2 = 10.2.
  EXPECT_EQ(host.revealNotBefore, 10.2) << "the overlay waits 0.2 s after a key press";
  EXPECT_EQ(host.peeksClosed, 1);
  // Held for 1.5 s, too long for a tap, so the release finishes the dictation instead of locking
  // it.
  release(HoldSource::key, 11.5);
  EXPECT_EQ(host.finishes, 1);
  EXPECT_EQ(host.hint, std::nullopt);
  EXPECT_TRUE(host.cancels.empty());
}

TEST_F(HoldHandlerTest, AShortcutTypedWithTheHoldKeyCancelsQuietlyOnlyAtFirst) {
  make("rightCommand");
  press(HoldSource::key, 0);
  now = 0.5;
  handler->holdKeyOtherInput();
  EXPECT_EQ(host.cancels, std::vector<bool>{true});
  EXPECT_EQ(handler->holdSource(), std::nullopt);

  press(HoldSource::key, 5);
  // 6.0 - 5 = 1.0 s after the press is no longer a quiet cancel, while the 0.5 s above was. The
  // first cancel ended its hold, so the press at 5 started a new one.
  now = 6.0;
  handler->holdKeyOtherInput();
  EXPECT_EQ(host.cancels, (std::vector<bool>{true, false}));

  // The mouse button's hold knows no other input.
  press(HoldSource::mouse, 8);
  handler->holdKeyOtherInput();
  EXPECT_EQ(host.cancels.size(), 2u);
}

TEST_F(HoldHandlerTest, AFirstTapWithoutASecondIsCancelledQuietlyWhenTheWindowEnds) {
  make("leftCommand");
  press(HoldSource::key, 0);
  release(HoldSource::key, 0.1);
  EXPECT_TRUE(watches);
  EXPECT_TRUE(handler->isDoubleTapExpiryPending());
  // The fixture's clock stays at 0.1 while the real timer runs out, so the expiry does not depend
  // on that clock moving.
  EXPECT_TRUE(testing::waitUntil([&] { return !host.cancels.empty(); }, 30'000));
  EXPECT_EQ(host.cancels, std::vector<bool>{true});
  EXPECT_FALSE(watches);
  EXPECT_FALSE(handler->holdGesture().isEngaged());
}

TEST_F(HoldHandlerTest, ASecondTapLocksAndALaterPressFinishes) {
  make("leftCommand");
  press(HoldSource::key, 0);
  release(HoldSource::key, 0.1);
  // The second press, 0.2 s after the first release, locks as it goes down: the expiry is stopped
  // and the hint shown before the release at 0.4.
  press(HoldSource::key, 0.3);
  EXPECT_FALSE(watches);
  EXPECT_FALSE(handler->isDoubleTapExpiryPending());
  EXPECT_EQ(host.hint, QStringLiteral("Locked \u00b7 tap Right Alt to finish"));
  EXPECT_EQ(host.reveals, 1);
  release(HoldSource::key, 0.4);
  // Only the expiry's timer could cancel now; a stopped timer never times out.
  EXPECT_FALSE(handler->isDoubleTapExpiryPending()) << "the expiry was cancelled by the lock";
  EXPECT_TRUE(host.cancels.empty());
  press(HoldSource::key, 7);
  // With the key, a locked dictation finishes when the tap is released, not when it is pressed;
  // the mouse button finishes on the press.
  EXPECT_EQ(host.finishes, 0);
  release(HoldSource::key, 7.1);
  EXPECT_EQ(host.finishes, 1);
  // Both taps and the finishing press belong to a single recording.
  EXPECT_EQ(host.begins.size(), 1u);
}

TEST_F(HoldHandlerTest, TheMouseTapLocksAndTheNextPressFinishesAtOnce) {
  make("rightOption");
  press(HoldSource::mouse, 0);
  EXPECT_EQ(host.revealNotBefore, std::nullopt) << "only the key delays the overlay";
  release(HoldSource::mouse, 0.1);
  EXPECT_EQ(host.hint, QStringLiteral("Locked \u00b7 press the middle button to finish"));
  // Comes 0.2 s after the release that locked, so it neither finishes nor starts anything, and its
  // release at 0.35 does nothing either.
  press(HoldSource::mouse, 0.3);
  EXPECT_EQ(host.finishes, 0) << "a press right after the lock is absorbed";
  release(HoldSource::mouse, 0.35);
  press(HoldSource::mouse, 4);
  EXPECT_EQ(host.finishes, 1);
  // The press has already finished the dictation, so its release must not finish it a second time.
  release(HoldSource::mouse, 4.1);
  EXPECT_EQ(host.finishes, 1);
}

TEST_F(HoldHandlerTest, TheOtherTriggerFinishesOnlyALockedHold) {
  make("rightOption");
  press(HoldSource::key, 0);
  // The key's hold is not locked yet, so the mouse's press, release and cancellation all leave it
  // alone.
  press(HoldSource::mouse, 0.5);
  release(HoldSource::mouse, 0.6);
  handler->cancelHoldGesture(HoldSource::mouse);
  EXPECT_EQ(host.finishes, 0);
  EXPECT_EQ(handler->holdSource(), HoldSource::key);
  // Time steps back from 0.6 to 0.15 here. Counted from the press at 0 that is short enough for a
  // tap, and the lock lets the mouse press at 3 finish the key's dictation.
  release(HoldSource::key, 0.1 + 0.05);  // a tap: locks (right Option locks by single tap)
  press(HoldSource::mouse, 3);
  EXPECT_EQ(host.finishes, 1);
  EXPECT_EQ(handler->holdSource(), std::nullopt);
}

TEST_F(HoldHandlerTest, NoSecondRecordingAndNothingDuringACapture) {
  make("rightOption");
  host.capturing = true;  // started by the dictation shortcut
  press(HoldSource::key, 0);
  EXPECT_TRUE(host.begins.empty());
  // The refused press leaves no gesture behind that a later release could act on.
  EXPECT_FALSE(handler->holdGesture().isEngaged());
  host.capturing = false;
  // The three conditions are set one at a time, so each is shown to block a start by itself.
  host.busy = true;
  press(HoldSource::mouse, 1);
  EXPECT_TRUE(host.begins.empty());
  host.busy = false;
  host.capturingShortcut = true;
  press(HoldSource::key, 2);
  press(HoldSource::mouse, 2);
  EXPECT_TRUE(host.begins.empty());
  EXPECT_EQ(handler->holdSource(), std::nullopt);
}

// A capture holds every trigger back: a locked hands-free dictation is finished when one begins,
// a first tap awaiting its second is dropped, and nothing is left recording.
TEST_F(HoldHandlerTest, AShortcutCaptureEndsWhatTheHoldTriggersStarted) {
  make("rightOption");
  press(HoldSource::key, 0);
  release(HoldSource::key, 0.05);  // a tap: locks (right Option locks by single tap)
  ASSERT_TRUE(handler->holdGesture().isLocked());
  handler->endForShortcutCapture();
  EXPECT_EQ(host.finishes, 1);
  EXPECT_TRUE(host.cancels.empty());
  EXPECT_EQ(host.hint, std::nullopt);
  EXPECT_EQ(handler->holdSource(), std::nullopt);

  // Another handler on the same host, with a key that needs two taps. The host's cancel list was
  // still empty, so the one quiet cancel below comes from this hold.
  make("leftCommand");
  press(HoldSource::key, 10);
  release(HoldSource::key, 10.1);  // awaits a second tap
  ASSERT_TRUE(handler->isDoubleTapExpiryPending());
  handler->endForShortcutCapture();
  EXPECT_EQ(host.cancels, std::vector<bool>{true});
  EXPECT_FALSE(handler->isDoubleTapExpiryPending());
  EXPECT_FALSE(watches);

  // With nothing under way, nothing is finished.
  host.holdStarted = false;
  handler->endForShortcutCapture();
  EXPECT_EQ(host.finishes, 1);
}

TEST_F(HoldHandlerTest, LosingTheKeyFinishesARunningDictation) {
  make("rightOption");
  press(HoldSource::key, 0);
  handler->cancelHoldGesture(HoldSource::key);
  // Losing the key finishes the dictation instead of cancelling it, so what was recorded up to
  // then is kept.
  EXPECT_EQ(host.finishes, 1);
  EXPECT_TRUE(host.cancels.empty());
  EXPECT_EQ(handler->holdSource(), std::nullopt);
  // With nothing under way, losing the key changes nothing.
  host.holdStarted = false;
  handler->cancelHoldGesture(HoldSource::key);
  EXPECT_EQ(host.finishes, 1);
}

TEST_F(HoldHandlerTest, WarmUpRule) {
  // One key event and whether it should warm up the recording; keyCode and flags go to the handler
  // as they are.
  struct Case {
    bool holdEnabled;
    const char* holdKey;
    quint32 keyCode;
    quint64 flags;
    bool warms;
  };
  // Two things warm up: the chosen hold key going down while hold-to-dictate is on, and a modifier
  // of the dictation shortcut going down, which counts even with it off.
  const Case cases[] = {
      {true, "rightOption", 61, 0x80040, true},  // the hold key goes down
      {true, "leftShift", 56, 0x20002, true},
      {true, "leftShift", 60, 0x20004, false},    // the other Shift key
      {false, "leftShift", 56, 0x20002, false},   // hold-to-dictate off, no shortcut modifier
      {false, "rightOption", 59, 0x40001, true},  // Control, a modifier of the dictation shortcut
      {true, "rightCommand", 54, 0, false},       // a release
  };
  for (const auto& c : cases) {
    // A new host for each case, so that warmUps starts from 0 and the expected count is just 1 or
    // 0.
    RecordingHost freshHost;
    InMemorySettingsStore settings;
    settings.setBool(QStringLiteral("Pellumar.holdToDictate.enabled"), c.holdEnabled);
    settings.setString(QStringLiteral("Pellumar.holdToDictate.key"), QString::fromLatin1(c.holdKey));
    HoldTriggerHandler::Options options;
    options.dictationModifiers = [] { return HotKeyConfiguration::dictationDefault().modifiers; };
    pellumar::testing::setInert(options.setWatchesOtherInput);
    HoldTriggerHandler warmer(freshHost, freshHost, settings, options);
    warmer.anticipatoryWarmUp(c.keyCode, c.flags);
    EXPECT_EQ(freshHost.warmUps, c.warms ? 1 : 0) << c.holdKey << " " << c.keyCode;
  }
}

}  // namespace
}  // namespace pellumar::app
