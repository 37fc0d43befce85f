/*
 * Picks how long a success is shown: a decode warning outranks the overlay kind, which in turn
 * outranks the preview switch.
 */
#include "flow/completion/SuccessResetDelay.h"

namespace pellumar::app::SuccessResetDelay {

double seconds(bool hasDecodeWarning, std::optional<OverlayKind> overlay, bool livePreviewEnabled) {
  if (hasDecodeWarning) return decodeWarningSeconds;
  if (!overlay || *overlay == OverlayKind::vornBar) return shownSeconds;
  return livePreviewEnabled ? shownSeconds : hiddenSeconds;
}

}  // namespace pellumar::app::SuccessResetDelay
