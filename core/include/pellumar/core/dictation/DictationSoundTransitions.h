#pragma once

#include <optional>

#include "pellumar/core/dictation/DictationPhase.h"
#include "pellumar/core/dictation/DictationSoundCue.h"

namespace pellumar::DictationSoundTransitions {

// The cue that a change of the dictation phase plays, or none.
std::optional<DictationSoundCue> cue(const DictationPhase& from, const DictationPhase& to);

}  // namespace pellumar::DictationSoundTransitions
