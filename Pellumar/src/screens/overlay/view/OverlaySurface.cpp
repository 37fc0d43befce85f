/*
 * Picks the surface the overlay is drawn on and sizes the floating capsule. The size is built in
 * steps that overwrite one another: full width and height, current width, corner radius, then the
 * room for an error and last the review card, so their order matters.
 */
#include "screens/overlay/view/OverlaySurface.h"

#include <algorithm>

namespace pellumar::app::OverlaySurfaces {

namespace {
constexpr double standardHeight = 44;
constexpr double shortPillWidth = 52;
constexpr double narrowFactor = 19.0 / 28.0;
}  // namespace

OverlaySurface choose(bool isNotchHUD, const std::optional<QSizeF>& housing) {
  if (!isNotchHUD) return OverlaySurface::floatingCapsule;
  return housing ? OverlaySurface::island : OverlaySurface::flatTab;
}

double floatingWidthFactor(const std::optional<VornDotMatrixMode>& plateMode) {
  // An empty mode equals neither value, so a capsule without a plate keeps the full factor of 1.
  const bool narrow = plateMode == VornDotMatrixMode::working || plateMode == VornDotMatrixMode::finished;
  return narrow ? narrowFactor : 1.0;
}

FloatingCapsuleSize floatingCapsule(const FloatingCapsuleInputs& in) {
  FloatingCapsuleSize size;
  const bool plateShown = in.plateMode.has_value();
  if (plateShown) {
    size.fullWidth = in.barSize.width;
  } else if (in.hudCapsuleWidth > 0) {
    size.fullWidth = in.hudCapsuleWidth;
  }
  size.height = plateShown ? in.barSize.height : standardHeight;
  if (size.fullWidth) {
    const double full = *size.fullWidth;
    // The short pill scales with the height and is capped at the full width: height 44 gives 52,
    // height 66 gives 78.
    size.width = in.grown ? full * floatingWidthFactor(in.plateMode)
                          : std::min(size.height * shortPillWidth / standardHeight, full);
  }
  // Taken before the error room is added, so a taller error keeps a radius of 22 instead of half
  // its new height.
  size.cornerRadius = size.height / 2;
  if (!plateShown && in.errorRoom > size.height) size.height = in.errorRoom;
  if (in.cardOpen) {
    size.width = reviewCardWidth;
    size.height = reviewCardHeight;
    size.cornerRadius = reviewCardRadius;
  }
  return size;
}

}  // namespace pellumar::app::OverlaySurfaces
