/*
 * Computes the overlay panel's frame, and how to apply it, from one request without touching a
 * window. `place` picks a branch by phase, peek and style: the review card, the notch capsule, the
 * notch peek or the floating capsule. Each branch gets its capsule width from
 * `CapsuleWidths::choose` where it shows text, adds the extra height of wrapped text through
 * `growth`, and positions the result either below a camera housing or at a corner kept on the
 * screen. The optional fields of the placement differ by branch, because an empty one tells the
 * caller to keep what it has.
 */
#include "screens/overlay/OverlayPlacement.h"

#include <algorithm>
#include <cmath>

namespace pellumar::app::OverlayPlacement {

namespace {

using Phase = DictationPhase::Kind;

// Notch placements are wider than the capsule by this and leave this much below the content.
constexpr double notchSideRoom = 32;
constexpr double notchBottomRoom = 8;

// The capsule of a size at the position, kept inside the screen's frame, then widened by the inset.
OverlayRect floatingFrame(RecordingHUDPosition position, const OverlayScreen& screen, double width, double height) {
  // The position is taken from the free area but the clamp uses the whole screen. The inset comes
  // after the clamp, so the shadow room may leave the screen: at the bottom left of an area
  // starting at 0, the capsule sits at 16 and its panel at 16 - 22 = -6.
  const Point origin = cornerOrigin(position, screen.visibleFrame, width, height);
  const OverlayRect inside = clampedIntoScreen({origin.x, origin.y, width, height}, screen.frame);
  return {inside.x - floatingInset, inside.y - floatingInset, width + 2 * floatingInset, height + 2 * floatingInset};
}

// How much taller than the standard capsule an error's wrapped message, or a notice's wrapped
// detail, makes it.
double growth(const Request& request, double capsuleWidth, const WidthRange& range) {
  const ErrorMeasure* error = CapsuleWidths::errorMeasure(request.widths);
  const double errorGrowth = error ? ErrorCapsule::height(*error, capsuleWidth) - capsuleHeight : 0;
  // Both heights are measured against the 44 pt capsule, so the two growths can be added to any
  // base height; a height of exactly 44 adds nothing.
  return errorGrowth + CapsuleWidths::noticeHeight(request.widths, range, capsuleWidth) - capsuleHeight;
}

// A rectangle of that size whose top is the housing's top, centred on it.
OverlayRect hangingFrom(const OverlayRect& housing, double width, double height) {
  return {housing.midX() - width / 2, housing.maxY() - height, width, height};
}

Placement review(const Request& request) {
  const OverlayScreen& screen = request.screen;
  if (request.style == RecordingHUDStyle::floatingPanel) {
    return {floatingFrame(request.position, screen, reviewCardWidth, reviewCardHeight), FrameChange::immediate, 0,
            std::nullopt, request.position, std::nullopt, std::nullopt};
  }
  OverlayRect card{screen.frame.midX() - reviewCardWidth / 2,
                   screen.visibleFrame.maxY() - reviewCardHeight - notchBottomRoom, reviewCardWidth, reviewCardHeight};
  if (const auto& housing = screen.cameraHousing) {
    // Beside a housing 185 wide and 32 high the card is max(385, 420) + 32 = 452 wide and 32 + 188
    // + 8 = 228 high.
    card = hangingFrom(*housing, std::max(housing->width + 200, 420.0) + notchSideRoom, housing->height + 188 + 8);
  }
  // Publishes a capsule width of 0, where the floating card publishes none and so leaves the
  // previous width standing.
  return {clampedIntoScreen(card, screen.frame), FrameChange::animatedWhenResized, 0, 0.0, std::nullopt, std::nullopt,
          screen.cameraHousing};
}

Placement notch(const Request& request) {
  const OverlayScreen& screen = request.screen;
  if (const auto& housing = screen.cameraHousing) {
    const WidthRange range = notchWidths(*housing);
    const CapsuleWidth width = CapsuleWidths::choose(request.widths, 26, range);
    // The panel takes the widest capsule of the range, not the chosen one, so its width stays put
    // while the capsule inside grows or shrinks with its text.
    const OverlayRect frame = hangingFrom(*housing, range.maximum + notchSideRoom,
                                          housing->height + 40 + growth(request, width.width, range) + 8);
    return {frame, FrameChange::immediate, 0, width.width, std::nullopt, width.liveWidthBounds, housing};
  }
  // A flat tab at the top centre, kept inside the frame by the panel's current size.
  const CapsuleWidth width = CapsuleWidths::choose(request.widths, 42, floatingWidths);
  const double height = capsuleHeight + growth(request, width.width, floatingWidths);
  const OverlayRect& frame = screen.frame;
  // The inner maximum lets the left edge win when the panel is wider than the screen. On a screen
  // from 0 to 1920 with a 464 pt panel, the bound is 1456 and the wanted x is 960 - 210 = 750,
  // which stands.
  const double x = std::min(std::max(frame.minX(), frame.maxX() - request.panelFrame.width),
                            std::max(frame.minX(), frame.midX() - capsuleWidth / 2));
  const double y = std::min(std::max(frame.minY(), frame.maxY() - request.panelFrame.height),
                            std::max(frame.minY(), screen.visibleFrame.maxY() - height - notchBottomRoom));
  return {{x, y, capsuleWidth, height}, FrameChange::immediate, 0, width.width, std::nullopt, width.liveWidthBounds,
          std::nullopt};
}

std::optional<Placement> notchPeek(const OverlayScreen& screen) {
  if (!screen.cameraHousing) return std::nullopt;
  const OverlayRect& housing = *screen.cameraHousing;
  const double width = std::max(housing.width + 180, 380.0);
  return Placement{hangingFrom(housing, width + notchSideRoom, housing.height + 124 + 8), FrameChange::immediate, 0,
                   width, std::nullopt, std::nullopt, housing};
}

Placement floating(const Request& request) {
  const CapsuleWidth width = CapsuleWidths::choose(request.widths, 42, floatingWidths);
  const double height = capsuleHeight + growth(request, width.width, floatingWidths);
  Placement placement{floatingFrame(request.position, request.screen, capsuleWidth, height),
                      FrameChange::immediate, 0, width.width, request.position, width.liveWidthBounds,
                      std::nullopt};
  // Coming from the review card, the panel keeps its size until the card has gone.
  if (request.panelFrame.height >= reviewCardHeight) {
    // The compared height is that of the whole panel: 44 + 2 × 22 = 88 for a standard floating
    // capsule, 220 + 44 = 264 for the floating review card.
    placement.change = FrameChange::afterShrinkDelay;
    placement.shrinkDelay = request.reduceMotion ? 0.2 : 0.55;
  }
  return placement;
}

}  // namespace

Placement place(const Request& given) {
  // The widths follow the phase being placed.
  Request request = given;
  request.widths.phase = given.phase;
  // The order matters: reviewing wins over everything, and the peek counts only while idle, so a
  // running dictation is placed by its style even if the peek is still marked visible.
  if (request.phase == Phase::reviewing) return review(request);
  if (request.phase == Phase::idle && request.notchPeekVisible && request.notchPeekScreen) {
    if (const auto peek = notchPeek(*request.notchPeekScreen)) return *peek;
    // A peek screen without a housing takes the notch placement on that screen.
    Request onPeekScreen = request;
    onPeekScreen.screen = *request.notchPeekScreen;
    return notch(onPeekScreen);
  }
  if (request.style == RecordingHUDStyle::notch) return notch(request);
  return floating(request);
}

Point cornerOrigin(RecordingHUDPosition position, const OverlayRect& visible, double width, double height) {
  const double left = visible.minX() + cornerMargin;
  const double middle = visible.midX() - width / 2;
  const double right = visible.maxX() - width - cornerMargin;
  const double top = visible.maxY() - height - cornerMargin;
  const double bottom = visible.minY() + cornerMargin;
  switch (position) {
    case RecordingHUDPosition::topLeft: return {left, top};
    case RecordingHUDPosition::topMiddle: return {middle, top};
    case RecordingHUDPosition::topRight: return {right, top};
    case RecordingHUDPosition::bottomLeft: return {left, bottom};
    case RecordingHUDPosition::bottomMiddle: return {middle, bottom};
    case RecordingHUDPosition::bottomRight: return {right, bottom};
  }
  // Reached only by a value outside the six cases; it matches the default position.
  return {middle, bottom};
}

OverlayRect clampedIntoScreen(const OverlayRect& rect, const OverlayRect& frame) {
  // A rectangle 480 wide at x 1500 on a screen from 0 to 1920 moves to 1440. One larger than the
  // screen lines up with the left and bottom edges, since the upper bound never drops below the
  // minimum.
  const double x = std::min(std::max(frame.minX(), frame.maxX() - rect.width), std::max(rect.x, frame.minX()));
  const double y = std::min(std::max(frame.minY(), frame.maxY() - rect.height), std::max(rect.y, frame.minY()));
  return {x, y, rect.width, rect.height};
}

bool animatesFrameChange(const OverlayRect& from, const OverlayRect& to, bool reduceMotion) {
  if (reduceMotion) return false;
  // Only size counts: a pure move is never animated, however far it goes.
  return std::abs(to.width - from.width) >= 4 || std::abs(to.height - from.height) >= 4;
}

WidthRange notchWidths(const OverlayRect& housing) {
  // A housing of 185 gives 281 to 445; one of 400 gives 460 for both bounds, because 496 is cut to
  // the upper one.
  const double upper = std::min(housing.width + 260, 460.0);
  return {std::min(housing.width + 96, upper), upper};
}

std::optional<OverlayScreen> firstScreenWithHousing(std::span<const OverlayScreen> screens) {
  const auto found = std::find_if(screens.begin(), screens.end(),
                                  [](const OverlayScreen& screen) { return screen.cameraHousing.has_value(); });
  if (found == screens.end()) return std::nullopt;
  return *found;
}

}  // namespace pellumar::app::OverlayPlacement
