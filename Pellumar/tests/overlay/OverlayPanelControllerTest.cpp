#include <gtest/gtest.h>

#include <QSemaphore>
#include <string>
#include <vector>

#include "dictation/support/ManualDictationClock.h"
#include "screens/overlay/OverlayNotifications.h"
#include "screens/overlay/OverlayPreferences.h"
#include "screens/overlay/panel/FocusedWindowQuery.h"
#include "screens/overlay/panel/OverlayPanelController.h"
#include "screens/overlay/view/OverlayContent.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/overlay/FakeOverlayDesktop.h"

namespace pellumar::app {
namespace {

using Phase = DictationPhase;
using testing::ManualDictationClock;

constexpr quintptr panelId = 77;
constexpr qint64 editorProcess = 4242;

// The window as the controller drives it, with what happened to it.
class FakePanelWindow final : public OverlayPanelWindow {
 public:
  QRectF frame() const override { return frame_; }
  void setFrame(const QRectF& frame, bool animated) override {
    frame_ = frame;
    frames.push_back({frame, animated});
  }
  bool isOrderedIn() const override { return orderedIn; }
  void orderFront() override {
    orderedIn = true;
    ++fronts;
  }
  void orderOut() override {
    orderedIn = false;
    ++outs;
  }
  void setIgnoresMouseEvents(bool value) override { ignoresMouse = value; }
  void setAllowsKey(bool value) override {
    allows = value;
    if (!value) key = false;
  }
  bool allowsKey() const override { return allows; }
  void makeKey() override { key = allows; }
  bool isKey() const override { return key; }
  quintptr nativeId() override { return panelId; }

  QRectF frame_{0, 0, 420, 40};
  std::vector<std::pair<QRectF, bool>> frames;
  bool orderedIn = false;
  bool ignoresMouse = false;
  bool allows = false;
  bool key = false;
  int fronts = 0;
  int outs = 0;
};

// Answers come when the test gives them, in any order.
class FakeFocusedWindowQuery final : public FocusedWindowQuery {
 public:
  void query(Answer answer) override { pending.push_back(std::move(answer)); }
  std::vector<Answer> pending;
};

// Two screens side by side in Qt's coordinates: 1440 × 900 with a 25-pt top panel, and a
// 1920 × 1080 one to its right; the pointer rests on the first.
OverlayScreenSet twoScreens() {
  OverlayScreenSet set;
  set.primaryHeight = 900;
  set.screens.push_back({{0, 0, 1440, 900}, {0, 0, 1440, 875}, std::nullopt});
  set.screens.push_back({{1440, -180, 1920, 1080}, {1440, -180, 1920, 1080}, std::nullopt});
  set.mainScreen = 0;
  set.pointerX = 100;
  set.pointerY = 100;
  return set;
}

struct ControllerRig {
  explicit ControllerRig(bool reduceMotion = false) {
    OverlayPanelController::Services services{state, defaults, clock, panel, desktop, focus};
    services.screens = [this] { return screens; };
    services.frontmostProcess = [this] { return frontmost; };
    services.measure = [](const QString& text, OverlayPanelController::TextStyle) { return 6.0 * text.size(); };
    services.restoreTargetFocus = [this](std::optional<qint64> target) { restored.push_back(target); };
    controller = std::make_unique<OverlayPanelController>(std::move(services), OverlayKind::livePreviewPill, reduceMotion);
    clock.advance(0);
  }
  void setPhase(Phase phase) {
    state.setPhase(phase);
    clock.advance(0);
  }

