#pragma once

#include "pellumar/core/dictation/DictationPhase.h"

namespace pellumar::app::OverlayPresentation {

// Whether the overlay is shown in a phase: while a dictation is under way and at its end, not at
// idle.
bool isWanted(DictationPhase::Kind phase);

}  // namespace pellumar::app::OverlayPresentation
