/*
 * The overlay is wanted in each phase kind except idle.
 */
#include "overlay/panel/OverlayPresentation.h"

namespace pellumar::app::OverlayPresentation {

bool isWanted(DictationPhase::Kind phase) { return phase != DictationPhase::Kind::idle; }

}  // namespace pellumar::app::OverlayPresentation
