/*
 * Checks when resting the pointer on a screen's camera housing opens the overlay as a peek at the
 * last dictation, and what closes it or keeps it shut. The overlay wiring runs over a made-up
 * screen, fake pointer zones and a clock moved by hand, which the tests change as they go.
 * Entering a zone and letting the dwell time pass opens the peek; from then on, advancing the
 * clock lets the controller look again at the pointer and the state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "dictation/support/ManualDictationClock.h"
#include "screens/overlay/OverlayNotifications.h"
#include "screens/overlay/OverlayPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/fakes/overlay/FakePointerZone.h"
#include "shell/windows/OverlayWiring.h"

namespace pellumar::app {
namespace {

using pellumar::testing::FakePointerZone;
using testing::ManualDictationClock;

const OverlayRect screenFrame{0, 0, 1440, 900};
// Centred on the top edge, (1440 - 200) / 2 = 620, and 868 + 32 = 900 is the screen's height: y
// grows upwards in these rectangles.
const OverlayRect housing{620, 868, 200, 32};

class PeekOverlay final : public OverlayWiring::Overlay {
 public:
  // current refers to the fixture's own pointer, which thus follows the newest overlay made. The
  // wiring owns the object, so the pointer is good only as long as the wiring keeps it.
  explicit PeekOverlay(PeekOverlay*& current) { current = this; }
  OverlayKind kind() const override { return OverlayKind::livePreviewPill; }
  bool reduceMotion() const override { return false; }
  bool isShowing() const override { return showing; }
  void show() override { showing = true; }
  void hide() override { showing = false; }
  void positionOverlay() override {}
  // Measured from the top down, unlike the screen rectangles: y 0 is the top edge.
  QRectF frame() const override { return {520, 0, 400, 140}; }
  void setNotchPeekScreen(std::optional<OverlayRect> frame) override { peekScreen = frame; }

  bool showing = false;
  std::optional<OverlayRect> peekScreen;
};

// The wiring over one screen with a camera housing, the pointer resting in its zone.
class NotchPeekWiringTest : public ::testing::Test {
 protected:
  NotchPeekWiringTest() {
    screens.screens = {{screenFrame, screenFrame, housing}};
    screens.primaryHeight = 900;
    screens.pointerX = 700;
    screens.pointerY = 880;
    // Set before configureVornBar(), because no zone is made while the setting is off.
    defaults.setBool(OverlayPreferences::notchPeekKey, true);
    wiring.configureVornBar();
  }

  NotchPeekController& peek() { return *wiring.notchPeek(); }
  // Entering starts the dwell and the clock completes it. A failed ASSERT returns from this helper
  // only, and the test goes on.
  void restInTheZone() {
    ASSERT_EQ(zones.size(), 1u);
    zones.back()->enter();
    clock.advance(NotchPeekController::dwellSeconds);
  }

  InMemorySettingsStore defaults;
  AppState state{defaults, defaults, nullptr, nullptr};
  ManualDictationClock clock;
  OverlayNotifications notifications;
  PeekOverlay* overlay = nullptr;
  OverlayScreenSet screens;
  // Pointers to zones owned by the controller. Entries stay after their zone is gone, so
  // restInTheZone(), which insists on exactly one, doesn't fit a test that has had the zones made
  // anew.
  std::vector<FakePointerZone*> zones;
  bool heldShut = false;
  int historyLoads = 0;
  OverlayWiring::Services services() {
    OverlayWiring::Services services{state, defaults, clock, notifications};
    services.makeOverlay = [this](OverlayKind, bool) { return std::make_unique<PeekOverlay>(overlay); };
    services.reduceMotion = [] { return false; };
    // Hands out a copy at each call, so a pointer moved by a test is seen at the controller's next
    // look.
    services.peekDesktop.screens = [this] { return screens; };
    services.peekDesktop.makeZone = [this](const QRect& pixels) -> std::unique_ptr<platform::PointerZone> {
      auto zone = std::make_unique<FakePointerZone>(pixels);
      zones.push_back(zone.get());
      return zone;
    };
    services.peekHeldShut = [this] { return heldShut; };
    services.loadLastDictation = [this] { ++historyLoads; };
    // The live preview's setting is never changed here.
    pellumar::testing::setInert(services.livePreviewSwitched);
    return services;
  }
  // Must stay the last member: services() runs during construction and refers to the members
  // above, which have to exist by then and to outlive the wiring.
  OverlayWiring wiring{services()};
};

TEST_F(NotchPeekWiringTest, RestingOnTheHousingShowsTheLastDictationOnThatScreen) {
  restInTheZone();
  EXPECT_TRUE(peek().isOpen());
  EXPECT_TRUE(state.notchPeekVisible());
  EXPECT_TRUE(overlay->showing);
  EXPECT_EQ(overlay->peekScreen, screenFrame);
  // Nothing dictated in this run yet: the history is asked for the newest one.
  EXPECT_EQ(historyLoads, 1);
}

TEST_F(NotchPeekWiringTest, AKnownLastDictationIsNotLoadedAgain) {
  state.setLastDictation(LastDictation{QStringLiteral("hello"), std::nullopt, std::nullopt, QDateTime()});
  restInTheZone();
  EXPECT_TRUE(state.notchPeekVisible());
  EXPECT_EQ(historyLoads, 0);
}

TEST_F(NotchPeekWiringTest, MovingIntoTheShownOverlayKeepsItAndLeavingBothClosesIt) {
  restInTheZone();
  // 800 counted upwards is 100 below the top edge: out of the housing, which ends at 868, but
  // inside the overlay's 140.
  screens.pointerY = 900 - 100;
  clock.advance(1);
  EXPECT_TRUE(state.notchPeekVisible());
  // 600 below the top edge, outside both the housing and the overlay.
  screens.pointerY = 300;
  clock.advance(0.4);
  EXPECT_FALSE(state.notchPeekVisible());
  EXPECT_FALSE(overlay->showing);
}

TEST_F(NotchPeekWiringTest, WhatKeepsThePeekShut) {
  struct Case {
    const char* name;
    std::function<void()> block;
  };
  const std::vector<Case> cases{
      {"the recorder capturing or a shortcut being captured", [this] { heldShut = true; }},
      {"a notice", [this] { state.setHUDNotice(HUDNotice{}); }},
      {"a dictation under way", [this] { state.setPhase(DictationPhase::transcribing()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so the blocks left by the case before are lifted first.
    heldShut = false;
    state.setHUDNotice(std::nullopt);
    state.setPhase(DictationPhase::idle());
    // Before opening it stays shut; once open it closes at the next check at the latest.
    c.block();
    restInTheZone();
    EXPECT_FALSE(state.notchPeekVisible());
    heldShut = false;
    state.setHUDNotice(std::nullopt);
    state.setPhase(DictationPhase::idle());
    // Resting again opens the peek, so the attempt that was blocked has not used up the zone.
    restInTheZone();
    ASSERT_TRUE(state.notchPeekVisible());
    c.block();
    clock.advance(NotchPeekController::exitTickSeconds);
    EXPECT_FALSE(state.notchPeekVisible());
    EXPECT_FALSE(peek().isOpen());
  }
}

TEST_F(NotchPeekWiringTest, AHoldPressOrAPasteFromThePeekClosesIt) {
  restInTheZone();
  wiring.closeNotchPeek();
  EXPECT_FALSE(state.notchPeekVisible());
  // Closing also cancels the repeated check of the pointer; nothing is left waiting on the clock.
  EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(NotchPeekWiringTest, TheSettingTurnsTheZonesOnAndOff) {
  restInTheZone();
  // Saved with the notifications, so the wiring already running hears of the change; it closes the
  // open peek as well as dropping the zones.
  OverlayPreferences::saveNotchPeekEnabled(false, defaults, notifications);
  EXPECT_FALSE(state.notchPeekVisible());
  EXPECT_TRUE(peek().zones().empty());
  OverlayPreferences::saveNotchPeekEnabled(true, defaults, notifications);
  EXPECT_EQ(peek().zones().size(), 1u);
}

TEST_F(NotchPeekWiringTest, WithoutTheSettingNoZoneIsMade) {
  OverlayPreferences::saveNotchPeekEnabled(false, defaults, notifications);
  // The entry from the fixture's own wiring is still there. Once it is cleared, a zone found below
  // could only come from the second wiring.
  zones.clear();
  OverlayWiring other{services()};
  other.configureVornBar();
  EXPECT_TRUE(other.notchPeek()->zones().empty());
  EXPECT_TRUE(zones.empty());
}

}  // namespace
}  // namespace pellumar::app
