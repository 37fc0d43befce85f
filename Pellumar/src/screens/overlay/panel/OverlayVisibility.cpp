/*
 * Maps one snapshot of the phase and the reasons to show to a decision, keeping no state: the
 * listening delay is tested first, then rest, and what remains shows.
 */
#include "screens/overlay/panel/OverlayVisibility.h"

namespace pellumar::app::OverlayVisibility {

Decision decide(const Inputs& inputs) {
  using Kind = DictationPhase::Kind;
  if (inputs.phase == Kind::listening && inputs.revealNotBefore) {
    const double seconds = inputs.now.msecsTo(*inputs.revealNotBefore) / 1000.0;
    // A reveal 250 ms ahead waits 0.25 s.
    if (seconds > 0) return {Decision::Kind::waitForReveal, seconds, false};
  }
  if (inputs.phase == Kind::idle) {
    const bool wanted = inputs.notchPeekVisible || inputs.hasNotice || inputs.showsAtAllTimes || inputs.sizePreviewShown;
    return {wanted ? Decision::Kind::show : Decision::Kind::hide, 0, true};
  }
  return {Decision::Kind::show, 0, false};
}

}  // namespace pellumar::app::OverlayVisibility
