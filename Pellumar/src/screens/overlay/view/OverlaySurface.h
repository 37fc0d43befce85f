#pragma once

#include <QSizeF>
#include <optional>

#include "screens/overlay/drawing/VornDotMatrix.h"
#include "pellumar/core/overlay/VornBarSize.h"

namespace pellumar::app {

// What the overlay draws its content on: the island out of a camera housing, the flat black tab
// hanging from a top edge without one, or the floating glass capsule.
enum class OverlaySurface { island, flatTab, floatingCapsule };

// The floating capsule's size. The width is none where the content decides it.
struct FloatingCapsuleSize {
  std::optional<double> fullWidth;
  double height = 0;
  std::optional<double> width;
  double cornerRadius = 0;
  friend bool operator==(const FloatingCapsuleSize&, const FloatingCapsuleSize&) = default;
};

namespace OverlaySurfaces {

// The notch style shows the island only over a housing it has been told about.
OverlaySurface choose(bool isNotchHUD, const std::optional<QSizeF>& housing);

struct FloatingCapsuleInputs {
  std::optional<VornDotMatrixMode> plateMode;
  // The published capsule width; 0 or less means none.
  double hudCapsuleWidth = 0;
  VornBarSize barSize;
  // False only while the capsule springs out from its short pill.
  bool grown = true;
  bool cardOpen = false;
  // The room the panel made for an error whose message wraps; 0 for any other content.
  double errorRoom = 0;
};

// The review card is a fixed 480 × 220 with radius 26; the closed capsule narrows to 19/28 while
// the plate works or has finished, and is a short pill (52 pt at the standard height) before it
// springs out. An error's wrapped message makes it taller, into the room the panel has for it,
// with the corners of the standard capsule.
FloatingCapsuleSize floatingCapsule(const FloatingCapsuleInputs& inputs);
// The width factor the capsule animates between.
double floatingWidthFactor(const std::optional<VornDotMatrixMode>& plateMode);

inline constexpr double reviewCardWidth = 480;
inline constexpr double reviewCardHeight = 220;
inline constexpr double reviewCardRadius = 26;
// The height the panel must leave the capsule before the review opens into the card.
inline constexpr double reviewCardRoom = 219;

}  // namespace OverlaySurfaces

}  // namespace pellumar::app
