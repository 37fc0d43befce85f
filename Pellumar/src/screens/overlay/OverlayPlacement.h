#pragma once

#include <optional>
#include <span>

#include "screens/overlay/CapsuleWidths.h"
#include "screens/overlay/OverlayGeometry.h"
#include "screens/overlay/RecordingHUDPosition.h"
#include "screens/overlay/RecordingHUDStyle.h"

namespace pellumar::app {

// Where the overlay panel goes for a phase and the overlay settings, in the y-up placement space.
// Pure: the caller reads the screens, the settings and the state, measures the texts, and applies
// the answer to the window.
namespace OverlayPlacement {

// The floating capsule and its panel, which leaves room for the shadow on every side.
inline constexpr double capsuleWidth = 420;
inline constexpr double capsuleHeight = 44;
inline constexpr double reviewCardWidth = 480;
inline constexpr double reviewCardHeight = 220;
inline constexpr double floatingInset = 22;
inline constexpr double cornerMargin = 16;
inline constexpr WidthRange floatingWidths{268, 420};

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// How the frame is to be set.
enum class FrameChange {
  // At once, without animation.
  immediate,
  // At once; animated when the size changes by 4 pt or more and motion is not reduced.
  animatedWhenResized,
  // After `shrinkDelay`, so that the review card can finish leaving before the panel shrinks.
  afterShrinkDelay,
};

struct Request {
  DictationPhase::Kind phase = DictationPhase::Kind::idle;
  bool notchPeekVisible = false;
  // The screen the notch peek opened on, else the first screen with a housing; none when neither.
  std::optional<OverlayScreen> notchPeekScreen;
  RecordingHUDStyle style = RecordingHUDStyle::notch;
  RecordingHUDPosition position = RecordingHUDPosition::bottomMiddle;
  OverlayScreen screen;
  OverlayRect panelFrame;
  bool reduceMotion = false;
  // Its phase is taken from `phase`.
  CapsuleWidthInputs widths;
};

struct Placement {
  OverlayRect frame;
  FrameChange change = FrameChange::immediate;
  double shrinkDelay = 0;
  // The capsule width to publish; none leaves the published one as it is.
  std::optional<double> capsuleWidth;
  std::optional<RecordingHUDPosition> floatingPosition;
  // Set when the live words chose the width; none keeps the previous bounds.
  std::optional<WidthRange> liveWidthBounds;
  // The housing of the screen the panel hangs from, for the view to draw its island over; none on
  // a flat screen and for the floating capsule.
  std::optional<OverlayRect> cameraHousing;
};

Placement place(const Request& request);

// The capsule's origin at a position inside the visible frame.
Point cornerOrigin(RecordingHUDPosition position, const OverlayRect& visibleFrame, double width, double height);
// Moves the rectangle inside the screen's frame where it would stick out.
OverlayRect clampedIntoScreen(const OverlayRect& rect, const OverlayRect& screenFrame);
bool animatesFrameChange(const OverlayRect& from, const OverlayRect& to, bool reduceMotion);
// The capsule widths beside a housing. A housing wider than 364 pt would put the lower bound above
// the upper one; the lower bound then gives way, so the range holds the upper bound alone.
WidthRange notchWidths(const OverlayRect& housing);
// The screen the notch peek uses when it was not opened on one.
std::optional<OverlayScreen> firstScreenWithHousing(std::span<const OverlayScreen> screens);

}  // namespace OverlayPlacement

}  // namespace pellumar::app