  InMemorySettingsStore defaults;
  AppState state{defaults, defaults, nullptr, nullptr};
  ManualDictationClock clock;
  FakePanelWindow panel;
  pellumar::testing::FakeOverlayDesktop desktop;
  FakeFocusedWindowQuery focus;
  OverlayScreenSet screens = twoScreens();
  std::optional<qint64> frontmost = editorProcess;
  std::vector<std::optional<qint64>> restored;
  std::unique_ptr<OverlayPanelController> controller;
};

TEST(OverlayPanelController, AShowWithinTheOrderOutDelayKeepsThePanelIn) {
  ControllerRig rig;
  rig.controller->show();
  EXPECT_TRUE(rig.panel.orderedIn);
  EXPECT_TRUE(rig.state.overlayVisible());
  rig.controller->hide();
  EXPECT_FALSE(rig.state.overlayVisible());
  rig.clock.advance(0.1);
  rig.controller->show();
  EXPECT_TRUE(rig.state.overlayVisible());
  rig.clock.advance(2);
  EXPECT_EQ(rig.panel.outs, 0);
  EXPECT_TRUE(rig.panel.orderedIn);
  EXPECT_TRUE(rig.controller->isOnScreen());
}

TEST(OverlayPanelController, ThePanelLeavesTheScreenOnlyAfterTheExit) {
  ControllerRig rig;
  rig.controller->show();
  rig.controller->hide();
  rig.clock.advance(0.279);
  EXPECT_TRUE(rig.panel.orderedIn);
  EXPECT_TRUE(rig.controller->isOnScreen());
  rig.clock.advance(0.001);
  EXPECT_FALSE(rig.panel.orderedIn);
  EXPECT_EQ(rig.panel.outs, 1);
  EXPECT_FALSE(rig.controller->isOnScreen());
}

// The times at which the panel, off the desktop in front, is brought to the front again.
std::vector<int> reassertionTimes(ControllerRig& rig, int untilMs) {
  std::vector<int> times;
  for (int ms = 1; ms <= untilMs; ++ms) {
    const int before = rig.panel.fronts;
    rig.clock.advance(0.001);
    if (rig.panel.fronts != before) times.push_back(ms);
  }
  return times;
}

TEST(OverlayPanelController, APanelOffTheDesktopInFrontIsBroughtBackFourTimes) {
  ControllerRig rig;
  rig.controller->show();
  // Asked to stay above on every desktop before it was first shown.
  EXPECT_EQ(rig.desktop.keptAbove, std::vector<quintptr>{panelId});
  EXPECT_EQ(rig.panel.fronts, 1);
  EXPECT_EQ(reassertionTimes(rig, 2000), (std::vector<int>{150, 400, 900, 1600}));

  // A desktop switch while showing starts the checks anew; once the panel is on the desktop in
  // front they leave it alone.
  rig.desktop.switchDesktop();
  rig.clock.advance(0.2);
  EXPECT_EQ(rig.panel.fronts, 6);
  rig.desktop.onCurrentDesktop.insert(panelId);
  EXPECT_EQ(reassertionTimes(rig, 2000), std::vector<int>{});

  // Hidden, nothing is re-asserted.
  rig.desktop.onCurrentDesktop.clear();
  rig.controller->hide();
  rig.desktop.switchDesktop();
  EXPECT_EQ(reassertionTimes(rig, 2000), std::vector<int>{});
}

TEST(OverlayPanelController, APanelOnTheDesktopInFrontIsNotReasserted) {
  ControllerRig rig;
  rig.panel.orderedIn = true;
  rig.desktop.onCurrentDesktop.insert(panelId);
  rig.controller->show();
  EXPECT_TRUE(rig.desktop.keptAbove.empty());
  EXPECT_EQ(reassertionTimes(rig, 2000), std::vector<int>{});
}

TEST(OverlayPanelController, OnlyTheNewestFocusAnswerIsUsed) {
  ControllerRig rig;
  rig.controller->show();
  ASSERT_EQ(rig.focus.pending.size(), 1u);
  // Another window became active: asked again, 0.12 s later.
  rig.desktop.activateAnotherWindow();
  rig.clock.advance(0.119);
  EXPECT_EQ(rig.focus.pending.size(), 1u);
  rig.clock.advance(0.001);
  ASSERT_EQ(rig.focus.pending.size(), 2u);

  // The second answer (a window on the right screen, in desktop pixels) comes first.
  rig.focus.pending[1](platform::FocusedWindow{editorProcess, 1600, 100, 800, 600});
  ASSERT_TRUE(rig.controller->focusedScreen());
  EXPECT_EQ(rig.controller->focusedScreen()->screenFrame, (OverlayRect{1440, -180, 1920, 1080}));
  EXPECT_EQ(rig.controller->positionedScreen(), (OverlayRect{1440, -180, 1920, 1080}));
  // The flat tab hangs 8 pt below the top of the right screen, centred: x 1440 + 960 − 210.
  EXPECT_EQ(rig.panel.frame_, QRectF(2190, 8, 420, 44));
  const QRectF placed = rig.panel.frame_;

  // The older answer, for the left screen, arrives late and is dropped.
  rig.focus.pending[0](platform::FocusedWindow{editorProcess, 10, 10, 300, 300});
  EXPECT_EQ(rig.controller->focusedScreen()->screenFrame, (OverlayRect{1440, -180, 1920, 1080}));
  EXPECT_EQ(rig.panel.frame_, placed);
}

TEST(OverlayPanelController, AMissingOrEmptyFocusAnswerFallsBackToThePointersScreen) {
  ControllerRig rig;
  rig.controller->show();
  rig.focus.pending.back()(std::nullopt);
  EXPECT_FALSE(rig.controller->focusedScreen());
  EXPECT_EQ(rig.controller->positionedScreen(), (OverlayRect{0, 0, 1440, 900}));
  // A window on no screen.
  rig.controller->refreshFocusedScreen();
  rig.focus.pending.back()(platform::FocusedWindow{editorProcess, -5000, -5000, 100, 100});
  EXPECT_FALSE(rig.controller->focusedScreen());
}

TEST(OverlayPanelController, PointerEventsPassThroughWhileTheUserDictates) {
  ControllerRig rig;
  struct Case {
    Phase phase;
    bool notchPeek;
    bool ignores;
  };
  const Case cases[] = {
      {Phase::listening(), false, true},     {Phase::transcribing(), false, true}, {Phase::inserting(), false, true},
      {Phase::success(), false, true},       {Phase::reviewing(), false, false},  {Phase::error("failed"), false, false},
      {Phase::idle(), false, true},          {Phase::idle(), true, false},        {Phase::listening(), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(int(c.phase.kind)) + (c.notchPeek ? " with the peek" : ""));
    rig.state.setNotchPeekVisible(c.notchPeek);
    rig.setPhase(c.phase);
    EXPECT_EQ(rig.panel.ignoresMouse, c.ignores);
    EXPECT_EQ(rig.desktop.framePassesPointer, c.ignores);
  }
}

TEST(OverlayPanelController, AReviewTakesTheKeyboardAndGivesItBackToTheTarget) {
  ControllerRig rig;
  rig.controller->show();
  rig.setPhase(Phase::reviewing());
  EXPECT_TRUE(rig.panel.allows);
  EXPECT_TRUE(rig.panel.key);
  EXPECT_EQ(rig.desktop.activated, std::vector<quintptr>{panelId});
  // While the review is up the overlay is the frontmost window; the target is remembered.
  rig.frontmost = 1;
  rig.setPhase(Phase::reviewing());
  rig.setPhase(Phase::idle());
  EXPECT_FALSE(rig.panel.allows);
  EXPECT_FALSE(rig.panel.key);
  EXPECT_EQ(rig.restored, std::vector<std::optional<qint64>>{editorProcess});

  // Confirmed: the insertion takes the keyboard back and focuses the target itself.
  rig.frontmost = editorProcess;
  rig.setPhase(Phase::reviewing());
  rig.state.setPhase(Phase::inserting());
  EXPECT_TRUE(rig.controller->releaseKeyboardFocus());
  rig.clock.advance(0);
  EXPECT_FALSE(rig.panel.allows);
  EXPECT_EQ(rig.restored.size(), 1u);
  // Outside a review the panel never held the keyboard.
  EXPECT_FALSE(rig.controller->releaseKeyboardFocus());
}

TEST(OverlayPanelController, PlacesThePanelInQtCoordinatesAndPublishesTheCapsule) {
  ControllerRig rig;
  OverlayNotifications notifications;
  OverlayPreferences::saveHUDStyle(RecordingHUDStyle::floatingPanel, rig.defaults, notifications);
  struct Case {
    RecordingHUDPosition position;
    QRectF frame;
  };
  // The y-up panels (982, −6) and (488, 793) of a 900-pt screen, flipped.
  const Case cases[] = {
      {RecordingHUDPosition::bottomRight, {982, 818, 464, 88}},
      {RecordingHUDPosition::topMiddle, {488, 19, 464, 88}},
  };
  rig.controller->show();
  rig.focus.pending.back()(std::nullopt);
  for (const Case& c : cases) {
    OverlayPreferences::saveHUDPosition(c.position, rig.defaults, notifications);
    rig.setPhase(Phase::listening());
    EXPECT_EQ(rig.panel.frame_, c.frame);
    EXPECT_EQ(rig.state.hudCapsuleWidth(), 268);
    EXPECT_EQ(rig.state.floatingHUDPosition(), RecordingHUDPositions::toString(c.position));
  }
  // An unchanged placement sets no frame.
  const auto framesSet = rig.panel.frames.size();
  rig.setPhase(Phase::listening());
  EXPECT_EQ(rig.panel.frames.size(), framesSet);
}

// A compositor that places windows itself (sway) hears every frame the panel is given, and the
// current one again each time the panel is mapped: a hidden window's place is forgotten there.
TEST(OverlayPanelController, TheCompositorIsToldEachPlaceAndAgainAfterEveryMapping) {
  ControllerRig rig;
  OverlayNotifications notifications;
  OverlayPreferences::saveHUDStyle(RecordingHUDStyle::floatingPanel, rig.defaults, notifications);
  OverlayPreferences::saveHUDPosition(RecordingHUDPosition::topMiddle, rig.defaults, notifications);
  rig.controller->show();
  rig.focus.pending.back()(std::nullopt);
  rig.setPhase(Phase::listening());
  ASSERT_FALSE(rig.panel.frames.empty());
  ASSERT_EQ(rig.desktop.placed.size(), rig.panel.frames.size()) << "each frame set is told";
  const std::pair<quintptr, QRect> topMiddle{panelId, QRect(488, 19, 464, 88)};
  EXPECT_EQ(rig.desktop.placed.back(), topMiddle);

  OverlayPreferences::saveHUDPosition(RecordingHUDPosition::bottomRight, rig.defaults, notifications);
  rig.setPhase(Phase::listening());
  const std::pair<quintptr, QRect> bottomRight{panelId, QRect(982, 818, 464, 88)};
  EXPECT_EQ(rig.desktop.placed.back(), bottomRight);

  const auto told = rig.desktop.placed.size();
  rig.controller->panelMapped();
  ASSERT_EQ(rig.desktop.placed.size(), told + 1);
  EXPECT_EQ(rig.desktop.placed.back(), bottomRight) << "the mapped panel is placed where it already is";
}

TEST(OverlayPanelController, AnErrorsMessageSizesThePanelSoThatAllOfItShows) {
  ControllerRig rig;
  OverlayNotifications notifications;
  OverlayPreferences::saveHUDStyle(RecordingHUDStyle::floatingPanel, rig.defaults, notifications);
  OverlayPreferences::saveHUDPosition(RecordingHUDPosition::bottomRight, rig.defaults, notifications);
  rig.controller->show();
  rig.focus.pending.back()(std::nullopt);
  // Six points a character: three lines beside the button at the widest capsule.
  rig.state.setErrorRemedy(ErrorRemedy::openModels);
  rig.setPhase(Phase::error("ggml-base.en.bin failed local size or SHA-256 verification and was not selected."));
  EXPECT_EQ(rig.panel.frame_, QRectF(982, 804, 464, 102));
  EXPECT_EQ(rig.state.hudCapsuleWidth(), 420);
  // The next error, short and with nothing to offer, takes the standard capsule again.
  rig.state.setErrorRemedy(ErrorRemedy::none);
  rig.setPhase(Phase::error("Microphone access is off"));
  EXPECT_EQ(rig.panel.frame_, QRectF(982, 818, 464, 88));
  EXPECT_EQ(rig.state.hudCapsuleWidth(), 268);
}

TEST(OverlayPanelController, LeavingTheReviewCardThePanelShrinksOnceTheCardHasGone) {
  for (const bool reduceMotion : {false, true}) {
    SCOPED_TRACE(reduceMotion ? "reduced motion" : "full motion");
    ControllerRig rig(reduceMotion);
    OverlayNotifications notifications;
    OverlayPreferences::saveHUDStyle(RecordingHUDStyle::floatingPanel, rig.defaults, notifications);
    // On the desktop in front: no re-assertion places the panel meanwhile.
    rig.desktop.onCurrentDesktop.insert(panelId);
    rig.controller->show();
    rig.focus.pending.back()(std::nullopt);
    rig.setPhase(Phase::reviewing());
    ASSERT_EQ(rig.panel.frame_.size(), QSizeF(524, 264));
    rig.setPhase(Phase::inserting());
    const double delay = reduceMotion ? 0.2 : 0.55;
    rig.clock.advance(delay / 2);
    // A placement meanwhile starts the wait anew.
    rig.controller->positionOverlay();
    rig.clock.advance(delay - 0.001);
    EXPECT_EQ(rig.panel.frame_.size(), QSizeF(524, 264));
    rig.clock.advance(0.001);
    EXPECT_EQ(rig.panel.frame_, QRectF(488, 818, 464, 88));
  }
}

TEST(OverlayPanelController, LiveWordsWidenTheCapsuleWithoutMovingThePanel) {
  ControllerRig rig;
  rig.state.setLivePreviewEnabled(true);
  rig.controller->show();
  rig.setPhase(Phase::listening());
  ASSERT_EQ(rig.controller->liveWidthBounds(), (WidthRange{268, 420}));
  const auto framesSet = rig.panel.frames.size();
  // Five words of 6 pt per character: 6 × 29 + 72 = 246 → the minimum; longer words grow it.
  rig.state.setLiveTranscriptPreview(QStringLiteral("one two three four five"));
  EXPECT_EQ(rig.state.hudCapsuleWidth(), 268);
  rig.state.setLiveTranscriptPreview(QStringLiteral("seventeen eighteen nineteen twenty twentyone"));
  EXPECT_EQ(rig.state.hudCapsuleWidth(), 6.0 * 44 + 72);
  // Shorter words never narrow it while listening.
  rig.state.setLiveTranscriptPreview(QStringLiteral("a b c d e"));
  EXPECT_EQ(rig.state.hudCapsuleWidth(), 6.0 * 44 + 72);
  EXPECT_EQ(rig.panel.frames.size(), framesSet);
}

// The hint before the first words (how to cancel where Escape cannot be watched) is measured as
// the words are: present when the listening begins or told a moment later, it widens the capsule
// to hold all of it, and its end gives the minimum back.
TEST(OverlayPanelController, TheListeningHintWidensTheCapsuleToHoldIt) {
  const QString hint = QStringLiteral("Cancel: your pellumar cancel shortcut");  // 6 × 37 + 72 = 294
  for (const bool hintFirst : {true, false}) {
    SCOPED_TRACE(hintFirst ? "the hint before the phase" : "the hint after the phase");
    ControllerRig rig;
    rig.controller->show();
    if (hintFirst) rig.state.setListeningHint(hint);
    rig.setPhase(Phase::listening());
    if (!hintFirst) {
      EXPECT_EQ(rig.state.hudCapsuleWidth(), 268);
      rig.state.setListeningHint(hint);
    }
    EXPECT_EQ(rig.state.hudCapsuleWidth(), 6.0 * 37 + 72);
    rig.state.setListeningHint(std::nullopt);
    EXPECT_EQ(rig.state.hudCapsuleWidth(), 268);
  }
}

// A language badge wider than a short one ("EN → DE") takes room from the row's text: the capsule
// counts it as drawn, its label, padding and spacing.
TEST(OverlayPanelController, AWideLanguageBadgeWidensTheCapsuleForTheHintBesideIt) {
  ControllerRig rig;
  rig.controller->show();
  rig.state.setListeningHint(QStringLiteral("Cancel: your pellumar cancel shortcut"));
  rig.state.setShowsLanguageBadge(true);
  rig.setPhase(Phase::listening());
  const QString shortBadge = OverlayContent::badgeText(rig.state.languageProfile(), std::nullopt);
  ASSERT_LE(6.0 * shortBadge.size() + 16, 34) << qPrintable(shortBadge);
  EXPECT_EQ(rig.state.hudCapsuleWidth(), 6.0 * 37 + 72) << "a short badge fits the row's usual room";
  rig.state.setPendingLanguageProfile(LanguageProfile{QStringLiteral("de")});
  // Its label, 10 of padding and 6 of spacing, beside the 38 of margins and the matrix.
  const QString wideBadge = OverlayContent::badgeText(rig.state.languageProfile(), LanguageProfile{QStringLiteral("de")});
  ASSERT_GT(6.0 * wideBadge.size() + 16, 34) << qPrintable(wideBadge);
  EXPECT_EQ(rig.state.hudCapsuleWidth(), 6.0 * 37 + 38 + 6.0 * wideBadge.size() + 16);
}

// A probe that blocks until the test lets it answer.
class HeldProbe final : public platform::FocusedWindowProbe {
 public:
  std::optional<platform::FocusedWindow> focusedWindow() override {
    release.acquire();
    return platform::FocusedWindow{1, 0, 0, 10, 10};
  }
  QSemaphore release;
};

TEST(ThreadedFocusedWindowQuery, AProbeSlowerThanTheLimitAnswersNone) {
  auto probe = std::make_unique<HeldProbe>();
  auto* held = probe.get();
  ThreadedFocusedWindowQuery query(std::move(probe));
  std::vector<std::optional<platform::FocusedWindow>> answers;
  query.query([&](auto window) { answers.push_back(window); });
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return !answers.empty(); }, 30'000));
  EXPECT_EQ(answers, std::vector<std::optional<platform::FocusedWindow>>{std::nullopt});
  // The late answer is dropped; a prompt one is used.
  held->release.release(2);
  query.query([&](auto window) { answers.push_back(window); });
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return answers.size() == 2; }, 30'000));
  // The probe's thread runs the queries in turn: the first one's late answer was posted to this
  // thread before the second's, and whatever came with them has run once this thread's queue has.
  ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1], (platform::FocusedWindow{1, 0, 0, 10, 10}));
}

}  // namespace
}  // namespace pellumar::app
