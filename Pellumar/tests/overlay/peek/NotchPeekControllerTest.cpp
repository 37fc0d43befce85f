/*
 * Drives the peek controller through a rig that stands in for the desktop, with no real windows,
 * pointer or time. The rig hands the controller callbacks that read the rig's own fields, so a
 * test changes a field, tells a fake zone of a crossing, advances the manual clock and then looks
 * at what was opened or closed. Zones exist only once the controller is enabled, so enabling comes
 * before any entry. Placement coordinates grow upwards from the primary screen's bottom, while the
 * fake zones get y-down device pixels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictation/support/ManualDictationClock.h"
#include "screens/overlay/peek/NotchPeekController.h"
#include "pellumar/testing/fakes/overlay/FakePointerZone.h"

namespace pellumar::app {
namespace {

using pellumar::testing::FakePointerZone;
using testing::ManualDictationClock;

// Two screens side by side in the placement space: a 1440 × 900 primary with a housing between
// its two menu-bar areas, and a 1920 × 1080 one to its right whose areas lie too close for that,
// so its zone is the 185 pt box at its top centre.
const OverlayRect primaryFrame{0, 0, 1440, 900};
const OverlayRect secondFrame{1440, 0, 1920, 1080};

OverlayScreen withHousing(const OverlayRect& frame, const ScreenCameraHousing& housing) {
  return {frame, frame, cameraHousingRect(frame, housing)};
}

OverlayScreen notchedPrimary() {
  return withHousing(primaryFrame, {32, OverlayRect{0, 868, 620, 32}, OverlayRect{820, 868, 620, 32}});
}
// The areas end at 1440 + 900 = 2340 and start again at 2380, a gap of only 40 pt against the
// primary's 200.
OverlayScreen notchedSecond() {
  return withHousing(secondFrame, {32, OverlayRect{1440, 1048, 900, 32}, OverlayRect{2380, 1048, 980, 32}});
}
OverlayScreen flat(const OverlayRect& frame) { return {frame, frame, std::nullopt}; }

// The desktop the controller sees: its screens, the pointer, and the zones it made.
struct PeekRig {
  // The callbacks capture this, so a rig has to stay where it was built.
  explicit PeekRig(std::vector<OverlayScreen> screens = {notchedPrimary(), notchedSecond()}) {
    set.screens = std::move(screens);
    set.primaryHeight = 900;
    set.devicePixelRatio = 2;
    NotchPeekController::Desktop desktop;
    // Returns a copy of the set as it is at that moment, so a test's later change to the screens
    // or the pointer shows at the controller's next read.
    desktop.screens = [this] { return set; };
    desktop.makeZone = [this](const QRect& pixels) -> std::unique_ptr<platform::PointerZone> {
      auto zone = std::make_unique<FakePointerZone>(pixels);
      // The controller owns the zone; the rig keeps a bare pointer so that it can tell crossings.
      made.push_back(zone.get());
      return zone;
    };
    peek = std::make_unique<NotchPeekController>(clock, std::move(desktop));
    peek->onOpen = [this](const OverlayScreen& screen) { opened.push_back(screen.frame); };
    peek->onClose = [this] { ++closed; };
    peek->canOpen = [this] { return allowed; };
    peek->openFrame = [this] { return shown; };
  }

  void enable() {
    if (peek->isEnabled()) return;
    // Has to come before setEnabled, which fills the list again through makeZone. The early return
    // above keeps the list intact when the zones already stand.
    made.clear();
    peek->setEnabled(true);
  }
  // Where the pointer is, in the placement space.
  void pointerAt(double x, double y) {
    set.pointerX = x;
    set.pointerY = y;
  }
  // The pointer in the middle of the zone with that index, with its entry told.
  void enterZone(std::size_t index) {
    // The index counts zones, not screens: a screen without a housing takes none. The pointer is
    // placed before the entry is told, so both agree when the controller looks.
    const OverlayRect& frame = peek->zones().at(index)->frame();
    pointerAt(frame.midX(), frame.minY() + frame.height / 2);
    made.at(index)->enter();
  }
  void leaveZones(std::size_t index) {
    // A point far below the top strip, outside the zones of both default screens.
    pointerAt(700, 400);
    made.at(index)->exit();
  }
  void openOnPrimary() {
    enable();
    enterZone(0);
    clock.advance(NotchPeekController::dwellSeconds);
    // A failed ASSERT here returns from this helper only; the calling test runs on.
    ASSERT_TRUE(peek->isOpen());
  }

  // Declared before the controller, which runs on it, and so destroyed after it.
  ManualDictationClock clock;
  OverlayScreenSet set;
  std::vector<FakePointerZone*> made;
  std::unique_ptr<NotchPeekController> peek;
  std::vector<OverlayRect> opened;
  int closed = 0;
  bool allowed = true;
  std::optional<QRectF> shown;
};

TEST(NotchPeekController, EachNotchedScreenGetsAZoneOverItsHousingInTheDesktopsPixels) {
  PeekRig rig({notchedPrimary(), flat({-1280, 100, 1280, 800}), notchedSecond()});
  EXPECT_TRUE(rig.peek->zones().empty());
  rig.enable();
  ASSERT_EQ(rig.peek->zones().size(), 2u);
  // Between the two areas on the primary; the 185 pt box on the other.
  EXPECT_EQ(rig.peek->zones()[0]->frame(), (OverlayRect{620, 868, 200, 32}));
  // The screen's middle is 1440 + 960 = 2400, and half of 185 is 92.5, so the box starts at
  // 2307.5. Doubled, that is the 4615 expected below.
  EXPECT_EQ(rig.peek->zones()[1]->frame(), (OverlayRect{1440 + 960 - 92.5, 1048, 185, 32}));
  EXPECT_EQ(rig.peek->zones()[1]->zoneScreen().frame, secondFrame);
  // Qt's y-down coordinates at twice the size: the taller screen's top lies at 900 − 1080 = −180.
  EXPECT_EQ(rig.made[0]->geometry(), QRect(1240, 0, 400, 64));
  EXPECT_EQ(rig.made[1]->geometry(), QRect(4615, -360, 370, 64));
  EXPECT_TRUE(rig.made[0]->inFront && rig.made[1]->inFront);
}

TEST(NotchPeekController, WithoutANotchedScreenNothingIsAvailableAndNoZoneIsMade) {
  PeekRig rig({flat(primaryFrame), flat(secondFrame)});
  EXPECT_FALSE(NotchPeekController::isAvailable(rig.set));
  rig.enable();
  EXPECT_TRUE(rig.peek->zones().empty());
  EXPECT_TRUE(NotchPeekController::isAvailable(PeekRig().set));
}

TEST(NotchPeekController, RestingInTheZoneOpensThePeekAfterTheDwellOnly) {
  PeekRig rig;
  rig.enable();
  rig.enterZone(1);
  rig.clock.advance(0.39);
  EXPECT_FALSE(rig.peek->isOpen());
  EXPECT_TRUE(rig.opened.empty());
  rig.clock.advance(0.01);
  EXPECT_TRUE(rig.peek->isOpen());
  EXPECT_EQ(rig.opened, std::vector<OverlayRect>{secondFrame});
}

TEST(NotchPeekController, PassingThroughTheZoneOpensNothing) {
  PeekRig rig;
  rig.enable();
  rig.enterZone(0);
  rig.clock.advance(0.3);
  rig.leaveZones(0);
  rig.clock.advance(1);
  EXPECT_FALSE(rig.peek->isOpen());
  EXPECT_TRUE(rig.opened.empty());
  // Neither the dwell nor an exit watch is left on the clock.
  EXPECT_EQ(rig.clock.pendingCount(), 0);
}

// The entry starts the dwell, but the pointer's position at its end decides the screen. Entering
// the primary's zone and standing in the other at 0.4 s opens on the second screen.
TEST(NotchPeekController, TheDwellOpensForTheZoneThePointerIsInWhenItEnds) {
  struct Case {
    std::string name;
    // Where the pointer went during the dwell, without any crossing told.
    std::function<void(PeekRig&)> move;
    std::optional<OverlayRect> openedOn;
  };
  const std::vector<Case> cases{
      {"stayed", [](PeekRig&) {}, primaryFrame},
      {"moved to the other screen's zone",
       [](PeekRig& rig) {
         const OverlayRect& other = rig.peek->zones()[1]->frame();
         rig.pointerAt(other.midX(), other.minY() + 1);
       },
       secondFrame},
      {"left every zone", [](PeekRig& rig) { rig.pointerAt(700, 400); }, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PeekRig rig;
    rig.enable();
    rig.enterZone(0);
    rig.clock.advance(0.2);
    c.move(rig);
    rig.clock.advance(0.2);
    EXPECT_EQ(rig.peek->isOpen(), c.openedOn.has_value());
    EXPECT_EQ(rig.opened, c.openedOn ? std::vector<OverlayRect>{*c.openedOn} : std::vector<OverlayRect>{});
  }
}

TEST(NotchPeekController, ThePeekMayNotOpenWhileCanOpenSaysNo) {
  PeekRig rig;
  rig.enable();
  rig.allowed = false;
  rig.enterZone(0);
  rig.clock.advance(1);
  EXPECT_FALSE(rig.peek->isOpen());
  EXPECT_TRUE(rig.opened.empty());
}

// With 0.03 the pointer leaves 0.53 s after the opening: the peek must still be open at 0.829 s
// and closed by 0.93 s.
TEST(NotchPeekController, ItClosesBetweenThreeAndFourTenthsOfASecondAfterThePointerLeft) {
  // The pointer leaves at various moments between two checks of the exit watch.
  for (const double sinceCheck : {0.0, 0.03, 0.05, 0.099}) {
    SCOPED_TRACE(sinceCheck);
    PeekRig rig;
    rig.openOnPrimary();
    rig.clock.advance(0.5 + sinceCheck);
    rig.leaveZones(0);
    rig.clock.advance(0.299);
    EXPECT_TRUE(rig.peek->isOpen());
    EXPECT_EQ(rig.closed, 0);
    rig.clock.advance(0.101);
    EXPECT_FALSE(rig.peek->isOpen());
    EXPECT_EQ(rig.closed, 1);
    EXPECT_EQ(rig.clock.pendingCount(), 0);
  }
}

TEST(NotchPeekController, TheShownPeekCountsAsInside) {
  PeekRig rig;
  rig.openOnPrimary();
  // The shown peek hangs from the top edge, below the housing.
  rig.shown = QRectF(520, 30, 400, 120);
  // 100 pt below the top edge, so within the shown frame's 30 to 150 but under the zone, which
  // ends 32 pt down. Only the shown frame keeps the peek open here.
  rig.pointerAt(720, 900 - 100);
  rig.clock.advance(2);
  EXPECT_TRUE(rig.peek->isOpen());
  // No exit is told: the watch finds by itself that the pointer is now outside.
  rig.shown.reset();
  rig.clock.advance(0.4);
  EXPECT_FALSE(rig.peek->isOpen());
}

TEST(NotchPeekController, ComingBackWithinTheMomentStartsTheCountAgain) {
  PeekRig rig;
  rig.openOnPrimary();
  rig.leaveZones(0);
  rig.clock.advance(0.25);
  rig.enterZone(0);
  rig.clock.advance(0.1);
  rig.leaveZones(0);
  rig.clock.advance(0.25);
  // The pointer has been away for 0.5 s in all, but only 0.25 s since it last left.
  EXPECT_TRUE(rig.peek->isOpen());
  rig.clock.advance(0.15);
  EXPECT_FALSE(rig.peek->isOpen());
}

TEST(NotchPeekController, ANoAnswerFromCanOpenClosesItAtTheNextCheck) {
  PeekRig rig;
  rig.openOnPrimary();
  rig.allowed = false;
  // Too short for the delay after a leaving, and the pointer is still in the zone, so the refusal
  // alone closes it.
  rig.clock.advance(0.1);
  EXPECT_FALSE(rig.peek->isOpen());
  EXPECT_EQ(rig.closed, 1);
}

TEST(NotchPeekController, TurningTheSettingOffClosesThePeekAndRemovesTheZones) {
  PeekRig rig;
  rig.openOnPrimary();
  rig.peek->setEnabled(false);
  EXPECT_FALSE(rig.peek->isOpen());
  EXPECT_EQ(rig.closed, 1);
  EXPECT_TRUE(rig.peek->zones().empty());
  EXPECT_EQ(rig.clock.pendingCount(), 0);
  rig.enable();
  EXPECT_EQ(rig.peek->zones().size(), 2u);
}

TEST(NotchPeekController, RebuildingTheZonesKeepsAnOpenPeekOpen) {
  PeekRig rig;
  rig.openOnPrimary();
  rig.set.screens = {notchedPrimary()};
  // The rig's list is not cleared here, so its indexes need not match the controller's zones
  // afterwards.
  rig.peek->rebuildZones();
  EXPECT_TRUE(rig.peek->isOpen());
  EXPECT_EQ(rig.peek->zones().size(), 1u);
  EXPECT_EQ(rig.closed, 0);
}

TEST(NotchPeekController, ClosingTellsOnlyAnOpenPeek) {
  PeekRig rig;
  rig.enable();
  rig.peek->close();
  EXPECT_EQ(rig.closed, 0);
  // A pending dwell ends too.
  rig.enterZone(0);
  rig.peek->close();
  rig.clock.advance(1);
  EXPECT_FALSE(rig.peek->isOpen());
  // The controller is still enabled, so this keeps the zones and enters the first one again.
  rig.openOnPrimary();
  rig.peek->close();
  rig.peek->close();
  EXPECT_EQ(rig.closed, 1);
}

TEST(NotchPeekController, AnEntryWhileOpenStartsNoSecondOpening) {
  PeekRig rig;
  rig.openOnPrimary();
  // The pointer now rests in the other screen's zone for longer than a dwell.
  rig.enterZone(1);
  rig.clock.advance(1);
  EXPECT_EQ(rig.opened.size(), 1u);
}

}  // namespace
}  // namespace pellumar::app
