/*
 * Checks how a hold shortcut reported by the desktop turns into a dictation. The first tests call
 * DesktopHoldShortcut directly and follow how it converts desktop time stamps and pairs presses
 * with releases. The others send signals from a scripted portal over a private bus to the portal
 * client, from there to the shortcut and on to the hold handler, and read the outcome from a
 * recording host. One variable, `now`, is the clock for shortcut and handler alike, so a test sets
 * the length of a hold without waiting for it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "flow/trigger/DesktopHoldShortcut.h"
#include "flow/trigger/HoldTriggerHandler.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/trigger/HotKeyConfiguration.h"
#include "pellumar/platform/portal/GlobalShortcutsPortal.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/PrivateSessionBus.h"
#include "pellumar/testing/fixtures/ScriptedDesktopPortal.h"
#include "trigger/RecordingHoldHost.h"

namespace pellumar::app {
namespace {

using platform::GlobalShortcutsAvailability;
using platform::GlobalShortcutsPortal;
using testing::ScriptedDesktopPortal;

// A ceiling for each wait on the bus, not a delay; the waits end as soon as their condition holds.
constexpr int portalAnswerTimeoutMs = 10000;
const QString holdId = QStringLiteral("hold");

// The desktop's times become ours: the press at its arrival, the release as long after it as the
// desktop measured, never before the press nor after its own arrival.
TEST(DesktopHoldShortcut, ReleaseTimesAreTheDesktopsMeasureOfTheHold) {
  // pressMs and releaseMs are the desktop's stamps, arrivesAt is our clock when the release comes
  // in, and releasedAt is the time expected to be reported. The press arrives at 2.0 in all cases.
  struct Case {
    const char* name;
    quint64 pressMs, releaseMs;
    double arrivesAt;
    double releasedAt;
  };
  // The tap was held for 100 ms, so its release is 2.0 + 0.1 = 2.1 although it arrived at 3.0. In
  // the last case 4 seconds would give 6.0, later than the arrival, so 2.5 is used.
  const Case cases[] = {
      {"a tap that arrived late", 5000, 5100, 3.0, 2.1},
      {"a hold", 5000, 6200, 3.2, 3.2},
      {"no desktop time", 0, 0, 2.5, 2.5},
      {"a release before its press", 5000, 4000, 2.4, 2.4},
      {"longer than it took to arrive", 5000, 9000, 2.5, 2.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double now = 2.0;
    DesktopHoldShortcut shortcut([&] { return now; });
    shortcut.setEnabled(true);
    std::vector<double> pressed, released;
    QObject::connect(&shortcut, &DesktopHoldShortcut::pressed, [&](double at) { pressed.push_back(at); });
    QObject::connect(&shortcut, &DesktopHoldShortcut::released, [&](double at) { released.push_back(at); });
    shortcut.desktopActivated(c.pressMs);
    // The clock moves on between the two signals, which stands for the time the release took to
    // arrive.
    now = c.arrivesAt;
    shortcut.desktopDeactivated(c.releaseMs);
    EXPECT_EQ(pressed, std::vector<double>{2.0});
    ASSERT_EQ(released.size(), 1u);
    EXPECT_DOUBLE_EQ(released.front(), c.releasedAt);
  }
}

TEST(DesktopHoldShortcut, OnePressPerHoldAndNothingWhileOff) {
  double now = 1.0;
  DesktopHoldShortcut shortcut([&] { return now; });
  int pressed = 0, released = 0, cancelled = 0;
  QObject::connect(&shortcut, &DesktopHoldShortcut::pressed, [&] { ++pressed; });
  QObject::connect(&shortcut, &DesktopHoldShortcut::released, [&] { ++released; });
  QObject::connect(&shortcut, &DesktopHoldShortcut::cancelled, [&] { ++cancelled; });
  shortcut.desktopActivated(100);
  shortcut.desktopDeactivated(200);
  EXPECT_EQ(pressed + released, 0) << "hold to dictate is off";

  shortcut.setEnabled(true);
  // A release with no press before it, as when the key was already down while the shortcut was
  // switched on.
  shortcut.desktopDeactivated(200);
  shortcut.desktopActivated(300);
  shortcut.desktopActivated(350);
  EXPECT_EQ(pressed, 1) << "a repeated Activated is the same press";
  EXPECT_EQ(released, 0) << "a release without its press is nothing";
  shortcut.setEnabled(false);
  EXPECT_EQ(cancelled, 1) << "turned off while held: the hold is given up";
  // The hold has already ended as cancelled, so the late release must not end it a second time.
  shortcut.desktopDeactivated(400);
  EXPECT_EQ(released, 0);
}

// The desktop's GlobalShortcuts portal on a private bus, scripted, the application's portal
// client and its hold handler wired as the Shortcuts settings wire them: the hold shortcut's
// Activated and Deactivated are the hold key going down and up, with the gesture's rules on top.
class DesktopHoldThroughThePortal : public ::testing::Test {
 protected:
  // The order matters: the portal is registered before the client looks for it, the signals are
  // connected before anything can be sent, and binding waits until the portal is known to be
  // available.
  void SetUp() override {
    ASSERT_FALSE(bus.address().isEmpty()) << bus.failure().toStdString();
    portal = std::make_unique<ScriptedDesktopPortal>(bus.connect(QStringLiteral("portal")),
                                                     ScriptedDesktopPortal::Script{.hasGlobalShortcuts = true});
    ASSERT_TRUE(portal->registered());
    shortcuts = std::make_unique<GlobalShortcutsPortal>(bus.connect(QStringLiteral("application")));
    hold = std::make_unique<DesktopHoldShortcut>([this] { return now; });
    QObject::connect(shortcuts.get(), &GlobalShortcutsPortal::activated, [this](const QString& id, quint64 ms) {
      if (id == holdId) hold->desktopActivated(ms);
      // Counted for any id and after the shortcut has been told, so that when send() sees the
      // count rise, the handler has already acted.
      ++signalsHeard;
    });
    QObject::connect(shortcuts.get(), &GlobalShortcutsPortal::deactivated, [this](const QString& id, quint64 ms) {
      if (id == holdId) hold->desktopDeactivated(ms);
      ++signalsHeard;
    });
    QObject::connect(shortcuts.get(), &GlobalShortcutsPortal::bound, [this](bool succeeded) { bound = succeeded; });
    shortcuts->check();
    ASSERT_TRUE(pellumar::testing::waitUntil(
        [&] { return shortcuts->availability() == GlobalShortcutsAvailability::available; }, portalAnswerTimeoutMs));
    shortcuts->bind({{QStringLiteral("dictation"), QStringLiteral("Start or stop a dictation"), QString()},
                     {holdId, QStringLiteral("Hold to dictate"), QStringLiteral("Control_R")}});
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return bound; }, portalAnswerTimeoutMs));
    hold->setEnabled(true);
  }

  // Each test calls this once, before its first send. The connections keep a plain pointer to the
  // handler, so replacing the handler would leave them pointing at the old one.
  void makeHandler(const char* holdKey) {
    store.setString(QStringLiteral("Pellumar.holdToDictate.key"), QString::fromLatin1(holdKey));
    HoldTriggerHandler::Options options;
    options.clock = [this] { return now; };
    options.setWatchesOtherInput = [](bool) {};
    options.dictationModifiers = [] { return HotKeyConfiguration::dictationDefault().modifiers; };
    handler = std::make_unique<HoldTriggerHandler>(host, host, store, options);
    auto* made = handler.get();
    QObject::connect(hold.get(), &DesktopHoldShortcut::pressed,
                     [made](double at) { made->holdTriggerPressed(HoldSource::key, at); });
    QObject::connect(hold.get(), &DesktopHoldShortcut::released,
                     [made](double at) { made->holdTriggerReleased(HoldSource::key, at); });
    QObject::connect(hold.get(), &DesktopHoldShortcut::cancelled,
                     [made] { made->cancelHoldGesture(HoldSource::key); });
  }

  // The user's finger at `seconds`, as the desktop stamps it; our clock reads the same moment.
  void send(bool down, double seconds) {
    // Set before the signal goes out, because the shortcut reads the clock when the signal
    // arrives.
    now = seconds;
    const int before = signalsHeard;
    // Seconds become milliseconds on a base of a million: 100.0 gives 1100000 and 100.3 gives
    // 1100300, a hold of 300 ms. The base is arbitrary, since only the difference counts, and it
    // keeps stamps away from 0, which means no desktop time.
    const quint64 stamp = static_cast<quint64>(seconds * 1000) + 1'000'000;
    if (down) portal->activate(holdId, stamp);
    else portal->deactivate(holdId, stamp);
    // A failed ASSERT in a helper leaves the helper only; the test itself goes on to its next
    // line.
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return signalsHeard > before; }, portalAnswerTimeoutMs));
  }

  // Declared first and so destroyed last, after the portal and the client that are connected to
  // it.
  testing::PrivateSessionBus bus;
  std::unique_ptr<ScriptedDesktopPortal> portal;
  std::unique_ptr<GlobalShortcutsPortal> shortcuts;
  std::unique_ptr<DesktopHoldShortcut> hold;
  InMemorySettingsStore store;
  RecordingHost host;
  std::unique_ptr<HoldTriggerHandler> handler;
  double now = 100;
  int signalsHeard = 0;
  bool bound = false;
};

TEST_F(DesktopHoldThroughThePortal, ActivatedThenDeactivatedMakeOneHoldDictation) {
  makeHandler("rightControl");
  send(true, 100.0);
  EXPECT_EQ(host.begins, std::vector<bool>{true}) << "started by a hold";
  send(false, 101.2);
  EXPECT_EQ(host.finishes, 1);
  EXPECT_TRUE(host.cancels.empty());
  EXPECT_EQ(host.begins.size(), 1u);
  EXPECT_FALSE(host.hint.has_value()) << "a finished hold leaves no locked hint";
}

// A hold key of the single-tap kind (the right-hand ones): a short tap locks, the next tap finishes.
TEST_F(DesktopHoldThroughThePortal, ATapLocksAndTheNextTapFinishes) {
  makeHandler("rightControl");
  send(true, 100.0);
  send(false, 100.15);
  EXPECT_EQ(host.finishes, 0) << "a tap locks instead of finishing";
  EXPECT_TRUE(handler->holdGesture().isLocked());
  EXPECT_TRUE(host.hint.has_value());
  // A press while locked changes nothing yet; the finish comes with the release, and the whole
  // sequence remains one dictation.
  send(true, 106.0);
  EXPECT_EQ(host.finishes, 0) << "the release decides";
  send(false, 106.1);
  EXPECT_EQ(host.finishes, 1);
  EXPECT_EQ(host.begins.size(), 1u);
}

// Exactly the tap threshold is a hold, not a tap.
TEST_F(DesktopHoldThroughThePortal, AReleaseAtTheThresholdIsAHold) {
  makeHandler("rightControl");
  send(true, 100.0);
  send(false, 100.3);
  EXPECT_EQ(host.finishes, 1);
  EXPECT_FALSE(handler->holdGesture().isLocked());
}

// The left-hand keys lock by a double tap; a single tap that gets no second one is undone quietly.
TEST_F(DesktopHoldThroughThePortal, ALeftKeyLocksByADoubleTapAndALoneTapIsUndone) {
  makeHandler("leftControl");
  send(true, 100.0);
  send(false, 100.1);
  EXPECT_TRUE(handler->isDoubleTapExpiryPending());
  send(true, 100.3);
  send(false, 100.4);
  EXPECT_TRUE(handler->holdGesture().isLocked());
  EXPECT_TRUE(host.cancels.empty());
  send(true, 107.0);
  send(false, 107.1);
  EXPECT_EQ(host.finishes, 1);

  send(true, 200.0);
  send(false, 200.1);
  // `now` stands still at 200.1, so the window has to run out by a timer in the event loop, which
  // this wait keeps running.
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return !host.cancels.empty(); }, portalAnswerTimeoutMs))
      << "the double-tap window ran out";
  EXPECT_EQ(host.cancels, std::vector<bool>{true}) << "quietly";
  EXPECT_EQ(host.finishes, 1);
}

}  // namespace
}  // namespace pellumar::app
