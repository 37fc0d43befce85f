/*
 * Drives the overlay view with a real AppState, settings held in memory and a clock that moves
 * only when a test advances it, and checks the values the view publishes rather than anything
 * drawn. Each test builds an OverlayViewRig, sets state in the order a dictation would, and reads
 * the view's getters straight after. Nothing runs an event loop, so a state change has to reach
 * the view within the setter itself. What the view defers waits on the clock, and advance(0) lets
 * through what is due on the next turn. The order of the setters is part of most tests, because
 * visibility at the moment of a phase change decides whether the view animates it or keeps the old
 * picture.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "dictation/support/ManualDictationClock.h"
#include "flow/dictation/transcript/ChosenEngineFailure.h"
#include "screens/overlay/OverlayPreferences.h"
#include "screens/overlay/view/LivePreviewOverlayView.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/InertHooks.h"

namespace pellumar::app {
namespace {

using Phase = DictationPhase;

// No button of the overlay is pressed unless a test says what it does.
LivePreviewOverlayView::Actions noButtonsPressed() {
  // A test that needs a working button takes this struct, replaces the one member it watches and
  // hands the result to the rig.
  LivePreviewOverlayView::Actions actions;
  pellumar::testing::setInert(actions.confirmReview, actions.discardReview, actions.copyLastDictation,
                              actions.pasteLastDictation, actions.openModels);
  return actions;
}

// Owns everything the view depends on. The view is built in the constructor body, when all members
// already exist, and it is declared after the store, the state and the clock so that it is
// destroyed before them. The connected lambda holds this, so a rig has to stay where it was built.
struct OverlayViewRig {
  explicit OverlayViewRig(bool floating = false, bool reduceMotion = false,
                          LivePreviewOverlayView::Actions actions = noButtonsPressed()) {
    // The style goes into the store before the view is built. A later change of the setting is
    // followed by settingsChanged(), as in the housing test below.
    if (floating) defaults.setObject(OverlayPreferences::hudStyleKey, QStringLiteral("floatingPanel"));
    view = std::make_unique<LivePreviewOverlayView>(state, defaults, clock,
                                                    LivePreviewOverlayView::Inputs{OverlayKind::livePreviewPill, reduceMotion, false},
                                                    std::move(actions));
    // The starting phase is recorded first, so pictures.last() in the handler never meets an empty
    // list.
    pictures << view->displayedPhaseName();
    QObject::connect(view.get(), &LivePreviewOverlayView::displayedPhaseChanged, [this] {
      const QString shown = view->displayedPhaseName();
      // A signal that leaves the name as it was adds nothing, so the list holds changes and not
      // the number of signals.
      if (pictures.last() != shown) pictures << shown;
    });
  }
  InMemorySettingsStore defaults;
  AppState state{defaults, defaults, nullptr, nullptr};
  testing::ManualDictationClock clock;
  std::unique_ptr<LivePreviewOverlayView> view;
  // Every displayed phase in the order it was shown.
  QStringList pictures;
};

TEST(LivePreviewOverlayView, AQuickDictationShowsEveryPhaseAndKeepsSuccessWhileHiding) {
  OverlayViewRig rig;
  rig.state.setOverlayVisible(true);
  rig.state.setPhase(Phase::listening());
  EXPECT_FALSE(rig.view->phaseAnimated()) << "the surface's own entrance carries the first phase";
  rig.clock.advance(0.05);
  rig.state.setPhase(Phase::transcribing());
  EXPECT_TRUE(rig.view->phaseAnimated());
  rig.clock.advance(0.05);
  rig.state.setPhase(Phase::success());
  rig.clock.advance(0.2);
  // The panel starts hiding before the phase returns to idle.
  rig.state.setOverlayVisible(false);
  rig.clock.advance(0.01);
  // The idle phase arrives while the overlay is hidden, and the view holds on to success so that
  // the picture does not change under a panel that is still leaving. That is why the list below
  // ends at "success" with four entries and no second "idle".
  rig.state.setPhase(Phase::idle());
  EXPECT_EQ(rig.view->displayedPhaseName(), "success");
  EXPECT_EQ(rig.pictures, (QStringList{"idle", "listening", "transcribing", "success"}));
  // The next show brings it to idle without a phase animation.
  rig.clock.advance(3);
  rig.state.setOverlayVisible(true);
  EXPECT_EQ(rig.view->displayedPhaseName(), "idle");
  EXPECT_FALSE(rig.view->phaseAnimated());
}

TEST(LivePreviewOverlayView, ANoticeOrThePeekBringsAStalePhaseToIdle) {
  OverlayViewRig rig;
  rig.state.setOverlayVisible(true);
  rig.state.setPhase(Phase::success());
  rig.state.setOverlayVisible(false);
  rig.state.setPhase(Phase::idle());
  // The overlay is still hidden here, with success left over from the dictation. The notice alone
  // has to bring the view to idle, since no setOverlayVisible(true) follows to do it.
  rig.state.setHUDNotice(HUDNotice{QUuid::createUuid(), QStringLiteral("DE"), QStringLiteral("German"), std::nullopt});
  EXPECT_EQ(rig.view->displayedPhaseName(), "idle");
  EXPECT_EQ(rig.view->contentKind(), "notice");
  EXPECT_FALSE(rig.view->plateShown());
}

TEST(LivePreviewOverlayView, WithTheBarShownAtAllTimesTheFirstPhaseAnimates) {
  OverlayViewRig rig;
  // A bar that is always on screen has no entrance to carry the first phase, so listening needs
  // its own animation here, unlike in the quick dictation above.
  rig.state.setShowsPellumarAtAllTimes(true);
  rig.state.setOverlayVisible(true);
  rig.state.setPhase(Phase::listening());
  EXPECT_TRUE(rig.view->phaseAnimated());
}

TEST(LivePreviewOverlayView, EnteringReviewAnimatesOnlyInTheNotchStyle) {
  for (const bool floating : {false, true}) {
    SCOPED_TRACE(floating);
    OverlayViewRig rig(floating);
    rig.state.setOverlayVisible(true);
    // Listening goes first so that reviewing is not the first phase after the show. A first phase
    // is not animated, and the notch case would then fail for the wrong reason.
    rig.state.setPhase(Phase::listening());
    rig.state.setPhase(Phase::reviewing());
    EXPECT_EQ(rig.view->phaseAnimated(), !floating);
  }
}

// On several screens the panel may stand on a flat screen while another screen has a housing:
// the view draws only the housing the placement published.
TEST(LivePreviewOverlayView, TheIslandFollowsThePublishedHousingOfThePanelsScreen) {
  OverlayViewRig rig;
  EXPECT_EQ(rig.view->surface(), "flatTab");
  // The housing is part of the state, so the view follows it without being told. The style is a
  // setting, and each change of it below is followed by settingsChanged().
  rig.state.setOverlayCameraHousing(QSizeF(185, 32));
  EXPECT_EQ(rig.view->surface(), "island");
  EXPECT_EQ(rig.view->housingWidth(), 185);
  rig.state.setOverlayCameraHousing(std::nullopt);
  EXPECT_EQ(rig.view->surface(), "flatTab");
  rig.defaults.setObject(OverlayPreferences::hudStyleKey, QStringLiteral("floatingPanel"));
  rig.view->settingsChanged();
  EXPECT_EQ(rig.view->surface(), "floatingCapsule");
  // An unknown style name counts as the notch style, which without a housing is the flat tab, and
  // does not leave the capsule set just before.
  rig.defaults.setObject(OverlayPreferences::hudStyleKey, QStringLiteral("sideways"));
  rig.view->settingsChanged();
  EXPECT_EQ(rig.view->surface(), "flatTab");
}

TEST(LivePreviewOverlayView, TheIslandOpensFromTheHousingOnTheNextTurnAndClosesKeepingTheField) {
  OverlayViewRig rig;
  rig.state.setOverlayCameraHousing(QSizeF(185, 32));
  rig.state.setOverlayVisible(true);
  // The island is first shown closed, at the size of the housing, and gets its open values one
  // turn later. Without that closed start the spring would have nothing to grow from.
  EXPECT_EQ(rig.view->islandGrow(), 0);
  EXPECT_EQ(rig.view->islandField(), 0);
  EXPECT_EQ(rig.view->islandAnimation(), "none");
  rig.clock.advance(0);
  EXPECT_EQ(rig.view->islandGrow(), 1);
  EXPECT_EQ(rig.view->islandField(), 1);
  EXPECT_EQ(rig.view->islandAnimation(), "spring");
  rig.state.setOverlayVisible(false);
  // Closing is not deferred: grow is 0 with no advance of the clock. The field stays at 1, so the
  // plate does not shrink by itself while the island folds up.
  EXPECT_EQ(rig.view->islandGrow(), 0);
  EXPECT_EQ(rig.view->islandField(), 1);
  EXPECT_EQ(rig.view->islandAnimation(), "exit");
}

TEST(LivePreviewOverlayView, UnderReducedMotionTheIslandAndCapsuleJump) {
  OverlayViewRig rig(false, true);
  rig.state.setOverlayCameraHousing(QSizeF(185, 32));
  rig.state.setOverlayVisible(true);
  // The open values are there without advance(0), and the empty clock shows that no opening turn
  // was queued to arrive later.
  EXPECT_EQ(rig.view->islandGrow(), 1);
  EXPECT_EQ(rig.view->islandField(), 1);
  EXPECT_EQ(rig.clock.pendingCount(), 0);

  OverlayViewRig floating(true, true);
  floating.state.setOverlayVisible(true);
  // The full width stands at once, where the springing capsule in the next test starts at 52 and
  // needs a turn to reach 268.
  EXPECT_EQ(floating.view->floatingWidth(), 268);
  EXPECT_FALSE(floating.view->statusPulses());
}

TEST(LivePreviewOverlayView, TheFloatingCapsuleSpringsOutFromAShortPill) {
  OverlayViewRig rig(true);
  rig.state.setOverlayVisible(true);
  EXPECT_EQ(rig.view->floatingWidth(), 52);
  EXPECT_FALSE(rig.view->floatingGrownAnimated());
  rig.clock.advance(0);
  EXPECT_EQ(rig.view->floatingWidth(), 268);
  EXPECT_TRUE(rig.view->floatingGrownAnimated());
}

TEST(LivePreviewOverlayView, TheReviewCardOpensOnlyWithRoomForIt) {
  OverlayViewRig rig(true);
  rig.state.setOverlayVisible(true);
  rig.state.setPhase(Phase::listening());
  rig.state.setPhase(Phase::reviewing());
  // The limit is inclusive and lies just under the card's own height: 218.9 keeps the card shut
  // and 219 opens it, although the open card is 220 high.
  rig.view->setFloatingRoom(218.9);
  EXPECT_FALSE(rig.view->floatingCardOpen());
  rig.view->setFloatingRoom(219);
  EXPECT_TRUE(rig.view->floatingCardOpen());
  EXPECT_EQ(rig.view->floatingWidth(), 480);
  EXPECT_EQ(rig.view->floatingHeight(), 220);
  EXPECT_EQ(rig.view->floatingRadius(), 26);
  // The room is still 219, so it is the phase alone that closes the card, and the closing is
  // animated.
  rig.state.setPhase(Phase::inserting());
  EXPECT_FALSE(rig.view->floatingCardOpen());
  EXPECT_TRUE(rig.view->floatingCardAnimated());
}

TEST(LivePreviewOverlayView, TheReviewEntersInStages) {
  struct Case {
    bool floating;
    // Both times are seconds from reviewShown(), not from the stage before. For the floating style
    // the header comes at 0.18 and the actions at 0.26, so the loop advances by the difference,
    // 0.08, to reach the second stage.
    double header;
    double actions;
  };
  for (const Case c : {Case{false, 0.06, 0.14}, Case{true, 0.18, 0.26}}) {
    SCOPED_TRACE(c.floating);
    OverlayViewRig rig(c.floating);
    rig.state.setOverlayVisible(true);
    rig.state.setPhase(Phase::reviewing());
    rig.view->reviewShown();
    EXPECT_FALSE(rig.view->reviewAppeared());
    // A turn of no length is enough for the focus, so typing does not have to wait for the stages.
    rig.clock.advance(0);
    EXPECT_TRUE(rig.view->reviewFieldFocused()) << "the editor has the keyboard right away";
    // Stops a thousandth short of the header's time and then steps onto it, which pins the moment
    // from both sides: 0.059 is too early and 0.06 is enough in the notch style.
    rig.clock.advance(c.header - 0.001);
    EXPECT_FALSE(rig.view->reviewAppeared());
    rig.clock.advance(0.001);
    EXPECT_TRUE(rig.view->reviewAppeared());
    EXPECT_FALSE(rig.view->reviewActionsAppeared());
    rig.clock.advance(c.actions - c.header);
    EXPECT_TRUE(rig.view->reviewActionsAppeared());
    rig.view->reviewHidden();
    EXPECT_FALSE(rig.view->reviewFieldFocused());
  }
}

TEST(LivePreviewOverlayView, AReviewShownAfterTheReviewEndedChangesNothing) {
  OverlayViewRig rig;
  rig.state.setPhase(Phase::inserting());
  rig.view->reviewShown();
  // Nothing may be queued, not merely nothing visible yet: a stage left on the clock would still
  // fire during the insertion and take the keyboard focus.
  EXPECT_EQ(rig.clock.pendingCount(), 0);
  EXPECT_FALSE(rig.view->reviewFieldFocused());
}

TEST(LivePreviewOverlayView, CopiedShowsOnlyOnceTheClipboardHoldsTheTextUntilThePeekOpensAgain) {
  // Both locals are captured by reference, so the test can change the clipboard's answer after the
  // rig has taken the actions. They are declared before the rig and outlive it.
  bool clipboardTakesIt = false;
  int copies = 0;
  LivePreviewOverlayView::Actions actions = noButtonsPressed();
  actions.copyLastDictation = [&] {
    ++copies;
    return clipboardTakesIt;
  };
  OverlayViewRig rig(false, false, actions);
  // The time comes from the rig's own clock, which does not move in this test, so the age is zero
  // and the caption reads "just now".
  rig.state.setLastDictation(LastDictation{"hello there", QStringLiteral("Editor"), std::nullopt, rig.clock.now()});
  rig.state.setNotchPeekVisible(true);
  EXPECT_EQ(rig.view->contentKind(), "lastDictation");
  EXPECT_EQ(rig.view->lastDictationCaption(), "Editor · just now");
  rig.view->copyLastDictation();
  // The action did run, but it returned false, so the view must not claim a copy.
  EXPECT_EQ(copies, 1);
  EXPECT_FALSE(rig.view->copiedLastDictation());
  clipboardTakesIt = true;
  rig.view->copyLastDictation();
  EXPECT_TRUE(rig.view->copiedLastDictation());
  rig.state.setNotchPeekVisible(false);
  // Closing the peek leaves the mark alone. It is the next opening that clears it, so the words do
  // not change while the peek goes away.
  EXPECT_TRUE(rig.view->copiedLastDictation());
  rig.state.setNotchPeekVisible(true);
  EXPECT_FALSE(rig.view->copiedLastDictation());
}

TEST(LivePreviewOverlayView, TheBadgeShowsOnlyWhileListening) {
  OverlayViewRig rig;
  rig.state.setShowsLanguageBadge(true);
  rig.state.setOverlayVisible(true);
  // Visible and enabled is not enough: the phase is still idle.
  EXPECT_FALSE(rig.view->showsLanguageBadge());
  rig.state.setPhase(Phase::listening());
  EXPECT_TRUE(rig.view->showsLanguageBadge());
  EXPECT_EQ(rig.view->badgeText(), "EN");
  rig.state.setShowsLanguageBadge(false);
  EXPECT_FALSE(rig.view->showsLanguageBadge());
}

TEST(LivePreviewOverlayView, IdleReadsAsReadyAndNoSpeechAsItsMessage) {
  OverlayViewRig rig;
  EXPECT_EQ(rig.view->accessibleName(), "Pellumar");
  EXPECT_EQ(rig.view->accessibleValue(), "Ready");
  EXPECT_EQ(rig.view->plateMessage(), "PELLUMAR");
  EXPECT_FALSE(rig.view->plateActive());
  rig.state.setOverlayVisible(true);
  // The flag is set before the phase, so the error is already known as no speech when the view
  // first shows it.
  rig.state.setErrorIsNoSpeech(true);
  rig.state.setPhase(Phase::error("No speech detected"));
  EXPECT_EQ(rig.view->accessibleName(), "No speech detected");
  EXPECT_EQ(rig.view->plateModeName(), "failed");
  EXPECT_TRUE(rig.view->plateActive());
}

TEST(LivePreviewOverlayView, AnErrorWithoutAUsableModelOffersTheModelsPageAndOnlyThatOne) {
  struct Case {
    const char* name;
    ErrorRemedy remedy;
    bool noSpeech;
    QString title;
    int opened;
  };
  const Case cases[] = {
      {"no usable model", ErrorRemedy::openModels, false, "Open Models", 1},
      {"another error", ErrorRemedy::none, false, "", 0},
      {"no speech, whatever was set before", ErrorRemedy::openModels, true, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Counted afresh for each case. The lambda refers to this variable, which is declared before
    // the rig and outlives it.
    int opened = 0;
    auto actions = noButtonsPressed();
    actions.openModels = [&] { ++opened; };
    OverlayViewRig rig(false, false, std::move(actions));
    rig.state.setOverlayVisible(true);
    rig.state.setErrorIsNoSpeech(c.noSpeech);
    // In the last case the remedy asks for the Models page, yet no speech wins and the button has
    // neither a title nor an effect.
    rig.state.setErrorRemedy(c.remedy);
    rig.state.setPhase(Phase::error("No speech engine is available for this language."));
    EXPECT_EQ(rig.view->errorActionTitle(), c.title);
    // Called even where no title is offered, because a press that arrives anyway has to do
    // nothing; the count stays 0 there.
    rig.view->performErrorAction();
    EXPECT_EQ(opened, c.opened);
  }
}

TEST(LivePreviewOverlayView, AnErrorShowsItsWholeMessageAndItsButtonOnlyWhileShown) {
  OverlayViewRig rig;
  EXPECT_EQ(rig.view->errorLineCount(), 4) << "the pill shows four lines, not one";
  // The remedy may be set before any error exists. It stays without a title until the error phase
  // below, and is then used without being set again.
  rig.state.setErrorRemedy(ErrorRemedy::openModels);
  EXPECT_EQ(rig.view->errorActionTitle(), "") << "no error is shown";
  rig.state.setOverlayVisible(true);
  rig.state.setPhase(Phase::error("ggml-base.en.bin failed local size or SHA-256 verification and was not selected."));
  EXPECT_EQ(rig.view->contentKind(), "error");
  EXPECT_EQ(rig.view->errorMessage(),
            "ggml-base.en.bin failed local size or SHA-256 verification and was not selected.");
  EXPECT_EQ(rig.view->errorActionTitle(), "Open Models");
}

// The chosen engine failed and another wrote the text: "Inserted" first, then, at idle, the notice
// row with the chosen engine's name and the remedy, and why; every part read out as one.
TEST(LivePreviewOverlayView, TheChosenEnginesFailureShowsInTheNoticeRowOnceTheTextIsIn) {
  OverlayViewRig rig;
  const QString reason = QStringLiteral("The model file is not a regular file.");
  rig.state.setOverlayVisible(true);
  rig.state.setPhase(Phase::transcribing());
  // The notice arrives while the text is still being transcribed and has to wait: it neither
  // replaces the success row nor gets lost when that row ends.
  rig.state.setHUDNotice(ChosenEngineFailure::fallbackNotice(QStringLiteral("Parakeet TDT v3"),
                                                             EngineFailure::engineSpecific(reason)));
  rig.state.setPhase(Phase::success());
  EXPECT_EQ(rig.view->contentKind(), "status") << "the success is said first";
  rig.clock.advance(1);
  rig.state.setPhase(Phase::idle());
  EXPECT_EQ(rig.view->contentKind(), "notice");
  EXPECT_EQ(rig.view->noticeBadge(), "");
  EXPECT_EQ(rig.view->noticeTitle(), QStringLiteral("Parakeet TDT v3 could not be used \u2014 open Models"));
  // The notice keeps the reason apart from its title, while the failure message further down joins
  // the engine's name, the reason and the remedy into one text.
  EXPECT_EQ(rig.view->noticeDetail(), reason);
  EXPECT_FALSE(rig.view->plateShown());

  // No engine could: the error row shows the chosen engine's whole message.
  const QString message = ChosenEngineFailure::failureMessage(QStringLiteral("Parakeet TDT v3"),
                                                              EngineFailure::engineSpecific(reason));
  EXPECT_EQ(message, QStringLiteral("Parakeet TDT v3 could not be used: The model file is not a regular file. "
                                    "Open Models to replace it or choose another engine."));
  rig.state.setHUDNotice(std::nullopt);
  rig.state.setPhase(Phase::error(message));
  EXPECT_EQ(rig.view->contentKind(), "error");
  EXPECT_EQ(rig.view->errorMessage(), message);
}

TEST(LivePreviewOverlayView, TheFloatingCapsuleGrowsIntoTheRoomMadeForAWrappedError) {
  OverlayViewRig rig(true);
  rig.state.setOverlayVisible(true);
  rig.state.setPhase(Phase::error("Microphone access is off"));
  // The room made for the wrapped message becomes the height, 72. The radius stays 22, half of the
  // standard height of 44; half of the new height would be 36 and would round the ends far more.
  rig.view->setFloatingRoom(72);
  EXPECT_DOUBLE_EQ(rig.view->floatingHeight(), 72);
  EXPECT_DOUBLE_EQ(rig.view->floatingRadius(), 22) << "the corners of the standard capsule";
  // The room is not taken back here, so the return to 44 comes from the phase alone.
  rig.state.setPhase(Phase::listening());
  EXPECT_DOUBLE_EQ(rig.view->floatingHeight(), 44) << "only an error fills the room";
}

TEST(LivePreviewOverlayView, SuccessShowsTheCheckMarkAndNoPlateUnderEveryMotionSetting) {
  // All four combinations get a rig of their own, since reduced motion is fixed when the view is
  // built.
  for (const bool reduceMotion : {false, true}) {
    for (const bool livePreview : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "reduce motion " << reduceMotion << ", live preview " << livePreview);
      OverlayViewRig rig(false, reduceMotion);
      rig.state.setLivePreviewEnabled(livePreview);
      rig.state.setOverlayVisible(true);
      rig.state.setPhase(Phase::success());
      EXPECT_EQ(rig.view->contentKind(), "status");
      EXPECT_FALSE(rig.view->plateShown());
      EXPECT_EQ(rig.view->statusText(), "Inserted");
      EXPECT_EQ(rig.view->statusTint(), "success");
      EXPECT_EQ(rig.view->statusSymbol(), "checkmark.circle.fill");
      EXPECT_FALSE(rig.view->statusPulses());
    }
  }
}

TEST(LivePreviewOverlayView, GettingReadyIsNotDrawnOverTheWorkingPlate) {
  OverlayViewRig rig;
  rig.state.setOverlayVisible(true);
  rig.state.setPreparingSpeechEngine(true);
  rig.state.setPhase(Phase::transcribing());
  EXPECT_EQ(rig.view->statusText(), "Getting ready…");
  EXPECT_FALSE(rig.view->plateShown());
  EXPECT_TRUE(rig.view->showsWorkingStrip()) << "the strip beside the words says it works";
  EXPECT_EQ(rig.view->statusSymbol(), "");
  // Clearing the flag is enough to bring the plate back, with no new phase. The words give way to
  // a spacer, so text and plate are never both shown.
  rig.state.setPreparingSpeechEngine(false);
  EXPECT_EQ(rig.view->plateModeName(), "working");
  EXPECT_EQ(rig.view->contentKind(), "spacer");
}

}  // namespace
}  // namespace pellumar::app
