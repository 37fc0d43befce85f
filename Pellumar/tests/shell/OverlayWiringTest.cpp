/*
 * Checks when the dictation overlay is on screen, first in the pure decision function and then in
 * the wiring that applies it. The decision is tested as a table of inputs and expected answers.
 * The wiring tests change the application state, the stored settings, the notifications or the
 * clock, and read the result from a fake overlay that only remembers what it was asked. Time moves
 * only when a test advances the manual clock, so reveals, notices and previews are checked just
 * before and just after their limits without sleeping.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictation/support/ManualDictationClock.h"
#include "screens/overlay/OverlayNotifications.h"
#include "screens/overlay/OverlayPreferences.h"
#include "screens/overlay/panel/OverlayVisibility.h"
#include "pellumar/core/live/LiveDictationPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/InertHooks.h"
#include "shell/windows/OverlayWiring.h"

namespace pellumar::app {
namespace {

using Kind = DictationPhase::Kind;
using Decision = OverlayVisibility::Decision;
using testing::ManualDictationClock;

// A fixed instant keeps the table free of the real clock: a reveal set 200 ms after it leaves
// exactly 0.2 seconds to wait.
const QDateTime now(QDate(2025, 3, 14), QTime(9, 0), Qt::UTC);

struct VisibilityCase {
  std::string name;
  OverlayVisibility::Inputs inputs;
  Decision expected;
};

// Inputs other than the phase and the time keep their defaults, so the bare idle row also checks
// that the defaults give no reason to show.
OverlayVisibility::Inputs at(Kind phase) {
  OverlayVisibility::Inputs inputs;
  inputs.phase = phase;
  inputs.now = now;
  return inputs;
}

// The inputs are taken by value, so each row changes its own copy and no row can affect another.
OverlayVisibility::Inputs with(OverlayVisibility::Inputs inputs, const std::function<void(OverlayVisibility::Inputs&)>& change) {
  change(inputs);
  return inputs;
}

TEST(OverlayVisibilityTest, DecidesFromThePhaseTheReasonsToShowAtRestAndTheRevealInstant) {
  // The second value is the time left to wait in seconds, zero unless the answer is to wait. The
  // last one is true in every idle row and false in all other phases.
  const Decision show{Decision::Kind::show, 0, false};
  const Decision showAtRest{Decision::Kind::show, 0, true};
  const Decision hideAtRest{Decision::Kind::hide, 0, true};
  const std::vector<VisibilityCase> cases{
      {"idle without a reason", at(Kind::idle), hideAtRest},
      {"idle shown at all times", with(at(Kind::idle), [](auto& i) { i.showsAtAllTimes = true; }), showAtRest},
      {"idle with a notice", with(at(Kind::idle), [](auto& i) { i.hasNotice = true; }), showAtRest},
      {"idle with the peek open", with(at(Kind::idle), [](auto& i) { i.notchPeekVisible = true; }), showAtRest},
      {"idle previewing a size", with(at(Kind::idle), [](auto& i) { i.sizePreviewShown = true; }), showAtRest},
      {"idle forgets a reveal instant",
       with(at(Kind::idle), [](auto& i) { i.revealNotBefore = now.addMSecs(200); }), hideAtRest},
      {"listening", at(Kind::listening), show},
      {"listening before the reveal",
       with(at(Kind::listening), [](auto& i) { i.revealNotBefore = now.addMSecs(200); }),
       {Decision::Kind::waitForReveal, 0.2, false}},
      {"listening at the reveal instant",
       with(at(Kind::listening), [](auto& i) { i.revealNotBefore = now; }), show},
      {"transcribing before the reveal instant",
       with(at(Kind::transcribing), [](auto& i) { i.revealNotBefore = now.addMSecs(200); }), show},
      {"reviewing", at(Kind::reviewing), show},
      {"inserting", at(Kind::inserting), show},
      {"success", at(Kind::success), show},
      {"error", at(Kind::error), show},
  };
  // A failed row does not stop the loop, and its name in the message tells which one it was.
  for (const auto& c : cases) EXPECT_EQ(OverlayVisibility::decide(c.inputs), c.expected) << c.name;
}

// The overlay as the wiring sees it, with what it was asked.
class FakeOverlay final : public OverlayWiring::Overlay {
 public:
  // The overlay enters itself in the list as a plain pointer, while ownership goes out with the
  // unique_ptr. Entries before the last may belong to overlays already replaced, so tests count
  // the list but only look into its last entry.
  FakeOverlay(bool reduceMotion, std::vector<FakeOverlay*>& built) : reduceMotion_(reduceMotion) { built.push_back(this); }
  OverlayKind kind() const override { return OverlayKind::livePreviewPill; }
  bool reduceMotion() const override { return reduceMotion_; }
  bool isShowing() const override { return showing; }
  void show() override { showing = true; }
  void hide() override { showing = false; }
  void positionOverlay() override { ++placements; }

  bool showing = false;
  int placements = 0;

 private:
  bool reduceMotion_;
};

class OverlayWiringTest : public ::testing::Test {
 protected:
  OverlayWiringTest() { wiring.configureVornBar(); }

  // A wiring that holds no overlay counts as not showing, so the helper can be called at any point
  // of a test.
  bool shown() { return wiring.overlay() && wiring.overlay()->isShowing(); }
  // The reveal instant must be set before the phase. Listening without one shows the overlay at
  // once, and there would be no wait left to test.
  void startHoldDictation() {
    wiring.setHUDRevealNotBefore(clock.now().addMSecs(200));
    state.setPhase(DictationPhase::listening());
  }

  InMemorySettingsStore defaults;
  AppState state{defaults, defaults, nullptr, nullptr};
  ManualDictationClock clock;
  OverlayNotifications notifications;
  std::vector<FakeOverlay*> built;
  // Read through a callback each time the wiring asks, so a test can flip it after the wiring is
  // built.
  bool reduceMotion = false;
  std::vector<bool> switched;
  OverlayWiring::Services services() {
    OverlayWiring::Services services{state, defaults, clock, notifications};
    services.makeOverlay = [this](OverlayKind, bool reduce) { return std::make_unique<FakeOverlay>(reduce, built); };
    services.reduceMotion = [this] { return reduceMotion; };
    services.livePreviewSwitched = [this](bool enabled) { switched.push_back(enabled); };
    // The peek stays off here: its desktop has no screen, and nothing opens it.
    services.peekDesktop.screens = [] { return OverlayScreenSet(); };
    pellumar::testing::setInert(services.peekDesktop.makeZone, services.peekHeldShut, services.loadLastDictation);
    return services;
  }
  // Declared last because services() hands out references to the members above and its callbacks
  // use them: they must exist before the wiring is built and outlive it.
  OverlayWiring wiring{services()};
};

// The reveal is due at 200 ms: at 190 ms the overlay is still hidden, at 210 ms it shows and the
// stored instant is gone.
TEST_F(OverlayWiringTest, AHoldStartShowsTheOverlayOnlyOnceItsRevealInstantHasCome) {
  startHoldDictation();
  EXPECT_FALSE(shown()) << "a short tap must not flash the overlay";
  clock.advance(0.19);
  EXPECT_FALSE(shown());
  clock.advance(0.02);
  EXPECT_TRUE(shown());
  EXPECT_FALSE(wiring.hudRevealNotBefore());
}

// The clock stands still in the first half, so transcribing alone brings the overlay up. In the
// second half idle drops the reveal, and advancing 300 ms, past the 200 ms instant, proves that no
// timer was left behind.
TEST_F(OverlayWiringTest, APhaseChangeBeforeTheRevealShowsAtOnceOrAtRestCancelsTheReveal) {
  startHoldDictation();
  state.setPhase(DictationPhase{Kind::transcribing, {}});
  EXPECT_TRUE(shown());

  state.setPhase(DictationPhase::idle());
  startHoldDictation();
  state.setPhase(DictationPhase::idle());
  EXPECT_FALSE(wiring.hudRevealNotBefore());
  EXPECT_FALSE(wiring.isRevealPending());
  clock.advance(0.3);
  EXPECT_FALSE(shown());
}

TEST_F(OverlayWiringTest, AHandsFreeLockShowsTheOverlayAtOnce) {
  startHoldDictation();
  wiring.revealHUDNow();
  EXPECT_TRUE(shown());
  EXPECT_FALSE(wiring.isRevealPending());
}

// The notice is put straight into the state, with no expiry time of its own, so the test ends it
// by clearing it.
TEST_F(OverlayWiringTest, AtRestANoticeShowsTheOverlayUntilItExpires) {
  EXPECT_FALSE(shown());
  state.setHUDNotice(HUDNotice{QUuid::createUuid(), std::nullopt, QStringLiteral("English"), std::nullopt});
  EXPECT_TRUE(shown());
  state.setHUDNotice(std::nullopt);
  EXPECT_FALSE(shown());
  state.setShowsPellumarAtAllTimes(true);
  EXPECT_TRUE(shown());
}

TEST_F(OverlayWiringTest, ANoticeIsShownForItsTimeAndANewerOneGetsItsOwnFullTime) {
  const HUDNotice english{QUuid::createUuid(), QStringLiteral("EN"), QStringLiteral("English"), std::nullopt};
  const HUDNotice french{QUuid::createUuid(), QStringLiteral("FR"), QStringLiteral("French"), std::nullopt};
  wiring.showHUDNotice(english, 1.6);
  EXPECT_EQ(state.hudNotice(), english);
  EXPECT_TRUE(shown());
  clock.advance(1.0);
  wiring.showHUDNotice(french, 1.6);
  clock.advance(0.7);
  EXPECT_EQ(state.hudNotice(), french) << "the first notice's expiry must not clear the second";
  EXPECT_TRUE(shown());
  clock.advance(0.89);
  EXPECT_EQ(state.hudNotice(), french);
  clock.advance(0.02);
  EXPECT_FALSE(state.hudNotice());
  EXPECT_FALSE(shown());
  EXPECT_FALSE(wiring.isNoticeExpiryPending());
}

// Once the notice is gone, the listening phase is still a reason to show, so expiry must decide
// anew and not simply hide.
TEST_F(OverlayWiringTest, ANoticeBesideARecordingExpiresAndLeavesTheRecordingShown) {
  state.setPhase(DictationPhase::listening());
  wiring.showHUDNotice(HUDNotice{QUuid::createUuid(), std::nullopt, QStringLiteral("Could not switch to French"),
                                 std::nullopt},
                       4.0);
  clock.advance(4.01);
  EXPECT_FALSE(state.hudNotice());
  EXPECT_TRUE(shown());
}

TEST_F(OverlayWiringTest, ABarSizeChangeShowsTheFloatingPanelForAMomentAfterTheLastChange) {
  notifications.postSizePreview();
  EXPECT_FALSE(shown()) << "no style stored is the notch: nothing to preview";
  defaults.setString(OverlayPreferences::hudStyleKey, QStringLiteral("notch"));
  notifications.postSizePreview();
  EXPECT_FALSE(shown());

  defaults.setString(OverlayPreferences::hudStyleKey, QStringLiteral("floatingPanel"));
  notifications.postSizePreview();
  EXPECT_TRUE(shown());
  // The second change comes at 1.0 s. The overlay still shows at 2.4 s and is gone at 2.6 s, so
  // the time counts from the last change.
  clock.advance(1.0);
  notifications.postSizePreview();
  clock.advance(1.4);
  EXPECT_TRUE(shown()) << "every change starts the moment again";
  clock.advance(0.2);
  EXPECT_FALSE(shown());
  EXPECT_FALSE(wiring.isSizePreviewShown());
}

// The request is dropped while listening, not kept for later: back at idle nothing holds the
// overlay up.
TEST_F(OverlayWiringTest, NoBarSizePreviewWhileDictating) {
  defaults.setString(OverlayPreferences::hudStyleKey, QStringLiteral("floatingPanel"));
  state.setPhase(DictationPhase::listening());
  notifications.postSizePreview();
  EXPECT_FALSE(wiring.isSizePreviewShown());
  state.setPhase(DictationPhase::idle());
  EXPECT_FALSE(shown());
}

TEST_F(OverlayWiringTest, AMotionChangeBuildsTheOverlayAnewAndAnyOtherChangeOnlyPlacesIt) {
  state.setPhase(DictationPhase::listening());
  ASSERT_EQ(built.size(), 1u);
  notifications.postDidChange();
  EXPECT_EQ(built.size(), 1u);
  EXPECT_EQ(built.back()->placements, 1);

  // Changing the value does nothing by itself; the wiring compares it with its overlay when the
  // change notification arrives.
  reduceMotion = true;
  notifications.postDidChange();
  ASSERT_EQ(built.size(), 2u);
  EXPECT_TRUE(wiring.overlay()->reduceMotion());
  EXPECT_TRUE(shown()) << "the new overlay shows for the phase at once";
}

// The notification does not say what changed, so the wiring must compare with the value it knew.
// Two posts with the same setting give one entry, and switching off gives the second.
TEST_F(OverlayWiringTest, LivePreviewSwitchedInTheSettingsReachesTheRecordingOnceAChange) {
  defaults.setBool(LiveDictationPreferences::previewKey, true);
  notifications.postDidChange();
  notifications.postDidChange();
  EXPECT_TRUE(state.livePreviewEnabled());
  defaults.setBool(LiveDictationPreferences::previewKey, false);
  notifications.postDidChange();
  EXPECT_EQ(switched, (std::vector<bool>{true, false}));
}

// The final count of 1 also shows that making the overlay visible does not itself go through
// positionOverlay().
TEST_F(OverlayWiringTest, AScreenChangeReplacesOnlyAShownOverlay) {
  wiring.screenConfigurationChanged();
  EXPECT_EQ(built.back()->placements, 0);
  state.setShowsPellumarAtAllTimes(true);
  wiring.screenConfigurationChanged();
  EXPECT_EQ(built.back()->placements, 1);
}

}  // namespace
}  // namespace pellumar::app
