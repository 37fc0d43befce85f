/*
 * Checks where the dictation overlay goes on a screen and how wide and tall its capsule gets, by
 * comparing computed rectangles and widths with literal numbers. Most placement tests build a
 * request from phase, style, screen and position, let small helpers add live words, an error, a
 * notice or a peek, and pass it to OverlayPlacement::place. The width and height rules behind
 * those placements are then tested directly through CapsuleWidths and ErrorCapsule. Rectangles
 * have their origin at the bottom left with y growing upward, and only the conversion test turns
 * them into window coordinates. The shared screens are constants and each test builds its own
 * inputs, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "screens/overlay/OverlayPlacement.h"

namespace pellumar::app {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OverlayRect. Inside the unnamed namespace below it would not be found, and a failed comparison
// would print raw bytes instead of the four numbers.
void PrintTo(const OverlayRect& rect, std::ostream* out) {
  *out << "(" << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << ")";
}

namespace {

using PhaseKind = DictationPhase::Kind;
using Position = RecordingHUDPosition;
using Style = RecordingHUDStyle;
using OverlayPlacement::FrameChange;

// A screen with a notch: the areas left and right of the housing leave 188 pt between them.
const OverlayRect notchedFrame{0, 0, 1512, 982};
// The left area ends at x = 662 and the right one starts at 850, which gives the 188 pt gap. Both
// start at y = 950 and are 32 pt high, so they touch the screen's top edge at 982.
const ScreenCameraHousing notchedTop{32, OverlayRect{0, 950, 662, 32}, OverlayRect{850, 950, 662, 32}};
// The housing is computed by the function under test, so a fault in cameraHousingRect also shows
// up in the notch placements. The initializer reads the two constants above and must stay after
// them, because constants in one source file are initialized in order of declaration.
const OverlayScreen notchedScreen{notchedFrame, {0, 0, 1512, 950}, cameraHousingRect(notchedFrame, notchedTop)};
// A screen as this desktop reports it: a top panel of 25 pt and no housing.
const OverlayScreen plainScreen{{0, 0, 1440, 900}, {0, 0, 1440, 875}, std::nullopt};
// A housing too wide for the notch's width range.
const OverlayScreen wideHousingScreen{notchedFrame, {0, 0, 1512, 950}, OverlayRect{556, 950, 400, 32}};

// Smaller than every floating frame expected below, in width and in height, so moving from it to a
// floating placement is growth and does not trigger the shrink delay.
const OverlayRect initialPanel{0, 0, 420, 40};

// A gap counts as the housing only when it is wider than 80 pt. Otherwise a box of 185 pt is
// centred on the screen: (1512 - 185) / 2 = 663.5. Its height is the top inset and it hangs from
// the top edge, so y is 982 - 32 = 950. Without a top inset there is no housing, even when both
// side areas are given.
TEST(ScreenCameraHousing, SpansTheGapBetweenTheSideAreasOrFallsBackToACentredBox) {
  struct Case {
    const char* name;
    ScreenCameraHousing top;
    std::optional<OverlayRect> housing;
  };
  const Case cases[] = {
      {"gap wider than 80 pt", notchedTop, OverlayRect{662, 950, 188, 32}},
      {"gap of exactly 80 pt", {32, OverlayRect{0, 950, 700, 32}, OverlayRect{780, 950, 732, 32}},
       OverlayRect{663.5, 950, 185, 32}},
      {"no right area", {32, OverlayRect{0, 950, 662, 32}, std::nullopt}, OverlayRect{663.5, 950, 185, 32}},
      {"no side areas", {32, std::nullopt, std::nullopt}, OverlayRect{663.5, 950, 185, 32}},
      {"no top inset", {0, notchedTop.auxiliaryTopLeftArea, notchedTop.auxiliaryTopRightArea}, std::nullopt},
      {"nothing reported", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cameraHousingRect(notchedFrame, c.top), c.housing);
  }
}

// One row of the placement table. An empty capsuleWidth differs from 0: the floating review card
// expects no value, while the review cards of the notch style expect 0. A row names its change
// only when it is not immediate.
struct PlacementCase {
  const char* name;
  OverlayPlacement::Request request;
  OverlayRect frame;
  std::optional<double> capsuleWidth;
  std::optional<WidthRange> liveWidthBounds;
  FrameChange change = FrameChange::immediate;
};

// Gives every request the same small starting panel, so a test that depends on the previous frame
// must set panelFrame itself, as the shrink delay test does.
OverlayPlacement::Request request(PhaseKind phase, Style style, const OverlayScreen& screen,
                                  Position position = Position::bottomMiddle) {
  OverlayPlacement::Request r;
  r.phase = phase;
  r.style = style;
  r.position = position;
  r.screen = screen;
  r.panelFrame = initialPanel;
  return r;
}

// All three fields matter together: the live width tests below show that with the preview off or
// the transcript empty, the words do not size the capsule.
OverlayPlacement::Request withLiveWords(OverlayPlacement::Request r, double textWidth) {
  r.widths.livePreviewEnabled = true;
  r.widths.transcriptIsEmpty = false;
  r.widths.lastWordsTextWidth = textWidth;
  return r;
}

// Sets only the width inputs. The caller must also pass the error phase for the row to describe a
// real error.
OverlayPlacement::Request noSpeech(OverlayPlacement::Request r, const char* dotStyle) {
  r.widths.errorIsNoSpeech = true;
  r.widths.dotStyle = QString::fromLatin1(dotStyle);
  return r;
}

// An error message of `words` words, each 50 pt wide in the error row's font, 5 pt apart.
OverlayPlacement::Request withError(OverlayPlacement::Request r, int words, bool hasAction) {
  // The line limit is left at the type's default here; tests that depend on a particular limit
  // pass it explicitly.
  ErrorMeasure error;
  error.wordWidths.assign(std::size_t(words), 50);
  error.spaceWidth = 5;
  error.hasAction = hasAction;
  r.widths.error = error;
  return r;
}

// A notice `textWidth` wide on one line in the notice's font, whose detail has `words` words, each
// 50 pt wide in the detail's font, 5 pt apart.
OverlayPlacement::Request withNotice(OverlayPlacement::Request r, double textWidth, int words) {
  r.widths.noticeTextWidth = textWidth;
  ErrorMeasure detail;
  detail.wordWidths.assign(std::size_t(words), 50);
  detail.spaceWidth = 5;
  r.widths.noticeDetail = detail;
  return r;
}

// Takes the screen apart from the request's own one, so a row can put the panel on a different
// screen or, with an empty value, ask for a peek that has nowhere to go.
OverlayPlacement::Request peek(OverlayPlacement::Request r, std::optional<OverlayScreen> screen) {
  r.notchPeekVisible = true;
  r.notchPeekScreen = std::move(screen);
  return r;
}

// Each row fixes the whole result, so a change to any margin or height shows up in several rows at
// once. Panels are larger than the capsule they hold, which is why some frames reach past the
// screen's edge.
TEST(OverlayPlacement, PlacesThePanelForEveryStylePhaseAndScreen) {
  // The floating panel is the widest capsule plus 22 pt on each side: 420 + 44 = 464 wide and 44 +
  // 44 = 88 high. At the top left, -6 + 22 = 16, so the capsule keeps 16 pt from the visible
  // frame's edge; at the top, 793 + 88 - 22 = 859 = 875 - 16. The flat tab uses the same range,
  // without the margin around it.
  const WidthRange floating{268, 420};
  // The lower bound is the 188 pt housing plus 96. The panel is 32 pt wider than the upper bound,
  // 448 + 32 = 480, centred on the housing at x = 756 and touching the screen's top: 902 + 80 =
  // 982.
  const WidthRange notch{284, 448};
  // Extra lines add 14 pt each. Styles anchored at the top keep their top edge and lower y: the
  // flat tab goes from 823 + 44 to 809 + 58, both 867, which is 8 pt under the visible frame. The
  // floating panel at the bottom keeps y = -6 and grows upward to 102. For the 400 pt housing the
  // lower bound, 460, passes the usual upper bound of 448, so the range shrinks to that single
  // width and the panel widens to 460 + 32 = 492.
  const PlacementCase cases[] = {
      {"floating, top left", request(PhaseKind::listening, Style::floatingPanel, plainScreen, Position::topLeft),
       {-6, 793, 464, 88}, 268, floating},
      {"floating, top middle", request(PhaseKind::listening, Style::floatingPanel, plainScreen, Position::topMiddle),
       {488, 793, 464, 88}, 268, floating},
      {"floating, top right", request(PhaseKind::listening, Style::floatingPanel, plainScreen, Position::topRight),
       {982, 793, 464, 88}, 268, floating},
      {"floating, bottom left", request(PhaseKind::listening, Style::floatingPanel, plainScreen, Position::bottomLeft),
       {-6, -6, 464, 88}, 268, floating},
      {"floating, bottom middle",
       request(PhaseKind::listening, Style::floatingPanel, plainScreen, Position::bottomMiddle), {488, -6, 464, 88}, 268,
       floating},
      {"floating, bottom right", request(PhaseKind::listening, Style::floatingPanel, plainScreen, Position::bottomRight),
       {982, -6, 464, 88}, 268, floating},
      {"floating, live words widen the capsule",
       withLiveWords(request(PhaseKind::listening, Style::floatingPanel, plainScreen), 300.2), {488, -6, 464, 88}, 373,
       floating},
      {"floating, no speech with loops", noSpeech(request(PhaseKind::error, Style::floatingPanel, plainScreen), "loops"),
       {488, -6, 464, 88}, 268, std::nullopt},
      {"floating review card", request(PhaseKind::reviewing, Style::floatingPanel, plainScreen, Position::topRight),
       {922, 617, 524, 264}, std::nullopt, std::nullopt},
      {"notch beside the housing", request(PhaseKind::listening, Style::notch, notchedScreen), {516, 902, 480, 80}, 284,
       notch},
      {"notch, long live words reach the upper bound",
       withLiveWords(request(PhaseKind::listening, Style::notch, notchedScreen), 900), {516, 902, 480, 80}, 448, notch},
      {"notch, no speech takes the lower bound", noSpeech(request(PhaseKind::error, Style::notch, notchedScreen), "loops"),
       {516, 902, 480, 80}, 284, std::nullopt},
      {"notch review beside the housing", request(PhaseKind::reviewing, Style::notch, notchedScreen),
       {530, 754, 452, 228}, 0, std::nullopt, FrameChange::animatedWhenResized},
      {"notch peek", peek(request(PhaseKind::idle, Style::floatingPanel, notchedScreen), notchedScreen),
       {550, 818, 412, 164}, 380, std::nullopt},
      {"flat tab without a housing", request(PhaseKind::transcribing, Style::notch, plainScreen), {510, 823, 420, 44}, 268,
       floating},
      {"review card without a housing", request(PhaseKind::reviewing, Style::notch, plainScreen), {480, 647, 480, 220}, 0,
       std::nullopt, FrameChange::animatedWhenResized},
      {"notch peek on a screen without a housing takes the flat tab",
       peek(request(PhaseKind::idle, Style::floatingPanel, notchedScreen), plainScreen), {510, 823, 420, 44}, 268,
       floating},
      {"notch peek without any housed screen takes the style's placement",
       peek(request(PhaseKind::idle, Style::floatingPanel, plainScreen), std::nullopt), {488, -6, 464, 88}, 268, floating},
      {"flat tab, a short error", withError(request(PhaseKind::error, Style::notch, plainScreen), 2, false),
       {510, 823, 420, 44}, 268, std::nullopt},
      {"flat tab, an error wrapping into two lines keeps the height",
       withError(request(PhaseKind::error, Style::notch, plainScreen), 12, false), {510, 823, 420, 44}, 420, std::nullopt},
      {"flat tab, an error of three lines beside its button grows downward from the top",
       withError(request(PhaseKind::error, Style::notch, plainScreen), 12, true), {510, 809, 420, 58}, 420, std::nullopt},
      {"floating, an error of three lines", withError(request(PhaseKind::error, Style::floatingPanel, plainScreen), 12, true),
       {488, -6, 464, 102}, 420, std::nullopt},
      {"notch, an error of three lines hangs lower", withError(request(PhaseKind::error, Style::notch, notchedScreen), 12, true),
       {516, 888, 480, 94}, 448, std::nullopt},
      {"an error's measure outside the error phase changes nothing",
       withError(request(PhaseKind::transcribing, Style::notch, plainScreen), 12, true), {510, 823, 420, 44}, 268, floating},
      {"flat tab, a notice on one line", withNotice(request(PhaseKind::idle, Style::notch, plainScreen), 200, 3),
       {510, 823, 420, 44}, 268, std::nullopt},
      {"flat tab, a notice too wide for one line stacks its one line of detail in the same height",
       withNotice(request(PhaseKind::idle, Style::notch, plainScreen), 480, 6), {510, 823, 420, 44}, 420, std::nullopt},
      {"flat tab, a notice's detail of two lines grows the tab downward from the top",
       withNotice(request(PhaseKind::idle, Style::notch, plainScreen), 480, 12), {510, 809, 420, 58}, 420, std::nullopt},
      {"floating, a notice's detail of two lines", withNotice(request(PhaseKind::idle, Style::floatingPanel, plainScreen), 480, 12),
       {488, -6, 464, 102}, 420, std::nullopt},
      {"notch, a notice's detail of two lines hangs lower", withNotice(request(PhaseKind::idle, Style::notch, notchedScreen), 480, 12),
       {516, 888, 480, 94}, 448, std::nullopt},
      {"a notice's measure outside idle changes nothing",
       withNotice(request(PhaseKind::transcribing, Style::notch, plainScreen), 480, 12), {510, 823, 420, 44}, 268, floating},
      {"housing wider than 364 pt", request(PhaseKind::listening, Style::notch, wideHousingScreen), {510, 902, 492, 80},
       460, WidthRange{460, 460}},
      {"housing wider than 364 pt, live words",
       withLiveWords(request(PhaseKind::listening, Style::notch, wideHousingScreen), 100), {510, 902, 492, 80}, 460,
       WidthRange{460, 460}},
  };
  // The checks are non-fatal, so one run reports every row that differs, and the trace names it.
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    const OverlayPlacement::Placement placement = OverlayPlacement::place(c.request);
    EXPECT_EQ(placement.frame, c.frame);
    EXPECT_EQ(placement.capsuleWidth, c.capsuleWidth);
    EXPECT_EQ(placement.liveWidthBounds, c.liveWidthBounds);
    EXPECT_EQ(placement.change, c.change);
    // A peek replaces the style's own placement only when it is both visible and has a screen.
    // Without a screen the floating style still applies and must report its position.
    const bool peekPlaced = c.request.notchPeekVisible && c.request.notchPeekScreen;
    const bool floatingStyle = c.request.style == Style::floatingPanel && !peekPlaced;
    EXPECT_EQ(placement.floatingPosition.has_value(), floatingStyle);
  }
}

// Going from the 524 x 264 review panel to the 464 x 88 capsule has to wait, or the smaller panel
// would cut off the card while it is still leaving. The new frame is returned at once and only its
// use is delayed.
TEST(OverlayPlacement, TheFloatingCapsuleWaitsForTheReviewCardToLeaveBeforeShrinking) {
  for (const bool reduceMotion : {false, true}) {
    SCOPED_TRACE(reduceMotion);
    auto r = request(PhaseKind::inserting, Style::floatingPanel, plainScreen);
    r.reduceMotion = reduceMotion;
    // The starting frame comes from placing the review card, so the test follows the card's size
    // if that changes.
    r.panelFrame = OverlayPlacement::place(request(PhaseKind::reviewing, Style::floatingPanel, plainScreen)).frame;
    const auto placement = OverlayPlacement::place(r);
    EXPECT_EQ(placement.change, FrameChange::afterShrinkDelay);
    EXPECT_DOUBLE_EQ(placement.shrinkDelay, reduceMotion ? 0.2 : 0.55);
    EXPECT_EQ(placement.frame, (OverlayRect{488, -6, 464, 88}));

    // With the panel already at its target there is nothing left to shrink, so asking again must
    // not schedule another delay.
    r.panelFrame = placement.frame;
    EXPECT_EQ(OverlayPlacement::place(r).change, FrameChange::immediate);
  }
}

TEST(OverlayPlacement, ACardThatWouldStickOutIsMovedInsideTheScreen) {
  // A visible frame reaching above the screen (a panel reported on another monitor) must not
  // push the card off the top edge.
  const OverlayScreen screen{{0, 0, 800, 300}, {0, 0, 800, 400}, std::nullopt};
  // The card would sit 8 pt under the visible top, at y = 400 - 8 - 220 = 172, and reach 392 on a
  // screen 300 high. Clamping lowers it to 300 - 220 = 80; x stays centred at (800 - 480) / 2 =
  // 160.
  EXPECT_EQ(OverlayPlacement::place(request(PhaseKind::reviewing, Style::notch, screen)).frame,
            (OverlayRect{160, 80, 480, 220}));
  // A rectangle larger than the screen keeps its size and is pinned to the lower left corner, so
  // it overhangs at the top and right.
  EXPECT_EQ(OverlayPlacement::clampedIntoScreen({-50, -50, 100, 100}, {0, 0, 80, 80}), (OverlayRect{0, 0, 100, 100}));
}

// Width and height are compared separately: 4 pt in one of them is enough, while 3 pt in both is
// not. Moving without resizing does not animate.
TEST(OverlayPlacement, SizeChangesOf4PointsOrMoreAnimateUnlessMotionIsReduced) {
  const OverlayRect from{0, 0, 480, 220};
  EXPECT_TRUE(OverlayPlacement::animatesFrameChange(from, {0, 0, 484, 220}, false));
  EXPECT_TRUE(OverlayPlacement::animatesFrameChange(from, {0, 0, 480, 216}, false));
  EXPECT_FALSE(OverlayPlacement::animatesFrameChange(from, {0, 0, 483, 223}, false));
  EXPECT_FALSE(OverlayPlacement::animatesFrameChange(from, {90, 90, 480, 220}, false));
  // The width changes by 28 pt and the height by 8, so only the reduced motion flag makes this
  // false.
  EXPECT_FALSE(OverlayPlacement::animatesFrameChange(from, {0, 0, 452, 228}, true));
}

// One inputs object is changed step by step, so each expectation depends on the assignments before
// it.
TEST(CapsuleWidths, MeasuresNoticesNoSpeechAndLiveWords) {
  CapsuleWidthInputs inputs;
  inputs.phase = PhaseKind::error;
  inputs.errorIsNoSpeech = true;
  inputs.dotStyle = QStringLiteral("loops");
  // A range this wide clamps nothing, which exposes the measured width itself. The next check
  // shows the same 266.3 raised to the minimum of 268.
  const WidthRange open{0, 1000};
  EXPECT_NEAR(*CapsuleWidths::noSpeechWidth(inputs, 42, open), 266.3, 1e-9);
  EXPECT_EQ(CapsuleWidths::noSpeechWidth(inputs, 42, {268, 420}), 268);
  inputs.dotStyle = QStringLiteral("strands");
  EXPECT_NEAR(*CapsuleWidths::noSpeechWidth(inputs, 42, open), 262.3, 1e-9);
  // The style name is compared with its case, so "Loops" gets the same width as "strands", 4 pt
  // less than "loops".
  inputs.dotStyle = QStringLiteral("Loops");
  EXPECT_NEAR(*CapsuleWidths::noSpeechWidth(inputs, 42, open), 262.3, 1e-9);
  inputs.errorIsNoSpeech = false;
  EXPECT_FALSE(CapsuleWidths::noSpeechWidth(inputs, 42, open));

  HUDNotice notice;
  notice.badge = QStringLiteral("New");
  notice.title = QStringLiteral("Copied");
  // Badge and title are joined by three spaces, and this joined text is what a one-line notice has
  // to fit.
  EXPECT_EQ(CapsuleWidths::noticeText(notice), "New   Copied");
  // A notice adds 64 pt around its text and rounds up: 80.2 + 64 = 144.2, which becomes 145.
  inputs.noticeTextWidth = 80.2;
  EXPECT_FALSE(CapsuleWidths::noticeWidth(inputs, open)) << "a notice sizes the capsule only at idle";
  inputs.phase = PhaseKind::idle;
  EXPECT_EQ(CapsuleWidths::noticeWidth(inputs, open), 145);

  // Too wide for the range, a notice stacks its title above its detail, whose lines decide the
  // height; one without a detail stays on its line.
  const WidthRange flat{268, 420};
  // Half a point more than the 356 pt of text that a 420 pt capsule can hold.
  inputs.noticeTextWidth = 420 - 64 + 0.5;
  EXPECT_FALSE(CapsuleWidths::noticeStacks(inputs, flat));
  // Three lines for twenty words need seven words on a line, 7 * 50 + 6 * 5 = 380 pt. The height
  // is then 14 for the title, 14 for each detail line and 16 of padding, 72 in all.
  inputs.noticeDetail = ErrorMeasure{std::vector<double>(20, 50), 5, false, 4};
  EXPECT_TRUE(CapsuleWidths::noticeStacks(inputs, flat));
  EXPECT_DOUBLE_EQ(CapsuleWidths::noticeHeight(inputs, flat, 420), 14 + 3 * 14 + 16);
  inputs.noticeDetail->wordWidths.assign(60, 50);
  EXPECT_DOUBLE_EQ(CapsuleWidths::noticeHeight(inputs, flat, 420), 14 + 4 * 14 + 16) << "at most the line limit";
  // Text that fits exactly stays on one line, and the height returns to 44 although the long
  // detail is still set.
  inputs.noticeTextWidth = 420 - 64;
  EXPECT_FALSE(CapsuleWidths::noticeStacks(inputs, flat));
  EXPECT_DOUBLE_EQ(CapsuleWidths::noticeHeight(inputs, flat, 420), 44);
}

// While listening, the width is the larger of the current capsule and the words plus 72 pt,
// clamped to the range. Without this the capsule would jump back and forth as the last words
// change.
TEST(CapsuleWidths, LiveWordsNeverNarrowTheCapsuleWithinOneListeningPhase) {
  CapsuleWidthInputs inputs;
  inputs.phase = PhaseKind::listening;
  inputs.livePreviewEnabled = true;
  inputs.transcriptIsEmpty = false;
  inputs.lastWordsTextWidth = 210;
  // The words alone need 210 + 72 = 282, so 380 can only come from the current width.
  inputs.currentCapsuleWidth = 380;
  const WidthRange range{268, 420};
  EXPECT_EQ(CapsuleWidths::liveHUDWidth(inputs, range), 380);
  inputs.currentCapsuleWidth = 500;
  EXPECT_EQ(CapsuleWidths::liveHUDWidth(inputs, range), 420);
  // The current width is still 500 here. An empty transcript must ignore it, or a new phase would
  // inherit the last one's width.
  inputs.transcriptIsEmpty = true;
  inputs.lastWordsTextWidth = 0;
  EXPECT_EQ(CapsuleWidths::liveHUDWidth(inputs, range), 268) << "a new phase starts at the minimum";
  // Outside listening the current width no longer holds the capsule open, so it falls to 282, the
  // width of the words.
  inputs.phase = PhaseKind::transcribing;
  inputs.transcriptIsEmpty = false;
  inputs.lastWordsTextWidth = 210;
  EXPECT_EQ(CapsuleWidths::liveHUDWidth(inputs, range), 282);
  inputs.livePreviewEnabled = false;
  EXPECT_EQ(CapsuleWidths::liveHUDWidth(inputs, range), 268);
}

// The hint before the first words is measured like them: the capsule holds all of it, up to the
// widest capsule, and the first words take its place without narrowing the capsule.
TEST(CapsuleWidths, TheListeningHintWidensTheCapsuleUntilTheFirstWords) {
  struct Case {
    const char* name;
    PhaseKind phase;
    bool livePreview;
    bool transcriptIsEmpty;
    double lastWords;
    double current;
    std::optional<double> hint;
    double expected;
  };
  // A hint gets the same 72 pt as live words: 212.9 + 72 = 284.9 rounds up to 285, and 120 + 72 =
  // 192 is raised to 268. The first words need just 60 + 72 = 132, so the 285 in their row is the
  // current width being kept.
  const WidthRange range{268, 420};
  const Case cases[] = {
      {"no hint: the minimum", PhaseKind::listening, false, true, 0, 0, std::nullopt, 268},
      {"a short hint: the minimum", PhaseKind::listening, false, true, 0, 0, 120.0, 268},
      {"a hint wider than the minimum's room", PhaseKind::listening, false, true, 0, 0, 212.9, 285},
      {"a hint beyond the widest capsule", PhaseKind::listening, false, true, 0, 0, 500.0, 420},
      {"with live words on, before the first", PhaseKind::listening, true, true, 0, 0, 212.9, 285},
      {"the first words keep the hint's width", PhaseKind::listening, true, false, 60, 285, std::nullopt, 285},
      {"a hint outside listening sizes nothing", PhaseKind::transcribing, false, true, 0, 0, 212.9, 268},
  };
  for (const Case& c : cases) {
    CapsuleWidthInputs inputs;
    inputs.phase = c.phase;
    inputs.livePreviewEnabled = c.livePreview;
    inputs.transcriptIsEmpty = c.transcriptIsEmpty;
    inputs.lastWordsTextWidth = c.lastWords;
    inputs.currentCapsuleWidth = c.current;
    inputs.hintTextWidth = c.hint;
    EXPECT_EQ(CapsuleWidths::liveHUDWidth(inputs, range), c.expected) << c.name;
    // With no error and no notice in the inputs, the general choice must agree with the live
    // width.
    EXPECT_EQ(CapsuleWidths::choose(inputs, 42, range).width, c.expected) << c.name;
  }
}

// The height is 16 pt of padding plus 14 per line, but at least 44, so one and two lines look the
// same: three lines give 58, four give 72 and six give 100. An empty message still counts as one
// line.
TEST(ErrorCapsule, WrapsTheMessageByWordsBesideTheSymbolAndTheButton) {
  struct Case {
    const char* name;
    std::vector<double> words;
    bool hasAction;
    int lineLimit;
    int lines;
    double height;
  };
  // Six of these words with their gaps take 6 * 50 + 5 * 5 = 325 pt, which gives two lines. Beside
  // the button four fit, 4 * 50 + 3 * 5 = 215 pt, which gives three.
  const std::vector<double> twelve(12, 50);
  const Case cases[] = {
      {"no message", {}, true, 4, 1, 44},
      {"one short line", {60, 36, 12, 18}, false, 4, 1, 44},
      {"six words a line without the button", twelve, false, 4, 2, 44},
      {"four words a line beside the button", twelve, true, 4, 3, 58},
      {"cut at the line limit", std::vector<double>(40, 50), true, 4, 4, 72},
      {"a larger preview's own limit", std::vector<double>(40, 50), true, 6, 6, 100},
      {"a word wider than the line breaks inside it", {600}, true, 4, 3, 58},
      {"and the next word follows on its last line", {600, 50}, true, 4, 3, 58},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ErrorMeasure measure{c.words, 5, c.hasAction, c.lineLimit};
    EXPECT_EQ(ErrorCapsule::lineCount(measure, 420), c.lines);
    EXPECT_DOUBLE_EQ(ErrorCapsule::height(measure, 420), c.height);
  }
}

// The width is the sum of words and gaps, rounded up, plus a fixed part, clamped to the range. For
// two words of 150 and 150.4, the sum is 305.4 and becomes 306; the button's extra room then
// pushes the same message to the maximum of 420.
TEST(ErrorCapsule, TakesTheWidthOfTheMessageOnOneLineWithinTheRange) {
  const WidthRange range{268, 420};
  EXPECT_DOUBLE_EQ(ErrorCapsule::width({{100, 100.4}, 5, false, 4}, range), 268);
  EXPECT_DOUBLE_EQ(ErrorCapsule::width({{150, 150.4}, 5, false, 4}, range), 306 + ErrorCapsule::fixedWidth);
  EXPECT_DOUBLE_EQ(ErrorCapsule::width({{150, 150.4}, 5, true, 4}, range), 420);
  EXPECT_EQ(ErrorCapsule::lineLimit(OverlayKind::livePreviewPill), 4);
  EXPECT_EQ(ErrorCapsule::lineLimit(OverlayKind::livePreviewLarge), 6);
  // Runs of blanks and blanks at either end must not produce empty words, since each word is
  // measured and would add a gap. The parentheses keep the commas in the braces from splitting the
  // macro's arguments.
  EXPECT_EQ(ErrorCapsule::words(QStringLiteral("  No speech\tengine  ")), (std::vector<QString>{"No", "speech", "engine"}));
  // A message's words wrap at the blanks of every script, not only at the ASCII ones.
  for (const char16_t blank : {u'\u00A0', u'\u2003', u'\u202F', u'\u3000', u'\u2028'}) {
    const QString message = QStringLiteral("No") + QChar(blank) + QStringLiteral("speech") + QChar(blank) + QStringLiteral("engine");
    EXPECT_EQ(ErrorCapsule::words(message), (std::vector<QString>{"No", "speech", "engine"})) << int(blank);
  }
}

// Window coordinates count y downward from the top of the primary screen, so y becomes
// primaryHeight - y - height: 982 - 902 - 80 = 0. The same formula converts back, and it takes the
// primary screen's height even for a rectangle on another screen.
TEST(OverlayGeometry, FlipsToWindowCoordinatesAtTheBoundaryOnly) {
  const double primaryHeight = 982;
  EXPECT_EQ(toWindowGeometry({516, 902, 480, 80}, primaryHeight), QRectF(516, 0, 480, 80));
  EXPECT_EQ(toWindowGeometry({488, -6, 464, 88}, primaryHeight), QRectF(488, 900, 464, 88));
  // A screen to the right whose top lies lower than the primary's.
  EXPECT_EQ(fromWindowGeometry(QRectF(1512, 100, 1920, 882), primaryHeight), (OverlayRect{1512, 0, 1920, 882}));
  const OverlayRect rect{10.5, 20.25, 30, 40};
  EXPECT_EQ(fromWindowGeometry(toWindowGeometry(rect, primaryHeight), primaryHeight), rect);
}

// The order of the list decides, not the fit of the housing: the wide one comes before the notched
// one and wins. A list holding just the plain screen gives no result, the case in which a peek
// falls back to the style's placement.
TEST(OverlayPlacement, TheNotchPeekUsesTheFirstScreenWithAHousing) {
  const OverlayScreen screens[] = {plainScreen, wideHousingScreen, notchedScreen};
  const auto found = OverlayPlacement::firstScreenWithHousing(screens);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->cameraHousing, wideHousingScreen.cameraHousing);
  EXPECT_FALSE(OverlayPlacement::firstScreenWithHousing(std::span(screens, 1)));
}

// With a notched built-in screen and a flat external one, the view must draw the housing of the
// screen the panel is on, not the first notched screen's.
TEST(OverlayPlacement, PublishesTheHousingOfThePanelsOwnScreen) {
  using PhaseKind = DictationPhase::Kind;
  using Style = RecordingHUDStyle;
  // Position, panel frame and widths stay at their defaults, because the published housing should
  // depend only on phase, style and screen.
  const auto placed = [](PhaseKind phase, Style style, const OverlayScreen& screen) {
    OverlayPlacement::Request r;
    r.phase = phase;
    r.style = style;
    r.screen = screen;
    return OverlayPlacement::place(r).cameraHousing;
  };
  EXPECT_EQ(placed(PhaseKind::listening, Style::notch, notchedScreen), notchedScreen.cameraHousing);
  EXPECT_EQ(placed(PhaseKind::reviewing, Style::notch, notchedScreen), notchedScreen.cameraHousing);
  EXPECT_EQ(placed(PhaseKind::listening, Style::notch, plainScreen), std::nullopt) << "the flat external screen";
  EXPECT_EQ(placed(PhaseKind::reviewing, Style::notch, plainScreen), std::nullopt);
  // A floating capsule is not attached to the housing, so none is published even on a screen that
  // has one.
  EXPECT_EQ(placed(PhaseKind::listening, Style::floatingPanel, notchedScreen), std::nullopt);
}

}  // namespace
}  // namespace pellumar::app
